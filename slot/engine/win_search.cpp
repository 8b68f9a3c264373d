/*
 * Finds what a window of symbol ids wins on its lines, by scatters and by jackpots. A line is read
 * once into a LineSymbols, which is then compared with the pay rows, either directly or through
 * CompiledPayTable, which narrows the rows by the first symbol. WinSearch needs InitCalc before a
 * search; SearchWinSymbols then stores the wins that the totals and event calls read.
 * SearchWinCalc applies the same row choice but returns plain sums and stores nothing. Both
 * matching paths must follow the same rules, or shown wins and counted wins would differ.
 */
#include "slot/engine/win_search.h"

#include <algorithm>

#include "slot/engine/coin_math.h"

namespace Spinwell {

// ---- SymbolWindow ----

SymbolWindow::SymbolWindow(const std::vector<int>& rowsPerReel) {
    // Reels lie one after another in `ids_`, and `start_` holds where each begins plus a final
    // total. Rows of 3, 4 and 3 give starts 0, 3, 7, 10 and 10 cells, so reel 1 covers cells 3 to
    // 6.
    start_.reserve(rowsPerReel.size() + 1);
    int total = 0;
    start_.push_back(0);
    for (int rows : rowsPerReel) {
        // A negative row count is taken as 0, which keeps the starts from running backwards.
        total += std::max(rows, 0);
        start_.push_back(total);
    }
    ids_.assign(static_cast<std::size_t>(total), kNoSymbol);
}

SymbolWindow SymbolWindow::Uniform(int reels, int rows) {
    return SymbolWindow(std::vector<int>(static_cast<std::size_t>(std::max(reels, 0)), rows));
}

// The extra entry at the end of `start_` makes this subtraction work for the last reel too. An
// unknown reel has 0 rows, and At and Set rely on that for their own checks.
int SymbolWindow::RowsCount(int reel) const {
    if (reel < 0 || reel >= ReelsCount()) return 0;
    return start_[static_cast<std::size_t>(reel) + 1] - start_[static_cast<std::size_t>(reel)];
}

int SymbolWindow::At(int reel, int row) const {
    // Covers a bad reel as well: its row count is 0, so no row passes and `start_` is never
    // indexed out of range.
    if (row < 0 || row >= RowsCount(reel)) return kNoSymbol;
    return ids_[static_cast<std::size_t>(start_[static_cast<std::size_t>(reel)] + row)];
}

void SymbolWindow::Set(int reel, int row, int id) {
    // Writes outside the window are dropped without notice.
    if (row < 0 || row >= RowsCount(reel)) return;
    ids_[static_cast<std::size_t>(start_[static_cast<std::size_t>(reel)] + row)] = id;
}

void SymbolWindow::Clear() { std::fill(ids_.begin(), ids_.end(), kNoSymbol); }

// Fills the reel backwards from the strip: the last row shows the entry at `stop` and the rows
// before it show the following entries. With 3 rows and stop 0, rows 0, 1 and 2 get strip entries
// 2, 1 and 0.
void SymbolWindow::SetReelFromStrip(int reel, const std::vector<int>& strip, int stop) {
    const int rows = RowsCount(reel);
    const int length = static_cast<int>(strip.size());
    for (int j = 0; j < rows; ++j) {
        // Handled before the remainder below, which would divide by zero on an empty strip.
        if (length == 0) {
            Set(reel, j, kNoSymbol);
            continue;
        }
        // The sum is made in 64 bits so that a large stop cannot overflow. The remainder wraps
        // past the end of the strip and can be negative for a negative stop: on a strip of 10, -5
        // becomes 5.
        const long long index = (static_cast<long long>(stop) + rows - 1 - j) % length;
        Set(reel, j, strip[static_cast<std::size_t>(index < 0 ? index + length : index)]);
    }
}

// ---- WinData ----

WinData::WinData(std::vector<SymbolCell> symbols, int freeSpins, int pay, int payMult, int freeSpinsMult,
                 RowEvent winEvent)
    : symbols_(std::move(symbols)),
      freeSpins_(freeSpins),
      pay_(pay),
      payMult_(payMult),
      freeSpinsMult_(freeSpinsMult),
      winEvent_(std::move(winEvent)) {}

std::string WinData::ToString() const {
    return "Pay: " + std::to_string(pay_) + " ; FreeSpin: " + std::to_string(freeSpins_) +
           " ; PayMult: " + std::to_string(payMult_) + " ; FreeSpinsMult: " + std::to_string(freeSpinsMult_);
}

std::string WinDataCalc::ToString() const {
    return "Pay: " + std::to_string(pay) + " ; FreeSpin: " + std::to_string(freeSpins) +
           " ; PayMult: " + std::to_string(payMult);
}

// ---- line search ----

// The symbols a line reads, one per reel, gathered once per line instead of once per row.
struct LineSymbols {
    // Equal to the length of a pay row, so the symbols fit a fixed array and reading a line needs
    // no heap memory.
    static constexpr int kMax = PayLine::kLineLength;
    // Places from `length` on stay 0, which is also a possible symbol id, so loops must stop at
    // `length`.
    std::array<int, kMax> ids{};
    int length = 0;
    bool tooLong = false;  // more probes than a row has entries: no row can match
};

namespace {

// Takes probe r from reel r. A negative row, a row outside the reel or a missing reel gives
// kNoSymbol, which can meet a kAnySymbol entry but no other.
LineSymbols ReadLine(const SymbolWindow& window, const LinePath& line) {
    LineSymbols out;
    out.length = line.Length();
    if (out.length > LineSymbols::kMax) {
        out.tooLong = true;
        return out;
    }
    for (int r = 0; r < out.length; ++r) {
        const int row = line.rows[static_cast<std::size_t>(r)];
        out.ids[static_cast<std::size_t>(r)] = row < 0 ? kNoSymbol : window.At(r, row);
    }
    return out;
}

// -1 matches anything; any other entry needs that very symbol under the probe (none is no match).
bool Matches(const PayLine& row, const LineSymbols& symbols, int* matched) {
    // A row with fewer entries than the line has probes cannot match. This also keeps the index
    // into `row.line` below within range.
    if (symbols.tooLong || static_cast<int>(row.line.size()) < symbols.length) return false;
    int count = 0;
    for (int r = 0; r < symbols.length; ++r) {
        const int want = row.line[static_cast<std::size_t>(r)];
        if (want == kAnySymbol) continue;
        const int shown = symbols.ids[static_cast<std::size_t>(r)];
        if (shown == kNoSymbol || shown != want) return false;
        // Counts the entries that name a symbol; positions left open do not add to the number.
        ++count;
    }
    if (matched != nullptr) *matched = count;
    return true;
}

// Higher pay or higher free spins is enough to take over, and equal rows leave the earlier one in
// place. The outcome therefore depends on table order: after a row with pay 100 and 0 spins, a row
// with pay 10 and 5 spins replaces it. CompiledPayTable::scan repeats this test and must change
// with it.
bool Replaces(const PayLine& candidate, const PayLine& best) {
    return candidate.pay > best.pay || candidate.freeSpins > best.freeSpins;
}

// Returns an index into `table`, or -1 when no row matches.
int FindRow(std::span<const PayLine> table, const LineSymbols& symbols) {
    int best = -1;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (!Matches(table[i], symbols, nullptr)) continue;
        if (best < 0 || Replaces(table[i], table[static_cast<std::size_t>(best)])) best = static_cast<int>(i);
    }
    return best;
}

// Call it only for a row that matched this line: the match proves that the row has an entry for
// every probe read here. Open positions are left out, so they are not among the winning cells.
std::vector<SymbolCell> MatchedCells(const PayLine& row, const LinePath& line) {
    std::vector<SymbolCell> cells;
    for (int r = 0; r < line.Length(); ++r) {
        if (row.line[static_cast<std::size_t>(r)] != kAnySymbol) {
            cells.push_back(SymbolCell{r, line.rows[static_cast<std::size_t>(r)]});
        }
    }
    return cells;
}

// WinData takes free spins before pay. Both are ints, so swapping them would compile without a
// word.
WinData MakeWin(const PayLine& row, const LinePath& line) {
    return WinData(MatchedCells(row, line), row.freeSpins, row.pay, row.payMult, row.freeSpinsMult, row.LineEvent);
}

WinDataCalc MakeCalc(const PayLine& row, int matched) {
    return WinDataCalc{matched, row.freeSpins, row.pay, row.payMult};
}

}  // namespace

