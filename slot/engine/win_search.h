#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "slot/engine/pay_table.h"

namespace Spinwell {

// A probe with no symbol under it (an empty probe slot, or nothing hit). Matches no symbol id.
inline constexpr int kNoSymbol = -1;

// A place in the reel window: the reel (from 0, left to right) and the probe of that reel (from 0).
struct SymbolCell {
    int reel = 0;
    int row = 0;
    bool operator==(const SymbolCell&) const = default;
};

// The symbol ids the reels show, one per probe. Reels may have different probe counts.
// Plain data, cheap to refill: the statistics tools reuse one window over millions of stops.
class SymbolWindow {
public:
    SymbolWindow() = default;
    explicit SymbolWindow(const std::vector<int>& rowsPerReel);
    static SymbolWindow Uniform(int reels, int rows);

    int ReelsCount() const { return start_.empty() ? 0 : static_cast<int>(start_.size()) - 1; }
    int RowsCount(int reel) const;
    int At(int reel, int row) const;  // kNoSymbol outside the window
    int At(SymbolCell cell) const { return At(cell.reel, cell.row); }
    void Set(int reel, int row, int id);  // ignored outside the window
    void Clear();

    // A reel stopped at `stop` of its strip: its first probe (the top row) shows
    // strip[(stop + rows - 1) mod length], its last probe strip[stop].
    void SetReelFromStrip(int reel, const std::vector<int>& strip, int stop);

private:
    std::vector<int> ids_;
    std::vector<int> start_;  // first cell of each reel, plus the end
};

// One pay line: the probe it reads on each reel, reel 1 first; -1 where the line skips a reel.
struct LinePath {
    std::vector<int> rows;

    LinePath() = default;
    explicit LinePath(std::vector<int> r) : rows(std::move(r)) {}
    int Length() const { return static_cast<int>(rows.size()); }
};

// One found win: the cells of the symbols that formed it and the row's pays and event.
class WinData {
public:
    WinData() = default;
    WinData(std::vector<SymbolCell> symbols, int freeSpins, int pay, int payMult, int freeSpinsMult,
            RowEvent winEvent);

    const std::vector<SymbolCell>& Symbols() const { return symbols_; }
    int FreeSpins() const { return freeSpins_; }
    int Pay() const { return pay_; }
    int PayMult() const { return payMult_; }
    int FreeSpinsMult() const { return freeSpinsMult_; }
    const RowEvent& WinEvent() const { return winEvent_; }

    std::string ToString() const;

private:
    std::vector<SymbolCell> symbols_;
    int freeSpins_ = 0;
    int pay_ = 0;
    int payMult_ = 1;
    int freeSpinsMult_ = 1;
    RowEvent winEvent_;
};

// The counting twin of WinData: how many symbols matched, without their places.
struct WinDataCalc {
    int symbols = 0;
    int freeSpins = 0;
    int pay = 0;
    int payMult = 1;
    std::string ToString() const;
};

// Line search over one window.
bool PayLineMatches(const PayLine& row, const SymbolWindow& window, const LinePath& line);
std::optional<WinData> GetPayLineWin(const PayLine& row, const SymbolWindow& window, const LinePath& line);
std::optional<WinDataCalc> GetPayLineWinCalc(const PayLine& row, const SymbolWindow& window,
                                             const LinePath& line);
// Index of the row the line wins with, or -1. The first match holds until a later one pays more or,
// failing that, gives more free spins; equal rows keep the earlier one.
int FindWinRow(std::span<const PayLine> table, const SymbolWindow& window, const LinePath& line);
std::optional<WinData> FindWin(std::span<const PayLine> table, const SymbolWindow& window,
                               const LinePath& line);
std::optional<WinDataCalc> FindWinCalc(std::span<const PayLine> table, const SymbolWindow& window,
                                       const LinePath& line);

struct ScatterRules {
    bool useScatter = false;
    int scatter_id = -1;
    std::vector<ScatterPay> scatterPayTable;
};

// Index of the scatter row that pays `count` scatters (the last matching row), or -1.
int FindScatterRow(const ScatterRules& rules, int count);
// Cells showing `id`, reels in order, probes in order.
std::vector<SymbolCell> SymbolCells(const SymbolWindow& window, int id);
int CountSymbol(const SymbolWindow& window, int id);

struct JackpotRules {
    int jp_symbol_id = -1;  // -1: the symbol shown most often
    bool useMiniJacPot = false;
    bool useMaxiJacPot = false;
    bool useMegaJacPot = false;
    int miniJackPotCount = 7;
    int maxiJackPotCount = 9;
    int megaJackPotCount = 10;
};

// The jackpot the window shows; its symbols go to `jackPotWinSymbols` when one falls.
JackPotType GetJackPotWin(const JackpotRules& rules, const SymbolWindow& window,
                          std::vector<SymbolCell>* jackPotWinSymbols = nullptr);

// A full table laid out for the search: rows packed together and, per symbol on the first reel,
// the rows that can match it, in table order (so the tie-break sees the same sequence).
class CompiledPayTable {
public:
    CompiledPayTable() = default;
    explicit CompiledPayTable(std::span<const PayLine> table);

