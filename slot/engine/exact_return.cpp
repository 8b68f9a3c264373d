/*
 * Computes a slot machine's return exactly, by counting stop combinations instead of sampling
 * spins. Prepare turns the strips, lines and pay tables into index tables. SeparableReturn then
 * sums lines and scatters independently when no multiplier ties them together; EnumerateReturn
 * walks the reels from left to right and leaves a branch early once its lines are decided;
 * BruteForceReturn searches every window and serves as the fallback for oversized tables. All
 * three yield integer ReturnSums, which FiguresOf turns into fractions and percentages, so
 * rounding enters only at the end.
 */
#include "slot/engine/exact_return.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "slot/engine/coin_math.h"

namespace Spinwell {

namespace {

// Above this many symbol tuples per line shape the enumeration falls back to the plain search.
constexpr std::uint64_t kMaxTupleTable = std::uint64_t{1} << 22;

// A line's (or the scatter's) result with its multipliers already read the way a spin reads them.
struct Outcome {
    // The defaults are the neutral result: 0 for what is added, 1 for what is multiplied. Adding
    // such an outcome to a Settled changes nothing, which is why neutral lines can be dropped
    // during the walk.
    std::int32_t pay = 0;
    std::int32_t spins = 0;
    std::int32_t mult = 1;
    std::int32_t fsm = 1;
    bool Neutral() const { return pay == 0 && spins == 0 && mult == 1 && fsm == 1; }
};

Outcome LineOutcome(const PayLine& row) {
    return Outcome{row.pay, row.freeSpins, row.payMult == 0 ? 1 : row.payMult,
                   row.freeSpinsMult == 0 ? 1 : row.freeSpinsMult};
}

bool NeutralRow(const PayLine& row) { return LineOutcome(row).Neutral(); }

// Picks the row that pays for one line. A later row replaces the held one when either its pay or
// its free spins are higher, so table order matters: with (pay 10, spins 0) followed by (pay 5,
// spins 2) the second wins, because 2 > 0. The indices must therefore arrive in table order, which
// the filtering in TupleWalk preserves. Returns -1 when nothing matches.
int BestRow(std::span<const PayLine> table, std::span<const int> matching) {
    int best = -1;
    for (int index : matching) {
        const PayLine& row = table[static_cast<std::size_t>(index)];
        if (best < 0) {
            best = index;
            continue;
        }
        const PayLine& held = table[static_cast<std::size_t>(best)];
        if (row.pay > held.pay || row.freeSpins > held.freeSpins) best = index;
    }
    return best;
}

// Everything the walks read, built once per machine.
struct Prepared {
    int reels = 0;
    int rows = 0;
    std::vector<int> length;                       // strip length per reel
    std::vector<std::vector<int>> symbolsOf;       // per reel: the distinct ids on its strip
    std::vector<std::vector<std::int64_t>> countOf;  // per reel: occurrences of each of those ids
    std::vector<std::vector<std::uint16_t>> local;   // per reel: [stop * rows + probe] -> index into symbolsOf
    std::vector<std::vector<std::uint8_t>> scatters;  // per reel: scatters in the window at each stop
    std::vector<Outcome> scatterByCount;            // 0 .. reels * rows scatters
    std::vector<PayLine> full;
    // The last reel's stops grouped by what one probe shows and the scatters in the window.
    struct StopGroup {
        std::uint16_t symbol;
        std::uint8_t scatters;
        std::uint32_t stops;
    };
    std::vector<std::vector<StopGroup>> lastReelGroups;  // per probe