// Tests one row alone; whether a better row exists for the line is a matter for FindWinRow.
bool PayLineMatches(const PayLine& row, const SymbolWindow& window, const LinePath& line) {
    return Matches(row, ReadLine(window, line), nullptr);
}

std::optional<WinData> GetPayLineWin(const PayLine& row, const SymbolWindow& window, const LinePath& line) {
    if (!PayLineMatches(row, window, line)) return std::nullopt;
    return MakeWin(row, line);
}

// Gives the number of matched symbols in place of their cells, which saves building a vector.
std::optional<WinDataCalc> GetPayLineWinCalc(const PayLine& row, const SymbolWindow& window,
                                             const LinePath& line) {
    int matched = 0;
    if (!Matches(row, ReadLine(window, line), &matched)) return std::nullopt;
    return MakeCalc(row, matched);
}

int FindWinRow(std::span<const PayLine> table, const SymbolWindow& window, const LinePath& line) {
    return FindRow(table, ReadLine(window, line));
}

std::optional<WinData> FindWin(std::span<const PayLine> table, const SymbolWindow& window,
                               const LinePath& line) {
    const int best = FindWinRow(table, window, line);
    if (best < 0) return std::nullopt;
    return MakeWin(table[static_cast<std::size_t>(best)], line);
}