    // Same answer as FindWinRow over the table it was made from.
    int FindWinRow(const SymbolWindow& window, const LinePath& line, int* matched = nullptr) const;
    std::size_t size() const { return rows_.size(); }

private:
    struct Row {
        std::array<int, PayLine::kLineLength> line{};
        int entries = 0;  // the row's own length (a row shorter than the line never matches)
        int pay = 0;
        int freeSpins = 0;
    };
    int scan(const std::vector<int>& candidates, const struct LineSymbols& symbols, int* matched) const;

    std::vector<Row> rows_;
    std::vector<std::vector<int>> byFirst_;  // index: first-reel symbol id
    std::vector<int> anyFirst_;              // rows that take any symbol on the first reel
    std::vector<int> all_;                   // every row, for ids the index does not cover
    bool indexed_ = false;
};

// Everything the search reads of the slot, copied once when the slot starts.
struct WinSearchSetup {
    std::vector<PayLine> payTableFull;
    ScatterRules scatter;
    JackpotRules jackpot;
};

// Totals of the counting search.
struct SpinCalc {
    std::int64_t lineCoins = 0;
    std::int64_t lineSpins = 0;
    std::int64_t linePayMult = 1;  // product over winning lines, 0 counted as 1
    std::int64_t scatterCoins = 0;
    std::int64_t scatterSpins = 0;
    std::int64_t scatterPayMult = 1;  // 0 counted as 1; 1 without a scatter win
    std::int64_t lineFreeSpinsMult = 1;     // product over winning lines, 0 counted as 1
    std::int64_t scatterFreeSpinsMult = 1;  // below 1 counted as 1; 1 without a scatter win
    int linesCount = 0;
    bool scatterWin = false;
};

// The search side of the win controller over plain windows: lines, scatters, jackpots and totals.
class WinSearch {
public:
    WinSearch() = default;
    explicit WinSearch(WinSearchSetup setup) { InitCalc(std::move(setup)); }

    void InitCalc(WinSearchSetup setup);
    const WinSearchSetup& Setup() const { return setup_; }

    // Searches `lines` (the selected lines, in line order) and then the scatters.
    // Results are the same as the free functions' over the setup's full table.
    void SearchWinSymbols(const SymbolWindow& window, std::span<const LinePath> lines);
    bool HasAnyWinn(bool& hasLineWin, bool& hasScatterWin, JackPotType& jackPotType);
    bool HasScatterWin() const { return setup_.scatter.useScatter && scatterWin_.has_value(); }
    JackPotType GetJackPotWin();
    void ResetLineWinning();

    // One result per searched line, in the order given to the search.
    const std::vector<std::optional<WinData>>& LineWins() const { return lineWins_; }
    const std::optional<WinData>& ScatterWin() const { return scatterWin_; }
    const std::vector<SymbolCell>& ScatterWinSymbols() const { return scatterWinSymbols_; }
    const std::vector<SymbolCell>& JackPotWinSymbols() const { return jackPotWinSymbols_; }

    std::int64_t GetWinCoins() const;
    std::int64_t GetWinSpins() const;
    std::int64_t GetPayMultiplier() const;
    std::int64_t GetFreeSpinsMultiplier() const;
    int GetWinLinesCount() const;

    void StartLineEvents(RowEventTarget* target) const;

    // The counting search of the statistics tools over one window: no cells, no allocation,
    // nothing stored.
    SpinCalc SearchWinCalc(const SymbolWindow& window, std::span<const LinePath> lines) const;

private:
    WinSearchSetup setup_;
    CompiledPayTable compiled_;
    SymbolWindow window_;
    std::vector<std::optional<WinData>> lineWins_;
    std::optional<WinData> scatterWin_;
    std::vector<SymbolCell> scatterWinSymbols_;
    std::vector<SymbolCell> jackPotWinSymbols_;
};

}  // namespace Spinwell