    // Lines that read the same reels share one tuple table.
    struct Shape {
        std::vector<bool> reads;
        std::vector<std::uint64_t> domain;   // per reel: symbols of the tuple digit (1 for a reel not read)
        std::vector<std::uint64_t> subtree;  // per depth: tuples below one prefix
        std::vector<Outcome> table;
        std::vector<Outcome> outcomes;                 // distinct outcomes, 0 = neutral
        std::vector<std::vector<std::int32_t>> constant;  // per depth < reels and prefix: the outcome every
                                                          // tuple below shares, or -1
        UInt128 pay = 0;    // separable sums: symbol-count-weighted pay and free spins over every tuple
        UInt128 spins = 0;
        UInt128 lines = 0;
    };
    std::vector<Shape> shapes;
    struct Line {
        int shape = 0;
        std::array<int, PayLine::kLineLength> row{};
    };
    std::vector<Line> lines;
};

// Lists what a reel shows at one stop, probe by probe. Probe 0 shows the strip position farthest
// from the stop and the last probe shows the stop itself, wrapping at the strip's end: with 3
// rows, 10 symbols and stop 8 the positions are 0, 9, 8.
std::vector<int> ReelWindowIds(const std::vector<int>& strip, int rows, int stop) {
    std::vector<int> ids(static_cast<std::size_t>(rows));
    const int n = static_cast<int>(strip.size());
    for (int j = 0; j < rows; ++j) ids[static_cast<std::size_t>(j)] = strip[static_cast<std::size_t>((stop + rows - 1 - j) % n)];
    return ids;
}

Prepared Prepare(const SlotMachineData& machine) {
    Prepared p;
    p.reels = machine.ReelsCount();
    p.rows = machine.rows;
    p.full = machine.SearchSetup().payTableFull;
    const ScatterRules scatter{machine.useScatter, machine.scatter_id, machine.scatterPayTable};
    for (const auto& strip : machine.reels) {
        const int n = static_cast<int>(strip.size());
        p.length.push_back(n);
        // Symbol ids become dense indices into a sorted list, so they can serve as digits of a
        // table index. The strip {7, 3, 7, 5} gives ids {3, 5, 7} and counts {1, 1, 2}. The counts
        // hold for every probe alike: as the stop runs once round the strip, each probe shows each
        // position exactly once.
        std::vector<int> ids = strip;
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        std::vector<std::int64_t> counts(ids.size(), 0);
        for (int id : strip) ++counts[static_cast<std::size_t>(std::lower_bound(ids.begin(), ids.end(), id) - ids.begin())];
        std::vector<std::uint16_t> local;
        std::vector<std::uint8_t> scat;
        for (int s = 0; s < n; ++s) {
            int count = 0;
            for (int id : ReelWindowIds(strip, p.rows, s)) {
                local.push_back(static_cast<std::uint16_t>(std::lower_bound(ids.begin(), ids.end(), id) - ids.begin()));
                if (machine.useScatter && id == machine.scatter_id) ++count;
            }
            scat.push_back(static_cast<std::uint8_t>(count));
        }
        p.symbolsOf.push_back(std::move(ids));
        p.countOf.push_back(std::move(counts));
        p.local.push_back(std::move(local));
        p.scatters.push_back(std::move(scat));
    }
    if (p.reels > 0) {
        const auto last = static_cast<std::size_t>(p.reels - 1);
        p.lastReelGroups.resize(static_cast<std::size_t>(p.rows));
        for (int row = 0; row < p.rows; ++row) {
            auto& groups = p.lastReelGroups[static_cast<std::size_t>(row)];
            // Stops that agree in both symbol and scatter count end a spin alike for a line read
            // at this probe, so they are merged into one group with a stop count. LastReelInto
            // then handles each group once instead of each stop.
            for (int s = 0; s < p.length[last]; ++s) {
                const auto symbol = p.local[last][static_cast<std::size_t>(s * p.rows + row)];
                const auto scatters = p.scatters[last][static_cast<std::size_t>(s)];
                auto it = std::find_if(groups.begin(), groups.end(),
                                       [&](const auto& g) { return g.symbol == symbol && g.scatters == scatters; });
                if (it == groups.end()) {
                    groups.push_back(Prepared::StopGroup{symbol, scatters, 1});
                } else {
                    ++it->stops;
                }
            }
        }
    }
    // Tabulates the scatter result for each count a window can hold, so the walks look it up by
    // index. A count without a pay row, or a machine without scatters, keeps the neutral outcome.
    for (int k = 0; k <= p.reels * p.rows; ++k) {
        Outcome out;
        if (machine.useScatter) {
            const int row = FindScatterRow(scatter, k);
            if (row >= 0) {
                const ScatterPay& pay = scatter.scatterPayTable[static_cast<std::size_t>(row)];
                out = Outcome{pay.pay, pay.freeSpins, pay.payMult == 0 ? 1 : pay.payMult, std::max(pay.freeSpinsMult, 1)};
            }
        }
        p.scatterByCount.push_back(out);
    }
    // Lines differ in which row they read but often not in which reels they read. Since a symbol
    // is equally frequent at every probe of a reel, lines reading the same reels share one table
    // and the same sums; a negative row marks a reel the line does not read.
    for (const LinePath& path : machine.lines) {
        std::vector<bool> reads;
        for (int r = 0; r < p.reels; ++r) reads.push_back(path.rows[static_cast<std::size_t>(r)] >= 0);
        auto it = std::find_if(p.shapes.begin(), p.shapes.end(), [&](const auto& s) { return s.reads == reads; });
        if (it == p.shapes.end()) {
            Prepared::Shape shape;
            shape.reads = reads;
            for (int r = 0; r < p.reels; ++r) {
                shape.domain.push_back(reads[static_cast<std::size_t>(r)] ? p.symbolsOf[static_cast<std::size_t>(r)].size() : 1);
            }
            shape.subtree.assign(static_cast<std::size_t>(p.reels) + 1, 1);
            // Products of the domains from the right: domains {3, 4, 2} give subtree {24, 8, 2,
            // 1}. Entry 0 is the full table size, which EnumerateReturn checks before anything is
            // allocated.
            for (int d = p.reels - 1; d >= 0; --d) {
                shape.subtree[static_cast<std::size_t>(d)] =
                    shape.subtree[static_cast<std::size_t>(d) + 1] * shape.domain[static_cast<std::size_t>(d)];
            }
            p.shapes.push_back(std::move(shape));
            // push_back may have moved the shapes, so the iterator is taken afresh before it is
            // used below.
            it = std::prev(p.shapes.end());
        }
        ++it->lines;
        Prepared::Line line;
        line.shape = static_cast<int>(it - p.shapes.begin());
        for (int r = 0; r < p.reels; ++r) line.row[static_cast<std::size_t>(r)] = path.rows[static_cast<std::size_t>(r)];
        p.lines.push_back(line);
    }
    return p;
}

// Walks the tuples of one shape that some row can still match, keeping only those rows, so a prefix
// no paying row fits is skipped whole. Fills the shape's table and, per prefix, the outcome every
// tuple below it shares (if they all share one), and always the separable sums.
class TupleWalk {
public:
    TupleWalk(const Prepared& p, Prepared::Shape& shape, bool fill) : p_(p), shape_(shape), fill_(fill) {
        candidates_.resize(static_cast<std::size_t>(p.reels) + 1);
        // Neutral must keep index 0: skipped branches report 0, the constant tables start out
        // filled with 0, and Step drops a line with index 0 without looking it up.
        shape_.outcomes.assign(1, Outcome{});  // index 0: the neutral outcome
        if (fill_) {
            shape_.table.assign(shape_.subtree[0], Outcome{});
            shape_.constant.resize(static_cast<std::size_t>(p.reels));
            std::uint64_t prefixes = 1;
            for (int d = 0; d < p.reels; ++d) {
                // A prefix at depth d is a mixed-radix number over the earlier reels, so each
                // level has as many entries as the product of the domains before it. Depth 0 has
                // the single empty prefix.
                shape_.constant[static_cast<std::size_t>(d)].assign(prefixes, 0);
                prefixes *= shape_.domain[static_cast<std::size_t>(d)];
            }
        }
    }