std::optional<WinDataCalc> FindWinCalc(std::span<const PayLine> table, const SymbolWindow& window,
                                       const LinePath& line) {
    // The symbols are kept here because they are used twice, once to choose the row and once to
    // count.
    const LineSymbols symbols = ReadLine(window, line);
    const int best = FindRow(table, symbols);
    if (best < 0) return std::nullopt;
    int matched = 0;
    // Runs the chosen row again just to get its count; the result needs no test, as FindRow has
    // already matched it.
    Matches(table[static_cast<std::size_t>(best)], symbols, &matched);
    return MakeCalc(table[static_cast<std::size_t>(best)], matched);
}

// ---- scatters and jackpots ----

int FindScatterRow(const ScatterRules& rules, int count) {
    // The count must be met exactly: with rows for 3, 4 and 5 scatters, 6 scatters find nothing.
    // If two rows name the same count, the later one wins. Rows asking for less than 1 are
    // ignored, so a window without scatters does not pay.
    int found = -1;
    for (std::size_t i = 0; i < rules.scatterPayTable.size(); ++i) {
        const int needed = rules.scatterPayTable[i].scattersCount;
        if (needed >= 1 && needed == count) found = static_cast<int>(i);
    }
    return found;
}

// Lists cells reel by reel, and within a reel by rising row. Asking for kNoSymbol gives nothing,
// so empty cells are not reported as a symbol.
std::vector<SymbolCell> SymbolCells(const SymbolWindow& window, int id) {
    std::vector<SymbolCell> cells;
    if (id == kNoSymbol) return cells;
    for (int reel = 0; reel < window.ReelsCount(); ++reel) {
        for (int row = 0; row < window.RowsCount(reel); ++row) {
            if (window.At(reel, row) == id) cells.push_back(SymbolCell{reel, row});
        }
    }
    return cells;
}

