/*
 * Computes payout figures for a slot machine in three ways: from symbol shares per pay row, from a
 * list of every stop combination, and from a random sample of spins. The constructor cuts each
 * reel strip into triples, and the list and the sample are both built from these. A combination is
 * written into the shared probe window and searched, and the result lands in lastSpin_. CalcWin()
 * works on the list left by CreatTripleCombos, so that has to run first; TestWin draws from the
 * list if there is one and straight from the reels if not. InitCalc must precede the searches so
 * that they use the current pay table.
 */
#include "slot/engine/statistics.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/text/format.h"
#include "slot/engine/coin_math.h"
#include "slot/engine/table_json.h"

namespace Spinwell {

namespace {

constexpr int kTripleRows = 3;
constexpr int kTestSpins = 10000;

// The invariant culture keeps the decimal separator the same whatever the user's locale is.
std::string Text(float value) { return engine::toString(value, {}, engine::Culture::invariant()); }
std::string Text(double value) { return engine::toString(value, {}, engine::Culture::invariant()); }

}  // namespace

std::string Triple::ToString() const {
    return std::to_string(ordering[0]) + ", " + std::to_string(ordering[1]) + ", " + std::to_string(ordering[2]);
}

std::vector<Triple> CreateTriples(const std::vector<int>& strip) {
    std::vector<Triple> triples;
    const std::size_t n = strip.size();
    for (std::size_t p = 0; p < n; ++p) {
        // The modulo closes the strip into a ring: {4, 7, 9} gives 4,7,9, then 7,9,4, then 9,4,7.
        // There is one triple per stop, duplicates included, so a uniform pick from the list is a
        // uniform pick of a stop. An empty strip gives no triples.
        triples.push_back(Triple{{strip[p], strip[(p + 1) % n], strip[(p + 2) % n]}});
    }
    return triples;
}

ComboCounterT::ComboCounterT(std::vector<int> counterSizes)
    : counterSizes_(std::move(counterSizes)), combo_(counterSizes_.size(), 0) {}

bool ComboCounterT::Next() {
    // Looks from the right for a digit that can still grow, raises it and zeroes those after it.
    // Sizes {2, 3} run 00, 01, 02, 10, 11, 12, and then the call returns false and leaves 12 in
    // place. The counter starts on a valid combination, so callers must use Combo() once before
    // the first Next().
    for (std::size_t i = combo_.size(); i-- > 0;) {
        if (combo_[i] < counterSizes_[i] - 1) {
            ++combo_[i];
            std::fill(combo_.begin() + static_cast<std::ptrdiff_t>(i) + 1, combo_.end(), 0);
            return true;
        }
    }
    return false;
}

float GetProbability(const PayLine& row, const SlotStatistics* slot) {
    if (slot == nullptr || row.line.empty()) return 0;
    const int reels = slot->Machine().ReelsCount();
    if (reels == 0 || reels > static_cast<int>(row.line.size())) return 0;
    float chance = 1;
    for (int r = 0; r < reels; ++r) {
        const int id = row.line[static_cast<std::size_t>(r)];
        if (id == kAnySymbol) continue;
        const auto shares = slot->GetReelSymbHitPropabilities(r);
        // An id outside the symbol list counts as share 0, which makes the whole row impossible
        // instead of reading past the vector.
        chance *= id >= 0 && static_cast<std::size_t>(id) < shares.size() ? shares[static_cast<std::size_t>(id)] : 0.0f;
    }
    return chance;
}

float GetPayOutProb(const PayLine& row, const SlotStatistics* slot) {
    // The result is a percentage of a one-coin bet: shares 0.1 and 0.2 with pay 50 give 0.02 x 100
    // x 50 = 100.
    return GetProbability(row, slot) * 100.0f * static_cast<float>(row.pay);
}

std::vector<std::string> Names(const PayLine& row, const std::vector<MachineSymbol>& icons, int length) {
    std::vector<std::string> names;
    for (int i = 0; i < length && i < static_cast<int>(row.line.size()); ++i) {
        const int id = row.line[static_cast<std::size_t>(i)];
        if (id == kAnySymbol) {
            names.emplace_back("any");
        } else if (id >= 0 && static_cast<std::size_t>(id) < icons.size() && !icons[static_cast<std::size_t>(id)].name.empty()) {
            names.push_back(icons[static_cast<std::size_t>(id)].name);
        } else {
            names.emplace_back("failed");
        }
    }
    return names;
}

SlotStatistics::SlotStatistics(SlotMachineData machine) : machine_(std::move(machine)) {
    linebet = machine_.linebet;
    window_ = SymbolWindow::Uniform(machine_.ReelsCount(), machine_.rows);
    // Triples are a copy of the strips, not a view, so they must be rebuilt if machine_.reels ever
    // changes.
    CreateTriples();
}

void SlotStatistics::CreateTriples() {
    triples_.clear();
    for (const auto& strip : machine_.reels) triples_.push_back(Spinwell::CreateTriples(strip));
}

Triple SlotStatistics::GetRandomTriple(int reel) const {
    const auto& list = triples_.at(static_cast<std::size_t>(reel));
    // Both at() calls throw for a bad reel number or a reel without triples; TestWin rules out
    // empty reels before it samples.
    return list.at(static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(list.size()))));
}

