#pragma once

// The slot designer's statistics tools: symbol shares per reel, row chances and the pay table's
// payout figures, every stop combination as triples with the tools' own payout figure, and a
// sampled test with free spins. They write symbol ids into a probe window and run the counting
// search over it; they never touch what a player sees. The machine's true return, with every
// multiplier and fast, is in exact_return.h.
//
// Probe order: a reel stopped at strip position p shows strip[p + rows - 1] in its first (top) probe
// down to strip[p] in its last, the same window the live search reads (SymbolWindow::SetReelFromStrip);
// a triple lists strip[p], strip[p + 1], strip[p + 2], so the top probe takes its third id.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "slot/engine/machine.h"
#include "slot/engine/win_search.h"

namespace Spinwell {

using TextTable = std::vector<std::vector<std::string>>;  // row-major

// One stop position of a reel with three rows: the ids at p, p + 1 and p + 2, wrapping.
struct Triple {
    std::array<int, 3> ordering{};
    std::string ToString() const;  // the ids joined by ", "
};

std::vector<Triple> CreateTriples(const std::vector<int>& strip);

// Odometer over the reels: one digit per reel, the last changing fastest.
class ComboCounterT {
public:
    explicit ComboCounterT(std::vector<int> counterSizes);
    bool Next();  // false once every combination has been visited
    const std::vector<int>& Combo() const { return combo_; }

private:
    std::vector<int> counterSizes_;
    std::vector<int> combo_;
};

class SlotStatistics;

// A pay row's chance on the machine: the product over the reels of the share of its entry on that
// reel (-1 counts 1); 0 without a slot, without reels, or with more reels than entries.
float GetProbability(const PayLine& row, const SlotStatistics* slot);
float GetPayOutProb(const PayLine& row, const SlotStatistics* slot);  // chance x 100 x pay
// "any" for -1, the symbol's picture name, or "failed" when the symbol or its name is missing.
std::vector<std::string> Names(const PayLine& row, const std::vector<MachineSymbol>& icons, int length);

class SlotStatistics {
public:
    // More combinations than this are not listed (each takes a list of triples); the exact return
    // and the tools' payout figure need no list.
    static constexpr std::uint64_t kMaxListedCombos = std::uint64_t{1} << 22;

    explicit SlotStatistics(SlotMachineData machine);

    const SlotMachineData& Machine() const { return machine_; }
    int LinesCount() const { return static_cast<int>(machine_.lines.size()); }

    // Reels.
    void CreateTriples();  // every reel's triples
    const std::vector<std::vector<Triple>>& Triples() const { return triples_; }
    Triple GetRandomTriple(int reel) const;
    std::vector<float> GetReelSymbHitPropabilities(int reel) const;

    // The timed tools.
    bool CreatTripleCombos();  // false when a reel has no triples or there are too many combinations
    void TestWin();
    void CalcWin();
    const std::vector<std::vector<Triple>>& TripleCombos() const { return tripleCombos_; }

    // One combination through the counting search.
    void CalcWin(const std::vector<Triple>& combination, int lines, std::int64_t& lineFreeSpins,
                 std::int64_t& linePay, std::int64_t& linePayMultiplier, std::int64_t& scatterFreeSpins,
                 std::int64_t& scatterPay, std::int64_t& scatterPayMultiplier);
    void SetTriples(const std::vector<Triple>& combination);
    const SymbolWindow& Probes() const { return window_; }

    static void Measure(const std::string& message, const std::function<void()>& action);
    static std::string ElapsedText(std::chrono::nanoseconds elapsed);  // "hh:mm:ss.cc", hundredths truncated

    TextTable CreatePropabilityTable() const;
    TextTable CreatePayTable(float& sumPayOut, float& sumPayoutFreeSpins);
    std::vector<std::string> GetIconNames(bool addAny) const;

    void RebuildLines();
    std::string PaytableToJsonString() const;
    void SetPayTableFromJson();
    static void SetRow(TextTable& table, const std::vector<std::string>& row, int beginColumn, int rowNumber);

    double linebet = 0.004;
    std::string payTableJsonString;

    // What the last runs found.
    struct CalcResult {
        std::uint64_t calcs = 0;
        std::uint64_t wins = 0;
        double payoutPercent = 0;
    };
    struct TestResult {
        int calcs = 0;
        double payout = 0;
        double sumBets = 0;
        int wins = 0;
        float payoutPercent = 0;
    };
    const CalcResult& LastCalc() const { return lastCalc_; }
    const TestResult& LastTest() const { return lastTest_; }

private:
    void InitCalc();
    std::vector<Triple> RandomCombination() const;

    SlotMachineData machine_;
    std::vector<std::vector<Triple>> triples_;
    std::vector<std::vector<Triple>> tripleCombos_;
    WinSearch search_;
    std::vector<PayLine> payTableFull_;
    SymbolWindow window_;
    SpinCalc lastSpin_;
    CalcResult lastCalc_;
    TestResult lastTest_;
};

}  // namespace Spinwell