// Gives the same number as the size of SymbolCells without building the list; the counting search
// uses it for that reason.
int CountSymbol(const SymbolWindow& window, int id) {
    if (id == kNoSymbol) return 0;
    int count = 0;
    for (int reel = 0; reel < window.ReelsCount(); ++reel) {
        for (int row = 0; row < window.RowsCount(reel); ++row) count += window.At(reel, row) == id ? 1 : 0;
    }
    return count;
}

namespace {

// The id of the largest group of equal symbols; on a tie the group met first (reels, then probes).
int MostShownSymbol(const SymbolWindow& window) {
    // A plain list searched from the front, because its order decides ties and a sorted map would
    // lose it.
    std::vector<std::pair<int, int>> groups;  // id, size, in the order first met
    for (int reel = 0; reel < window.ReelsCount(); ++reel) {
        for (int row = 0; row < window.RowsCount(reel); ++row) {
            const int id = window.At(reel, row);
            if (id == kNoSymbol) continue;
            auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == id; });
            if (it == groups.end()) {
                groups.emplace_back(id, 1);
            } else {
                ++it->second;
            }
        }
    }
    int bestId = kNoSymbol;
    int bestSize = 0;
    for (const auto& [id, size] : groups) {
        // Strictly larger, so the first group keeps its place on a tie. A window showing 4, 7, 7,
        // 4 makes the groups 4 and 7 with two cells each, and 4 is returned.
        if (size > bestSize) {
            bestId = id;
            bestSize = size;
        }
    }
    return bestId;
}

// A needed count below 1 switches that jackpot off even when it is enabled, since any window would
// reach it.
bool Reaches(bool enabled, int needed, int count) { return enabled && needed >= 1 && count >= needed; }

}  // namespace

JackPotType GetJackPotWin(const JackpotRules& rules, const SymbolWindow& window,
                          std::vector<SymbolCell>* jackPotWinSymbols) {
    if (!rules.useMiniJacPot && !rules.useMaxiJacPot && !rules.useMegaJacPot) return JackPotType::None;
    if (jackPotWinSymbols != nullptr) jackPotWinSymbols->clear();
    // A jackpot id of -1 means that whichever symbol is shown most counts towards the jackpot.
    const int id = rules.jp_symbol_id == -1 ? MostShownSymbol(window) : rules.jp_symbol_id;
    if (id == kNoSymbol) return JackPotType::None;
    const int n = CountSymbol(window, id);
    JackPotType type = JackPotType::None;
    // Tested from the highest jackpot down, and only one is given. If all are enabled and need 3,
    // 5 and 7 symbols, 6 symbols give Maxi.
    if (Reaches(rules.useMegaJacPot, rules.megaJackPotCount, n)) {
        type = JackPotType::Mega;
    } else if (Reaches(rules.useMaxiJacPot, rules.maxiJackPotCount, n)) {
        type = JackPotType::Maxi;
    } else if (Reaches(rules.useMiniJacPot, rules.miniJackPotCount, n)) {
        type = JackPotType::Mini;
    }
    if (type != JackPotType::None && jackPotWinSymbols != nullptr) *jackPotWinSymbols = SymbolCells(window, id);
    return type;
}

// ---- WinSearch ----

void WinSearch::InitCalc(WinSearchSetup setup) {
    // The setup is stored first because the compiled table is built from the stored rows. Row
    // numbers it returns are indexes into `setup_.payTableFull`, so neither may change without the
    // other. Old results are cleared, as they came from the previous setup.
    setup_ = std::move(setup);
    compiled_ = CompiledPayTable(setup_.payTableFull);
    ResetLineWinning();
}