    void Run() {
        auto& first = candidates_[0];
        first.clear();
        for (std::size_t i = 0; i < p_.full.size(); ++i) {
            // Rows shorter than the machine's reel count are left out, because Descend reads one
            // line entry per reel.
            if (static_cast<int>(p_.full[i].line.size()) >= p_.reels) first.push_back(static_cast<int>(i));
        }
        Descend(0, 0, 1);
    }

private:
    static constexpr int kVaries = -1;

    int Intern(const Outcome& out) {
        auto& list = shape_.outcomes;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Outcome& o = list[i];
            if (o.pay == out.pay && o.spins == out.spins && o.mult == out.mult && o.fsm == out.fsm) return static_cast<int>(i);
        }
        list.push_back(out);
        return static_cast<int>(list.size()) - 1;
    }

    // The index of the outcome every tuple below the prefix shares, or kVaries.
    int Descend(int depth, std::uint64_t code, UInt128 weight) {
        const auto& rows = candidates_[static_cast<std::size_t>(depth)];
        if (depth == p_.reels) {
            const int best = BestRow(p_.full, rows);
            const Outcome out = best < 0 ? Outcome{} : LineOutcome(p_.full[static_cast<std::size_t>(best)]);
            if (fill_) shape_.table[code] = out;
            shape_.pay += weight * static_cast<UInt128>(std::max(out.pay, 0));
            shape_.spins += weight * static_cast<UInt128>(std::max(out.spins, 0));
            return Intern(out);
        }
        // Also true for an empty list. If only neutral rows can still match, the outcome is
        // neutral whatever follows, so the whole subtree can be skipped; its weighted sums would
        // be zero too.
        if (std::all_of(rows.begin(), rows.end(), [&](int i) { return NeutralRow(p_.full[static_cast<std::size_t>(i)]); })) {
            return 0;  // the table already holds neutral outcomes there
        }
        const auto d = static_cast<std::size_t>(depth);
        const bool reads = shape_.reads[d];
        int shared = kVaries;
        for (std::uint64_t v = 0; v < shape_.domain[d]; ++v) {
            const int symbol = reads ? p_.symbolsOf[d][v] : kNoSymbol;
            // One candidate list per depth is reused for each symbol. Deeper calls write only to
            // lists further down, so the list being iterated stays intact.
            auto& next = candidates_[d + 1];
            next.clear();
            for (int i : candidates_[d]) {
                const int want = p_.full[static_cast<std::size_t>(i)].line[d];
                // On a reel the line does not read, only rows that accept any symbol there
                // survive. Its domain is 1 and its weight the whole strip length, so the sums
                // still cover every stop of that reel.
                if (want == kAnySymbol || (reads && want == symbol)) next.push_back(i);
            }
            const auto count = reads ? p_.countOf[d][v] : static_cast<std::int64_t>(p_.length[d]);
            const int child = next.empty() ? 0 : Descend(depth + 1, code * shape_.domain[d] + v, weight * static_cast<UInt128>(count));
            // The first child sets the shared index, and one differing child turns it into kVaries
            // for good. Children 2, 2, 2 give 2; children 2, 0, 2 give kVaries, as does a single
            // child that varies itself.
            shared = v == 0 ? child : (child == shared ? shared : kVaries);
        }
        if (fill_) shape_.constant[d][code] = shared;
        return shared;
    }