std::vector<float> SlotStatistics::GetReelSymbHitPropabilities(int reel) const {
    std::vector<float> shares;
    if (reel < 0 || reel >= machine_.ReelsCount()) return shares;
    const auto& strip = machine_.reels[static_cast<std::size_t>(reel)];
    for (int id = 0; id < machine_.SymbolsCount(); ++id) {
        const auto count = std::count(strip.begin(), strip.end(), id);
        // Shares are indexed by symbol id: a strip of 20 stops with symbol 3 on four of them gives
        // 0.2 at index 3. An empty strip still yields one zero per symbol.
        shares.push_back(strip.empty() ? 0.0f : static_cast<float>(count) / static_cast<float>(strip.size()));
    }
    return shares;
}

void SlotStatistics::Measure(const std::string& message, const std::function<void()>& action) {
    if (!action) return;
    const auto begin = std::chrono::steady_clock::now();
    action();
    engine::Log::info(message + "- elapsed time: " + ElapsedText(std::chrono::steady_clock::now() - begin));
}

std::string SlotStatistics::ElapsedText(std::chrono::nanoseconds elapsed) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    // 3723456 ms becomes 01:02:03.45. Hours have no modulo, so long runs simply count on past 24.
    return engine::formatInvariant("{0:00}:{1:00}:{2:00}.{3:00}", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60,
                                   ms % 1000 / 10);
}

// The return statements inside the lambda leave only the timed action, so the elapsed time is
// logged on failure too, and made stays false. On failure the list from an earlier successful call
// is kept.
bool SlotStatistics::CreatTripleCombos() {
    bool made = false;
    Measure("triples time", [&] {
        if (machine_.rows != kTripleRows) {
            engine::Log::error("the statistics tools read three rows per reel; this machine has " +
                               std::to_string(machine_.rows));
            return;
        }
        std::vector<int> sizes;
        std::uint64_t count = 1;
        for (const auto& reel : triples_) {
            if (reel.empty()) return;  // a reel without triples stops the step
            sizes.push_back(static_cast<int>(reel.size()));
            // Multiplying stops once the limit is passed, which keeps the product from overflowing
            // on machines with many reels. With 32 stops per reel, four reels give 1048576
            // combinations and are listed; a fifth gives 33554432, over the limit of 4194304. The
            // logged count is therefore the product up to the reel that crossed the limit.
            count = count > kMaxListedCombos ? count : count * reel.size();
        }
        if (sizes.empty()) return;
        if (count > kMaxListedCombos) {
            engine::Log::error("tripleCombos: " + std::to_string(count) + " combinations are too many to list (at most " +
                               std::to_string(kMaxListedCombos) + ")");
            return;
        }
        std::vector<std::vector<Triple>> combos;
        combos.reserve(static_cast<std::size_t>(count));
        ComboCounterT counter(sizes);
        // A do-while is needed because the counter already stands on the all-zero combination,
        // which while (counter.Next()) would skip.
        do {
            std::vector<Triple> combo;
            combo.reserve(sizes.size());
            for (std::size_t r = 0; r < sizes.size(); ++r) combo.push_back(triples_[r][static_cast<std::size_t>(counter.Combo()[r])]);
            combos.push_back(std::move(combo));
        } while (counter.Next());
        engine::Log::info(std::to_string(combos.size()));
        tripleCombos_ = std::move(combos);
        engine::Log::info("tripleCombos.Count " + std::to_string(tripleCombos_.size()));
        made = true;
    });
    return made;
}