void WinSearch::SearchWinSymbols(const SymbolWindow& window, std::span<const LinePath> lines) {
    // Kept as a member because GetJackPotWin and HasAnyWinn look at the window after the search.
    window_ = window;
    // One place for each line, empty where the line does not win, so index i here belongs to
    // `lines[i]`.
    lineWins_.assign(lines.size(), std::nullopt);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int best = compiled_.FindWinRow(window, lines[i]);
        if (best >= 0) lineWins_[i] = MakeWin(setup_.payTableFull[static_cast<std::size_t>(best)], lines[i]);
    }

    // Collected before the rules are checked, because the number of cells is the scatter count
    // looked up below.
    scatterWinSymbols_ = SymbolCells(window, setup_.scatter.scatter_id);
    scatterWin_.reset();
    if (setup_.scatter.useScatter) {
        const int row = FindScatterRow(setup_.scatter, static_cast<int>(scatterWinSymbols_.size()));
        if (row >= 0) {
            const ScatterPay& pay = setup_.scatter.scatterPayTable[static_cast<std::size_t>(row)];
            scatterWin_ = WinData(scatterWinSymbols_, pay.freeSpins, pay.pay, pay.payMult, pay.freeSpinsMult,
                                  pay.WinEvent);
        }
    }
    // The cells stay only with a paid scatter win, so two scatters on a table that starts at three
    // leave none behind.
    if (!scatterWin_) scatterWinSymbols_.clear();
}

// The namespace prefix is needed: the bare name would find this member function, which takes no
// arguments.
JackPotType WinSearch::GetJackPotWin() { return Spinwell::GetJackPotWin(setup_.jackpot, window_, &jackPotWinSymbols_); }

// Gives the caller all three answers, not just the first that is true, and refreshes the stored
// jackpot cells through GetJackPotWin. It speaks of the window from the last search.
bool WinSearch::HasAnyWinn(bool& hasLineWin, bool& hasScatterWin, JackPotType& jackPotType) {
    hasLineWin = std::any_of(lineWins_.begin(), lineWins_.end(), [](const auto& w) { return w.has_value(); });
    hasScatterWin = HasScatterWin();
    jackPotType = GetJackPotWin();
    return hasLineWin || hasScatterWin || jackPotType != JackPotType::None;
}

// Clears the results but keeps the setup, the compiled table and the stored window.
void WinSearch::ResetLineWinning() {
    lineWins_.clear();
    scatterWin_.reset();
    scatterWinSymbols_.clear();
    jackPotWinSymbols_.clear();
}

namespace {

// Folds `op(total, win, isScatter)` over the winning lines in order, then the scatter win.
template <class Op>
std::int64_t foldWins(const std::vector<std::optional<WinData>>& lineWins, const std::optional<WinData>& scatterWin,
                      std::int64_t total, Op op) {
    // Lines without a win are skipped, so a spin without any win returns the starting total: 0 for
    // sums and 1 for products.
    for (const auto& win : lineWins) {
        if (win) total = op(total, *win, false);
    }
    if (scatterWin) total = op(total, *scatterWin, true);
    return total;
}

}  // namespace

// Adds the pays as they stand in the rows; the multiplier is a separate figure from
// GetPayMultiplier and is not applied here.
std::int64_t WinSearch::GetWinCoins() const {
    return foldWins(lineWins_, scatterWin_, 0,
                    [](std::int64_t sum, const WinData& win, bool) { return SaturatingAdd(sum, win.Pay()); });
}

std::int64_t WinSearch::GetWinSpins() const {
    return foldWins(lineWins_, scatterWin_, 0,
                    [](std::int64_t sum, const WinData& win, bool) { return SaturatingAdd(sum, win.FreeSpins()); });
}

// Multipliers are multiplied with each other, and anything below 1 counts as 1. Wins with 2, 0 and
// 3 give 6; taken as it is, the 0 would wipe out the whole product.
std::int64_t WinSearch::GetPayMultiplier() const {
    return foldWins(lineWins_, scatterWin_, 1, [](std::int64_t product, const WinData& win, bool) {
        return SaturatingMul(product, std::max(win.PayMult(), 1));
    });
}