    const Prepared& p_;
    Prepared::Shape& shape_;
    bool fill_;
    std::vector<std::vector<int>> candidates_;
};

// Histogram of scatter counts over the stop combinations of reels `from`..last.
std::vector<std::vector<std::uint64_t>> ScatterHistograms(const Prepared& p) {
    const std::size_t maxCount = static_cast<std::size_t>(p.reels * p.rows) + 1;
    std::vector<std::vector<std::uint64_t>> h(static_cast<std::size_t>(p.reels) + 1, std::vector<std::uint64_t>(maxCount, 0));
    h[static_cast<std::size_t>(p.reels)][0] = 1;
    for (int d = p.reels - 1; d >= 0; --d) {
        const auto& tail = h[static_cast<std::size_t>(d) + 1];
        auto& here = h[static_cast<std::size_t>(d)];
        for (std::uint8_t c : p.scatters[static_cast<std::size_t>(d)]) {
            for (std::size_t k = 0; k + c < maxCount; ++k) here[k + c] += tail[k];
        }
    }
    return h;
}

// What the lines settled so far add to every combination below: their coins and free spins summed,
// their multipliers multiplied, as a spin's totals do.
struct Settled {
    std::int64_t coins = 0;
    std::int64_t spins = 0;
    std::int64_t mult = 1;
    std::int64_t fsm = 1;

    void Add(const Outcome& out) {
        coins = SaturatingAdd(coins, out.pay);
        spins = SaturatingAdd(spins, out.spins);
        mult = SaturatingMul(mult, out.mult);
        fsm = SaturatingMul(fsm, out.fsm);
    }
};

UInt128 NonNegative(std::int64_t v) { return static_cast<UInt128>(std::max<std::int64_t>(v, 0)); }

struct Accumulator {
    ReturnSums sums;
    std::uint64_t wins = 0;

    // `times` combinations that all end this way.
    void Add(const Settled& lines, const Outcome& scatter, std::uint64_t times = 1) {
        const std::int64_t mult = SaturatingMul(lines.mult, scatter.mult);
        const std::int64_t lineValue = SaturatingMul(lines.coins, mult);
        const std::int64_t spins =
            SaturatingMul(SaturatingAdd(lines.spins, scatter.spins), SaturatingMul(lines.fsm, scatter.fsm));
        // Both branches give the same sums; a single combination just needs no 128-bit
        // multiplications.
        if (times == 1) {
            sums.combinations += 1;
            sums.lineValue += NonNegative(lineValue);
            sums.scatterCoins += NonNegative(scatter.pay);
            sums.scatterValue += NonNegative(SaturatingMul(scatter.pay, mult));
            sums.freeSpins += NonNegative(spins);
        } else {
            const UInt128 n = times;
            sums.combinations += n;
            sums.lineValue += n * NonNegative(lineValue);
            sums.scatterCoins += n * NonNegative(scatter.pay);
            sums.scatterValue += n * NonNegative(SaturatingMul(scatter.pay, mult));
            sums.freeSpins += n * NonNegative(spins);
        }
        // A combination counts as a win for line coins, scatter coins or free spins from lines.
        // Free spins from scatters alone do not count, and ScatterTail and SettledBucket must keep
        // to the same rule.
        if (lineValue > 0 || scatter.pay > 0 || lines.spins >= 1) wins += times;
    }

    void Merge(const Accumulator& other) {
        sums += other.sums;
        wins += other.wins;
    }
};

// Scatter-side sums over the combinations of the reels from some depth on, for a scatter count so
// far; with them a subtree whose lines are all settled costs O(1).
struct ScatterTail {
    UInt128 combos = 0;
    UInt128 mult = 0;          // sum of scatter pay multipliers
    UInt128 coins = 0;         // sum of scatter coins
    UInt128 value = 0;         // sum of scatter coins x scatter pay multiplier
    UInt128 fsm = 0;           // sum of scatter free-spin multipliers
    UInt128 spinsValue = 0;    // sum of scatter free spins x their multiplier
    std::uint64_t paying = 0;  // combinations with scatter coins

    // Adds a whole subtree at once by factoring out what the lines fixed. With line coins 10,
    // multiplier 2 and three combinations whose scatter multipliers are 1, 1 and 3, the line value
    // is 10 x 2 x 5 = 100, as if each had been added separately. Free spins split the same way
    // into a line part times `fsm` and a scatter part already summed in `spinsValue`.
    void Apply(const Settled& lines, Accumulator& acc) const {
        ReturnSums& s = acc.sums;
        s.combinations += combos;
        s.lineValue += NonNegative(lines.coins) * NonNegative(lines.mult) * mult;
        s.scatterCoins += coins;
        s.scatterValue += NonNegative(lines.mult) * value;
        s.freeSpins += NonNegative(lines.fsm) * (NonNegative(lines.spins) * fsm + spinsValue);
        acc.wins += lines.coins > 0 || lines.spins >= 1 ? static_cast<std::uint64_t>(combos) : paying;
    }
};

// Children of one prefix whose lines are all settled, gathered per scatter count so far: the scatter
// tail is linear in what the lines settled, so one multiplication per count covers them all.
struct SettledBucket {
    UInt128 count = 0;
    UInt128 winning = 0;    // lines already pay coins or free spins
    UInt128 coinsMult = 0;  // coins x multiplier
    UInt128 mult = 0;
    UInt128 fsmSpins = 0;   // free spins x free-spin multiplier
    UInt128 fsm = 0;

    // The products of one child are formed before summing, because sums of coins and of
    // multipliers kept apart could not be joined later: children 10 x 2 and 5 x 1 must give 25,
    // not 15 x 3.
    void Add(const Settled& lines) {
        ++count;
        if (lines.coins > 0 || lines.spins >= 1) ++winning;
        coinsMult += NonNegative(SaturatingMul(lines.coins, lines.mult));
        mult += NonNegative(lines.mult);
        fsmSpins += NonNegative(SaturatingMul(lines.fsm, lines.spins));
        fsm += NonNegative(lines.fsm);
    }