void SlotStatistics::InitCalc() {
    // The setup is taken afresh on each run, so pay table edits made since the last run take
    // effect. CalcWin for a single combination does not do this itself; running it per combination
    // would repeat the same work.
    const WinSearchSetup setup = machine_.SearchSetup();
    payTableFull_ = setup.payTableFull;
    search_.InitCalc(setup);
}

void SlotStatistics::SetTriples(const std::vector<Triple>& combination) {
    const int reels = std::min(window_.ReelsCount(), static_cast<int>(combination.size()));
    for (int r = 0; r < reels; ++r) {
        const auto& ids = combination[static_cast<std::size_t>(r)].ordering;
        // Triple {4, 7, 9} fills rows 0, 1 and 2 with 9, 7 and 4. Reels or rows beyond the
        // combination keep the ids of the previous call, so pass one triple for every reel.
        for (int j = 0; j < kTripleRows && j < window_.RowsCount(r); ++j) window_.Set(r, j, ids[static_cast<std::size_t>(2 - j)]);
    }
}

void SlotStatistics::CalcWin(const std::vector<Triple>& combination, int /*lines*/, std::int64_t& lineFreeSpins,
                             std::int64_t& linePay, std::int64_t& linePayMultiplier, std::int64_t& scatterFreeSpins,
                             std::int64_t& scatterPay, std::int64_t& scatterPayMultiplier) {
    // The window must be filled before the search reads it. The line count argument is unused,
    // since the search is given machine_.lines directly.
    SetTriples(combination);
    lastSpin_ = search_.SearchWinCalc(window_, machine_.lines);
    lineFreeSpins = lastSpin_.lineSpins;
    linePay = lastSpin_.lineCoins;
    linePayMultiplier = lastSpin_.linePayMult;
    scatterFreeSpins = lastSpin_.scatterSpins;
    scatterPay = lastSpin_.scatterCoins;
    scatterPayMultiplier = lastSpin_.scatterPayMult;
}

void SlotStatistics::CalcWin() {
    Measure("calc time", [&] {
        const int lines = LinesCount();
        InitCalc();
        engine::Log::info("lines count: " + std::to_string(lines));
        const auto n = static_cast<std::uint64_t>(tripleCombos_.size());
        double sum = 0;
        std::uint64_t wins = 0;
        for (const auto& combo : tripleCombos_) {
            std::int64_t ls = 0, lc = 0, lm = 1, ss = 0, sc = 0, sm = 1;
            CalcWin(combo, lines, ls, lc, lm, ss, sc, sm);
            // Saturating products clamp at the integer limit instead of wrapping to a negative
            // pay. Line coins 20 with multipliers 2 and 3 give 120.
            const std::int64_t pay = SaturatingMul(SaturatingMul(lc, lm), sm);
            if (pay > 0 || sc > 0 || ls >= 1) ++wins;
            // No lines means no line term (the division would have no meaning).
            if (lines > 0) sum += static_cast<double>(pay) / (static_cast<double>(n) * lines);
            // Scatter pay already counts whole bets, so it is not divided by the lines; 5 scatter
            // coins with n = 1000 add 0.005.
            sum += static_cast<double>(sc) / static_cast<double>(n);
        }
        lastCalc_ = CalcResult{n, wins, n == 0 ? 0.0 : sum * 100};
        engine::Log::info("calcs: " + std::to_string(n) + " ; wins: " + std::to_string(wins) +
                          " ;payout %: " + Text(lastCalc_.payoutPercent));
    });
}