// A line's 0 counts as 1; the scatter's multiplier below 1 counts as 1.
std::int64_t WinSearch::GetFreeSpinsMultiplier() const {
    // Lines with 0 and 3 and a scatter with 0 give 1 * 3 * 1 = 3.
    return foldWins(lineWins_, scatterWin_, 1, [](std::int64_t product, const WinData& win, bool scatter) {
        const int mult = win.FreeSpinsMult();
        return SaturatingMul(product, scatter ? std::max(mult, 1) : (mult == 0 ? 1 : mult));
    });
}

int WinSearch::GetWinLinesCount() const {
    return static_cast<int>(std::count_if(lineWins_.begin(), lineWins_.end(), [](const auto& w) { return w.has_value(); }));
}

// Runs the events in line order. The scatter win's event is not started here.
void WinSearch::StartLineEvents(RowEventTarget* target) const {
    for (const auto& win : lineWins_) {
        if (win) win->WinEvent().Invoke(target);
    }
}

// ---- compiled table ----

namespace {
// One bucket is made for each id from 0 to the highest first id, so this limits their number to
// 4096. A table with a higher first id is searched row by row.
constexpr int kMaxIndexedId = 1 << 12;
}  // namespace

// Copies the fields that matching and ranking need into fixed-size rows, in table order. The
// remaining fields are fetched from the full table by index once a row is chosen.
CompiledPayTable::CompiledPayTable(std::span<const PayLine> table) {
    rows_.reserve(table.size());
    int maxFirst = -1;
    for (const PayLine& source : table) {
        Row row;
        // Holds the real number of entries, not the padded one, since scan refuses rows that are
        // shorter than the line.
        row.entries = static_cast<int>(source.line.size());
        row.line.fill(kAnySymbol);
        for (int i = 0; i < std::min(row.entries, PayLine::kLineLength); ++i) row.line[static_cast<std::size_t>(i)] = source.line[static_cast<std::size_t>(i)];
        row.pay = source.pay;
        row.freeSpins = source.freeSpins;
        rows_.push_back(row);
        if (row.entries > 0) maxFirst = std::max(maxFirst, row.line[0]);
    }
    all_.resize(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i) all_[i] = static_cast<int>(i);
    // An index by the first reel's symbol, unless a table names absurd ids there.
    indexed_ = maxFirst < kMaxIndexedId;
    if (!indexed_) return;
    // If no row opens with a real id, `maxFirst` is -1 and there are no buckets; lookups then end
    // at `anyFirst_` or `all_`.
    byFirst_.assign(static_cast<std::size_t>(maxFirst + 1), {});
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const Row& row = rows_[i];
        const int first = row.entries > 0 ? row.line[0] : kAnySymbol;
        if (first == kAnySymbol) {
            anyFirst_.push_back(static_cast<int>(i));
            // Rows open to any first symbol go into every bucket, so one bucket holds all
            // candidates for its id. First entries 2, any and 0 give bucket 0 rows 1 and 2, bucket
            // 1 row 1, and bucket 2 rows 0 and 1. Adding them in this same pass keeps the buckets
            // in table order, on which the choice between rows depends.
            for (auto& bucket : byFirst_) bucket.push_back(static_cast<int>(i));
        } else if (first >= 0) {
            byFirst_[static_cast<std::size_t>(first)].push_back(static_cast<int>(i));
        }
        // Rows opening with another negative id stay out of the index (see FindWinRow).
    }
}