    // Uses the tail that matches the bucket's depth and scatter count, then empties the bucket so
    // the next prefix at this depth starts from zero. Children already winning count for all
    // combinations of the tail, the others only where the scatters pay coins.
    void Flush(const ScatterTail& tail, Accumulator& acc) {
        if (count == 0) return;
        ReturnSums& s = acc.sums;
        s.combinations += count * tail.combos;
        s.scatterCoins += count * tail.coins;
        s.lineValue += coinsMult * tail.mult;
        s.scatterValue += mult * tail.value;
        s.freeSpins += fsmSpins * tail.fsm + fsm * tail.spinsValue;
        acc.wins += static_cast<std::uint64_t>(winning * tail.combos + (count - winning) * tail.paying);
        *this = SettledBucket{};
    }
};

// A request of zero or less means one thread per hardware thread. That query may return 0, so the
// result is raised to at least 1, and it is capped by the work: 8 threads asked for 5 stops become
// 5.
int ThreadsFor(int asked, int work) {
    int n = asked > 0 ? asked : static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(n, 1, std::max(work, 1));
}

// Runs `job(stop, accumulator)` for every stop of reel 1 on `threads` threads and merges the results.
template <class Job>
Accumulator OverFirstReel(int stops, int threads, Job job) {
    std::atomic<int> next{0};
    std::vector<Accumulator> parts(static_cast<std::size_t>(threads));
    // Stops are handed out one at a time through the atomic counter, so a thread with cheap stops
    // simply takes more. Each thread writes only its own part, so the sums need no lock, and the
    // calling thread works as number 0.
    auto work = [&](std::size_t t) {
        for (int s = next.fetch_add(1); s < stops; s = next.fetch_add(1)) job(s, parts[t]);
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(work, static_cast<std::size_t>(t));
    work(0);
    for (auto& thread : pool) thread.join();
    Accumulator total;
    for (const auto& part : parts) total.Merge(part);
    return total;
}

class Enumeration {
public:
    explicit Enumeration(const Prepared& p) : p_(p) {
        const auto histograms = ScatterHistograms(p);
        const std::size_t maxCount = static_cast<std::size_t>(p.reels * p.rows) + 1;
        // tails_[d][k] answers: with k scatters seen before reel d, what do all combinations of
        // the remaining reels add up to? Each remaining count c is weighted by its histogram entry
        // and looked up at k + c, because the pay depends on the total, not on the part still to
        // come.
        tails_.resize(static_cast<std::size_t>(p.reels) + 1);
        for (std::size_t d = 0; d <= static_cast<std::size_t>(p.reels); ++d) {
            tails_[d].resize(maxCount);
            for (std::size_t k = 0; k < maxCount; ++k) {
                ScatterTail& tail = tails_[d][k];
                for (std::size_t c = 0; k + c < maxCount; ++c) {
                    const UInt128 h = histograms[d][c];
                    if (h == 0) continue;
                    const Outcome& out = p.scatterByCount[k + c];
                    tail.combos += h;
                    tail.mult += h * static_cast<UInt128>(out.mult);
                    tail.coins += h * NonNegative(out.pay);
                    tail.value += h * NonNegative(out.pay) * static_cast<UInt128>(out.mult);
                    tail.fsm += h * static_cast<UInt128>(out.fsm);
                    tail.spinsValue += h * NonNegative(out.spins) * static_cast<UInt128>(out.fsm);
                    if (out.pay > 0) tail.paying += static_cast<std::uint64_t>(h);
                }
            }
        }
    }

    Accumulator Run(int threads) {
        std::vector<Live> first;
        Settled settled;
        for (std::size_t l = 0; l < p_.lines.size(); ++l) {
            const auto& shape = p_.shapes[static_cast<std::size_t>(p_.lines[l].shape)];
            // The entry for the empty prefix tells whether a line ends alike in every combination,
            // as when no pay row fits its shape. Such lines are settled before any reel is stopped
            // and never enter the walk.
            const int c = shape.constant[0][0];
            if (c < 0) {
                first.push_back(Live{static_cast<int>(l), 0});
            } else {
                settled.Add(shape.outcomes[static_cast<std::size_t>(c)]);
            }
        }
        if (first.empty()) {
            Accumulator acc;
            tails_[0][0].Apply(settled, acc);
            return acc;
        }
        // One reel is handled apart because Step looks one depth ahead in the constant tables,
        // which have no level beyond the last reel.
        if (p_.reels == 1) {
            Accumulator acc;
            LastReel(0, first, settled, 0, acc);
            return acc;
        }
        const int stops = p_.length[0];
        return OverFirstReel(stops, ThreadsFor(threads, stops), [&](int s, Accumulator& acc) {
            // The working lists are created per stop, so the threads share nothing but the
            // prepared tables and tails, which are only read here.
            Scratch scratch(p_.reels, p_.rows);
            Settled here = settled;
            Step(0, s, first, scratch.live[1], here);
            Walk(1, scratch.live[1], here, p_.scatters[0][static_cast<std::size_t>(s)], acc, scratch);
        });
    }

private:
    struct Live {
        int line;
        std::uint64_t prefix;
    };
    struct Scratch {
        Scratch(int reels, int rows)
            : live(static_cast<std::size_t>(reels) + 1),
              buckets(static_cast<std::size_t>(reels) + 1, std::vector<SettledBucket>(static_cast<std::size_t>(reels * rows) + 1)) {}
        std::vector<std::vector<Live>> live;
        std::vector<std::vector<SettledBucket>> buckets;  // per depth, per scatter count
    };

    std::uint64_t Digit(const Prepared::Shape& shape, const Prepared::Line& line, int depth, int stop) const {
        const auto d = static_cast<std::size_t>(depth);
        if (!shape.reads[d]) return 0;
        return p_.local[d][static_cast<std::size_t>(stop * p_.rows + line.row[d])];
    }

    // Reel `depth` stops at `stop`: a line whose outcome no later reel can change is settled, the
    // others stay live with their longer prefix.
    void Step(int depth, int stop, const std::vector<Live>& live, std::vector<Live>& next, Settled& settled) const {
        next.clear();
        const auto d = static_cast<std::size_t>(depth);
        for (const Live& item : live) {
            const auto& line = p_.lines[static_cast<std::size_t>(item.line)];
            const auto& shape = p_.shapes[static_cast<std::size_t>(line.shape)];
            // Appends this reel's digit to the prefix exactly as Descend builds its code, so both
            // address the same table entries. Prefix 5 with a domain of 4 and digit 2 becomes 22.
            // A change to one side must be made to the other.
            const std::uint64_t prefix = item.prefix * shape.domain[d] + Digit(shape, line, depth, stop);
            const int c = shape.constant[d + 1][prefix];
            if (c < 0) {
                next.push_back(Live{item.line, prefix});
            } else if (c > 0) {
                settled.Add(shape.outcomes[static_cast<std::size_t>(c)]);
            }
        }
    }

    // Goes through one reel's stops below a fixed prefix. Stops that leave live lines recurse,
    // while stops that settle everything are gathered in buckets by scatter count and flushed
    // together at the end. A call uses the lists and buckets of depth + 1 only, so the recursion
    // cannot overwrite what its caller is still reading.
    void Walk(int depth, const std::vector<Live>& live, const Settled& settled, int scatters, Accumulator& acc,
              Scratch& scratch) const {
        if (live.empty()) {
            tails_[static_cast<std::size_t>(depth)][static_cast<std::size_t>(scatters)].Apply(settled, acc);
            return;
        }
        if (depth == p_.reels - 1) {
            LastReel(depth, live, settled, scatters, acc);
            return;
        }
        const auto below = static_cast<std::size_t>(depth) + 1;
        auto& next = scratch.live[below];
        auto& buckets = scratch.buckets[below];
        const auto& reelScatters = p_.scatters[static_cast<std::size_t>(depth)];
        for (int s = 0; s < p_.length[static_cast<std::size_t>(depth)]; ++s) {
            Settled here = settled;
            Step(depth, s, live, next, here);
            const int count = scatters + reelScatters[static_cast<std::size_t>(s)];
            if (next.empty()) {
                buckets[static_cast<std::size_t>(count)].Add(here);
            } else {
                Walk(depth + 1, next, here, count, acc, scratch);
            }
        }
        for (std::size_t k = 0; k < buckets.size(); ++k) buckets[k].Flush(tails_[below][k], acc);
    }

    void LastReel(int depth, const std::vector<Live>& live, const Settled& settled, int scatters, Accumulator& total) const {
        // Sums kept local so they can live in registers; merged once at the end.
        Accumulator acc;
        LastReelInto(depth, live, settled, scatters, acc);
        total.Merge(acc);
    }

    __attribute__((always_inline)) void LastReelInto(int depth, const std::vector<Live>& live, const Settled& settled, int scatters, Accumulator& acc) const {
        const auto d = static_cast<std::size_t>(depth);
        // One live line: its outcome depends on one probe only, so stops showing the same symbol there
        // with the same scatters end alike.
        if (live.size() == 1) {
            const auto& line = p_.lines[static_cast<std::size_t>(live[0].line)];
            const auto& shape = p_.shapes[static_cast<std::size_t>(line.shape)];
            if (shape.reads[d]) {
                // The prefix times the domain is the start of the outcomes for this prefix, one
                // per symbol index of the last reel, so the group's symbol indexes it directly.
                const Outcome* row = shape.table.data() + live[0].prefix * shape.domain[d];
                for (const auto& group : p_.lastReelGroups[static_cast<std::size_t>(line.row[d])]) {
                    Settled here = settled;
                    here.Add(row[group.symbol]);
                    acc.Add(here, p_.scatterByCount[static_cast<std::size_t>(scatters + group.scatters)], group.stops);
                }
                return;
            }
        }
        // Each live line gets a cursor over its outcomes and its digits. With 3 rows the digit of
        // stop s lies 3 x s entries after that of stop 0. A line that does not read this reel has
        // stride 0 on a constant zero, so it yields the same outcome at each stop without a branch
        // in the loop.
        struct Cursor {
            const Outcome* row;
            const std::uint16_t* digits;
            std::size_t stride;
        };
        std::vector<Cursor> cursors;
        cursors.reserve(live.size());
        static constexpr std::uint16_t kZero = 0;
        for (const Live& item : live) {
            const auto& line = p_.lines[static_cast<std::size_t>(item.line)];
            const auto& shape = p_.shapes[static_cast<std::size_t>(line.shape)];
            const Outcome* row = shape.table.data() + item.prefix * shape.domain[d];
            if (shape.reads[d]) {
                cursors.push_back(Cursor{row, p_.local[d].data() + line.row[d], static_cast<std::size_t>(p_.rows)});
            } else {
                cursors.push_back(Cursor{row, &kZero, 0});
            }
        }
        const auto& reelScatters = p_.scatters[d];
        for (std::size_t s = 0; s < static_cast<std::size_t>(p_.length[d]); ++s) {
            Settled here = settled;
            for (const Cursor& cursor : cursors) here.Add(cursor.row[cursor.digits[s * cursor.stride]]);
            acc.Add(here, p_.scatterByCount[static_cast<std::size_t>(scatters + reelScatters[s])]);
        }
    }

    const Prepared& p_;
    std::vector<std::vector<ScatterTail>> tails_;
};

ReturnSums Finish(const Accumulator& acc) {
    ReturnSums sums = acc.sums;
    sums.wins = acc.wins;
    return sums;
}

// Euclid's algorithm. Gcd(0, b) is b, so a zero fraction reduces to 0/1; only Gcd(0, 0) is 0,
// which Reduced and Times guard against before dividing.
UInt128 Gcd(UInt128 a, UInt128 b) {
    while (b != 0) {
        const UInt128 t = a % b;
        a = b;
        b = t;
    }
    return a;
}

Rational Reduced(UInt128 num, UInt128 den) {
    const UInt128 g = Gcd(num, den);
    return g == 0 ? Rational{num, den} : Rational{num / g, den / g};
}

// a/b * c/d with cross reduction first, so exact products stay in range.
Rational Times(const Rational& x, const Rational& y) {
    // For 4/9 x 3/8 the cross divisors are 4 and 3, leaving 1/3 x 1/2 = 1/6 without ever forming
    // 12/72.
    const UInt128 g1 = std::max<UInt128>(Gcd(x.num, y.den), 1);
    const UInt128 g2 = std::max<UInt128>(Gcd(y.num, x.den), 1);
    return Reduced((x.num / g1) * (y.num / g2), (x.den / g2) * (y.den / g1));
}

}  // namespace

// Peels off digits from the lowest up and reverses them at the end; zero is answered first because
// the loop would leave it empty.
std::string ToDecimalString(UInt128 value) {
    if (value == 0) return "0";
    std::string digits;
    while (value != 0) {
        digits.push_back(static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    }
    return {digits.rbegin(), digits.rend()};
}

ReturnSums& ReturnSums::operator+=(const ReturnSums& other) {
    combinations += other.combinations;
    lineValue += other.lineValue;
    scatterCoins += other.scatterCoins;
    scatterValue += other.scatterValue;
    freeSpins += other.freeSpins;
    // The count of wins survives only if both sides have one, so a total never passes off a
    // partial count as complete.
    if (wins && other.wins) {
        *wins += *other.wins;
    } else {
        wins.reset();
    }
    return *this;
}

// Without a multiplier above 1, a spin's value is a plain sum of its lines and scatters, so each
// part can be summed over all combinations on its own. One larger multiplier in either table
// breaks that, since it also scales what the other parts pay.
bool HasNoCoupling(const SlotMachineData& machine) {
    const auto full = machine.SearchSetup().payTableFull;
    const bool lines = std::all_of(full.begin(), full.end(), [](const PayLine& row) {
        return row.payMult <= 1 && row.freeSpinsMult <= 1;
    });
    const bool scatter = !machine.useScatter ||
                         std::all_of(machine.scatterPayTable.begin(), machine.scatterPayTable.end(),
                                     [](const ScatterPay& row) { return row.payMult <= 1 && row.freeSpinsMult <= 1; });
    return lines && scatter;
}

// Walks each shape once without filling a table, then multiplies by the number of lines that share
// it. Returns nothing for a machine with coupled multipliers or without reels. It sets no count of
// wins: sums per line cannot tell one combination with two paying lines from two combinations with
// one each.
std::optional<ReturnSums> SeparableReturn(const SlotMachineData& machine) {
    if (!HasNoCoupling(machine) || machine.reels.empty()) return std::nullopt;
    Prepared p = Prepare(machine);
    ReturnSums sums;
    sums.combinations = 1;
    for (int n : p.length) sums.combinations *= static_cast<UInt128>(n);
    for (auto& shape : p.shapes) {
        TupleWalk(p, shape, false).Run();
        sums.lineValue += shape.pay * shape.lines;
        sums.freeSpins += shape.spins * shape.lines;
    }
    const auto histograms = ScatterHistograms(p);
    for (std::size_t k = 0; k < histograms[0].size(); ++k) {
        const UInt128 times = histograms[0][k];
        const Outcome& out = p.scatterByCount[k];
        sums.scatterCoins += times * static_cast<UInt128>(std::max(out.pay, 0));
        sums.freeSpins += times * static_cast<UInt128>(std::max(out.spins, 0));
    }
    sums.scatterValue = sums.scatterCoins;
    return sums;
}

ReturnSums EnumerateReturn(const SlotMachineData& machine, int threads) {
    if (machine.reels.empty()) return {};
    Prepared p = Prepare(machine);
    // Every shape is measured before any table is filled. The limit is 4194304 tuples: five reels
    // with 21 different symbols each make 4084101 and fit, while 22 symbols make 5153632 and take
    // the plain search, which gives the same kind of sums far more slowly.
    for (const auto& shape : p.shapes) {
        if (shape.subtree[0] > kMaxTupleTable) {
            engine::Log::warning("exact return: " + std::to_string(shape.subtree[0]) +
                                 " symbol tuples per line are too many to tabulate; searching every window");
            return BruteForceReturn(machine, threads);
        }
    }
    for (auto& shape : p.shapes) TupleWalk(p, shape, true).Run();
    return Finish(Enumeration(p).Run(threads));
}

ReturnSums BruteForceReturn(const SlotMachineData& machine, int threads) {
    if (machine.reels.empty()) return {};
    const WinSearch search(machine.SearchSetup());
    const int reels = machine.ReelsCount();
    const int stops = static_cast<int>(machine.reels[0].size());
    // The first reel is fixed per job, and the remaining reels turn like an odometer with the last
    // one fastest.
    const Accumulator acc = OverFirstReel(stops, ThreadsFor(threads, stops), [&](int first, Accumulator& part) {
        SymbolWindow window = SymbolWindow::Uniform(reels, machine.rows);
        std::vector<int> stop(static_cast<std::size_t>(reels), 0);
        stop[0] = first;
        window.SetReelFromStrip(0, machine.reels[0], first);
        for (int r = 1; r < reels; ++r) window.SetReelFromStrip(r, machine.reels[static_cast<std::size_t>(r)], 0);
        while (true) {
            const SpinCalc calc = search.SearchWinCalc(window, machine.lines);
            part.Add(Settled{calc.lineCoins, calc.lineSpins, calc.linePayMult, calc.lineFreeSpinsMult},
                     Outcome{static_cast<std::int32_t>(calc.scatterCoins), static_cast<std::int32_t>(calc.scatterSpins),
                             static_cast<std::int32_t>(calc.scatterPayMult), static_cast<std::int32_t>(calc.scatterFreeSpinsMult)});
            int r = reels - 1;
            // Advances one reel and stops at the first that does not wrap. A reel that wraps to 0
            // carries to its left neighbour, and only reels that moved are written to the window
            // again. When reels 1 and up have all wrapped, r reaches 0 and the job is done; with a
            // single reel that happens after its one window.
            for (; r >= 1; --r) {
                auto& s = stop[static_cast<std::size_t>(r)];
                const auto& strip = machine.reels[static_cast<std::size_t>(r)];
                s = s + 1 == static_cast<int>(strip.size()) ? 0 : s + 1;
                window.SetReelFromStrip(r, strip, s);
                if (s != 0) break;
            }
            if (r < 1) break;
        }
    });
    return Finish(acc);
}

double Rational::Value() const {
    return den == 0 ? 0.0 : static_cast<double>(static_cast<long double>(num) / static_cast<long double>(den));
}

std::string Rational::ToString() const { return ToDecimalString(num) + "/" + ToDecimalString(den); }

// Turns the sums into figures per spin. A line bet below 1 counts as 1, and without combinations
// the figures stay at their defaults. Without lines there is no stake to divide by, so both return
// fractions stay unset.
ReturnFigures FiguresOf(const ReturnSums& sums, const SlotMachineData& machine, int lineBet) {
    ReturnFigures figures;
    const UInt128 n = sums.combinations;
    const auto lines = static_cast<UInt128>(machine.lines.size());
    const auto bet = static_cast<UInt128>(std::max(lineBet, 1));
    if (n == 0) return figures;
    long double percent = static_cast<long double>(sums.scatterCoins) / static_cast<long double>(n);
    if (lines > 0) percent += static_cast<long double>(sums.lineValue) / (static_cast<long double>(n) * static_cast<long double>(lines));
    figures.toolPayoutPercent = static_cast<double>(percent * 100);
    if (lines > 0) {
        // The stake is one bet per line. If the machine multiplies wins by the line bet, the bet
        // cancels out of the fraction; otherwise it stays in the divisor.
        figures.rtp = Reduced(sums.lineValue + sums.scatterValue, n * lines * (machine.useLineBetMultiplier ? 1 : bet));
    }
    figures.freeSpinsPerSpin = Reduced(sums.freeSpins * (machine.useLineBetFreeSpinMultiplier ? bet : 1), n);
    const Rational& f = figures.freeSpinsPerSpin;
    // Free spins can win further free spins, so the return grows by the series 1 + f + f x f and
    // so on, which sums to 1 / (1 - f). At f = 1/5 the factor is 5/4, lifting a return of 4/5 to
    // 1. From f = 1 on the series has no finite sum, and the figure is left unset.
    if (figures.rtp && f.num < f.den) figures.rtpWithFreeSpins = Times(*figures.rtp, Reduced(f.den, f.den - f.num));
    return figures;
}

}  // namespace Spinwell