std::vector<Triple> SlotStatistics::RandomCombination() const {
    if (!tripleCombos_.empty()) {
        // Sizes are bounded by kMaxListedCombos, far below the int range.
        return tripleCombos_[static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(tripleCombos_.size())))];
    }
    // Without a list, one uniform triple per reel draws the same uniform combination.
    std::vector<Triple> combo;
    for (int r = 0; r < static_cast<int>(triples_.size()); ++r) combo.push_back(GetRandomTriple(r));
    return combo;
}

void SlotStatistics::TestWin() {
    Measure("test time", [&] {
        // Triples hold exactly three ids, and GetRandomTriple would throw on an empty reel, so
        // both cases are refused before any spin. The previous lastTest_ then stays as it was.
        if (machine_.rows != kTripleRows || std::any_of(triples_.begin(), triples_.end(), [](const auto& t) { return t.empty(); })) {
            engine::Log::error("the sampled test needs three rows and every reel's triples");
            return;
        }
        InitCalc();
        const int lines = LinesCount();
        const double totalBet = linebet * lines;
        engine::Log::info("totalBet: " + Text(totalBet));
        TestResult result;
        std::int64_t freeSpins = 0;
        for (int i = 0; i < kTestSpins; ++i) {
            const auto combo = RandomCombination();
            // The balance is used before this spin's own award is added below, so free spins apply
            // from the next spin on. If the first spin wins 2, spins two and three add no bet and
            // spin four pays again, unless more were won meanwhile.
            if (freeSpins >= 1) {
                --freeSpins;
            } else {
                result.sumBets += totalBet;
            }
            std::int64_t ls = 0, lc = 0, lm = 1, ss = 0, sc = 0, sm = 1;
            CalcWin(combo, lines, ls, lc, lm, ss, sc, sm);
            // Line coins are worth one line bet each, scatter coins one total bet each. At linebet
            // 0.004 on 20 lines the total bet is 0.08, so 50 line coins and 2 scatter coins pay
            // 0.2 + 0.16 = 0.36.
            result.payout += linebet * static_cast<double>(lc) + totalBet * static_cast<double>(sc);
            if (lc > 0 || sc > 0 || ls >= 1) ++result.wins;
            freeSpins = SaturatingAdd(freeSpins, ls);
            ++result.calcs;
        }
        // With a zero line bet or no lines nothing was staked, and the figure stays 0 instead of
        // dividing by zero.
        result.payoutPercent = result.sumBets > 0
                                   ? static_cast<float>(result.payout) / static_cast<float>(result.sumBets) * 100.0f
                                   : 0.0f;
        lastTest_ = result;
        engine::Log::info("calcs: " + std::to_string(result.calcs) + " ;payout: " + Text(result.payout) +
                          " ; sumBets: " + Text(result.sumBets) + "; wins: " + std::to_string(result.wins) +
                          " ;pOUt,%" + Text(result.payoutPercent));
    });
}

std::vector<std::string> SlotStatistics::GetIconNames(bool addAny) const {
    std::vector<std::string> names;
    if (machine_.symbols.empty()) return names;
    // With the extra entry in front, a symbol's index in the list is its id + 1; without it, index
    // and id are equal. Unnamed symbols appear as their number, so no position is dropped.
    if (addAny) names.emplace_back("any");
    for (int id = 0; id < machine_.SymbolsCount(); ++id) {
        const auto& name = machine_.symbols[static_cast<std::size_t>(id)].name;
        names.push_back(name.empty() ? std::to_string(id) : name);
    }
    return names;
}

void SlotStatistics::SetRow(TextTable& table, const std::vector<std::string>& row, int beginColumn, int rowNumber) {
    if (rowNumber < 0 || rowNumber >= static_cast<int>(table.size()) || beginColumn < 0) return;
    auto& cells = table[static_cast<std::size_t>(rowNumber)];
    for (std::size_t i = 0; i < row.size(); ++i) {
        const std::size_t column = static_cast<std::size_t>(beginColumn) + i;
        // The table is never resized: cells past its right edge are dropped, and a row number or
        // start column out of range leaves it untouched.
        if (column >= cells.size()) break;
        cells[column] = row[i];
    }
}