// Does the work of Matches and Replaces over the packed rows, so a rule changed there must be
// changed here too. `candidates` must be in table order, as ties go to the earlier row. Without a
// match it returns -1 and a count of 0.
int CompiledPayTable::scan(const std::vector<int>& candidates, const LineSymbols& symbols, int* matched) const {
    int best = -1;
    int bestMatched = 0;
    for (int index : candidates) {
        const Row& row = rows_[static_cast<std::size_t>(index)];
        // Also drops rows with no entries, which the index files under any first symbol, unless
        // the line itself has no probes.
        if (row.entries < symbols.length) continue;
        int count = 0;
        bool ok = true;
        for (int r = 0; r < symbols.length; ++r) {
            const int want = row.line[static_cast<std::size_t>(r)];
            if (want == kAnySymbol) continue;
            const int shown = symbols.ids[static_cast<std::size_t>(r)];
            if (shown == kNoSymbol || shown != want) {
                ok = false;
                break;
            }
            ++count;
        }
        if (!ok) continue;
        if (best < 0 || row.pay > rows_[static_cast<std::size_t>(best)].pay ||
            row.freeSpins > rows_[static_cast<std::size_t>(best)].freeSpins) {
            best = index;
            bestMatched = count;
        }
    }
    if (matched != nullptr) *matched = bestMatched;
    return best;
}

int CompiledPayTable::FindWinRow(const SymbolWindow& window, const LinePath& line, int* matched) const {
    const LineSymbols symbols = ReadLine(window, line);
    // Leaves before scan, so `matched` keeps whatever value the caller gave it.
    if (symbols.tooLong) return -1;
    // A line without probes has no first symbol; `ids[0]` would be the filler 0 and pick the wrong
    // bucket.
    if (!indexed_ || symbols.length == 0) return scan(all_, symbols, matched);
    const int first = symbols.ids[0];
    if (first >= 0 && first < static_cast<int>(byFirst_.size())) return scan(byFirst_[static_cast<std::size_t>(first)], symbols, matched);
    // Rows naming another negative id are in no bucket, yet match a window that shows that id.
    if (first < kNoSymbol) return scan(all_, symbols, matched);
    // No row names this symbol in first place, or the first probe shows nothing, so just the rows
    // with an open first entry can match.
    return scan(anyFirst_, symbols, matched);
}

// ---- counting search ----

SpinCalc WinSearch::SearchWinCalc(const SymbolWindow& window, std::span<const LinePath> lines) const {
    // The method is const and leaves the results of SearchWinSymbols alone, so windows can be
    // counted without disturbing the win on show. No cell lists or events are copied.
    SpinCalc calc;
    for (const LinePath& line : lines) {
        const int best = compiled_.FindWinRow(window, line);
        if (best < 0) continue;
        const PayLine& row = setup_.payTableFull[static_cast<std::size_t>(best)];
        calc.lineCoins = SaturatingAdd(calc.lineCoins, row.pay);
        calc.lineSpins = SaturatingAdd(calc.lineSpins, row.freeSpins);
        // A multiplier of 0 in a row stands for "none" and counts as 1, so it cannot turn the
        // product into 0.
        calc.linePayMult = SaturatingMul(calc.linePayMult, row.payMult == 0 ? 1 : row.payMult);
        calc.lineFreeSpinsMult = SaturatingMul(calc.lineFreeSpinsMult, row.freeSpinsMult == 0 ? 1 : row.freeSpinsMult);
        ++calc.linesCount;
    }
    // Scatter figures go into fields of their own and are not mixed into the line sums, so the
    // caller decides how to combine them.
    const ScatterRules& scatter = setup_.scatter;
    if (scatter.useScatter) {
        // The count alone is enough to find the row, so no list of cells is built as in
        // SearchWinSymbols.
        const int row = FindScatterRow(scatter, CountSymbol(window, scatter.scatter_id));
        if (row >= 0) {
            const ScatterPay& pay = scatter.scatterPayTable[static_cast<std::size_t>(row)];
            calc.scatterWin = true;
            calc.scatterCoins = pay.pay;
            calc.scatterSpins = pay.freeSpins;
            calc.scatterPayMult = pay.payMult == 0 ? 1 : pay.payMult;
            calc.scatterFreeSpinsMult = std::max(pay.freeSpinsMult, 1);
        }
    }
    return calc;
}

}  // namespace Spinwell