TextTable SlotStatistics::CreatePropabilityTable() const {
    const auto names = GetIconNames(false);
    const int reels = machine_.ReelsCount();
    // The extra row and column hold the headings, which is why reel r below reads the shares of
    // index r - 1.
    TextTable table(static_cast<std::size_t>(reels) + 1, std::vector<std::string>(names.size() + 1));
    std::vector<std::string> head{"reel / icon"};
    head.insert(head.end(), names.begin(), names.end());
    SetRow(table, head, 0, 0);
    for (int r = 1; r <= reels; ++r) {
        std::vector<std::string> row{"reel #" + std::to_string(r)};
        for (float share : GetReelSymbHitPropabilities(r - 1)) row.push_back(Text(share));
        SetRow(table, row, 0, r);
    }
    return table;
}

TextTable SlotStatistics::CreatePayTable(float& sumPayOut, float& sumPayoutFreeSpins) {
    sumPayOut = 0;
    // Expanded again from the machine's own table, so edits show up without InitCalc. freeSpinRows
    // below points into this vector, so it must not be changed until the last loop is done.
    payTableFull_ = CreateFullPaytable(machine_.payTable, machine_.Wild());
    const int reels = machine_.ReelsCount();
    TextTable table(payTableFull_.size() + 1, std::vector<std::string>(static_cast<std::size_t>(reels) + 3));
    std::vector<std::string> head{"PayLine / reel"};
    for (int r = 1; r <= reels; ++r) head.push_back("reel #" + std::to_string(r));
    head.emplace_back("Payout");
    head.emplace_back("Payout, %");
    SetRow(table, head, 0, 0);
    std::vector<const PayLine*> freeSpinRows;
    for (std::size_t i = 0; i < payTableFull_.size(); ++i) {
        const PayLine& row = payTableFull_[i];
        std::vector<std::string> cells{"Payline #" + std::to_string(i + 1)};
        auto names = Names(row, machine_.symbols, reels);
        // Names stops at the end of a short line; padding to the reel count keeps the two payout
        // cells under their headings.
        names.resize(static_cast<std::size_t>(reels));
        cells.insert(cells.end(), names.begin(), names.end());
        cells.push_back(std::to_string(row.pay));
        const float payout = GetPayOutProb(row, this);
        cells.push_back(engine::toString(payout, "F6", engine::Culture::invariant()));
        sumPayOut += payout;
        if (row.freeSpins >= 1) freeSpinRows.push_back(&row);
        SetRow(table, cells, 0, static_cast<int>(i) + 1);
    }
    engine::Log::info("sum (without free spins) % = " + Text(sumPayOut));
    sumPayoutFreeSpins = sumPayOut;
    for (const PayLine* row : freeSpinRows) {
        // This needs the finished sum, hence the second loop. Each free spin is valued at the base
        // payout: with a sum of 90, a row of chance 0.01 and 10 free spins adds 90 x 0.01 x 10 =
        // 9. Free spins won during free spins are not counted.
        sumPayoutFreeSpins += sumPayOut * GetProbability(*row, this) * static_cast<float>(row->freeSpins);
    }
    engine::Log::info("sum (with free spins) % = " + Text(sumPayoutFreeSpins));
    return table;
}

void SlotStatistics::RebuildLines() {
    const auto reels = static_cast<std::size_t>(machine_.ReelsCount());
    // Short rows are filled up with "any" entries, which leave their chance unchanged; entries
    // beyond the reel count are cut off and lost.
    for (PayLine& row : machine_.payTable) row.line.resize(reels, kAnySymbol);
}

std::string SlotStatistics::PaytableToJsonString() const { return Spinwell::PaytableToJsonString(machine_.payTable); }

void SlotStatistics::SetPayTableFromJson() {
    // Works on machine_.payTable itself. Figures and lists from earlier runs are not refreshed
    // until their tools are run again.
    Spinwell::SetPayTableFromJson(machine_.payTable, payTableJsonString, machine_.SymbolsCount());
}

}  // namespace Spinwell
