#pragma once

#include <vector>

#include "slot/engine/row_event.h"

namespace Spinwell {

// Symbol id -1 in a pay row: any symbol.
inline constexpr int kAnySymbol = -1;

// What the wild expansion needs to know of the slot.
struct WildRules {
    int reelsCount = 5;
    bool useWild = false;
    int wild_id = -1;
    bool useWildInFirstPosition = false;
    std::vector<bool> wildSubstitute;  // per symbol id: the wild may stand for it

    // Ids outside the list are a setup fault; they are never substituted.
    bool IsSubstitutable(int id) const {
        return id >= 0 && static_cast<std::size_t>(id) < wildSubstitute.size() &&
               wildSubstitute[static_cast<std::size_t>(id)];
    }
};

// One row of the line pay table.
class PayLine {
public:
    static constexpr int kLineLength = 5;  // the largest number of reels

    std::vector<int> line;  // required symbol per reel, reel 1 first; -1 = any
    int pay = 0;
    int freeSpins = 0;
    bool showEvent = false;  // setup-view switch; play never reads it
    RowEvent LineEvent;
    int payMult = 1;
    int freeSpinsMult = 1;
    bool useWildInFirstPosition = false;

    PayLine();
    PayLine(std::vector<int> line, int pay, int freeSpins);

    // A row made from another: rebuilt line, same pays, multipliers and event, showEvent off.
    static PayLine CopyOf(const PayLine& other);

    void RebuildLine();
    void ClampLine(int workLength);
    bool IsEqual(const PayLine& other) const;
    static bool ContainEqualLine(const std::vector<PayLine>& list, const PayLine& pLine);

    std::vector<int> GetPositionsForWild(int wild_id, const WildRules& slot) const;
    // Takes the slot's first-position option, then lists the row's wild variants in counting order.
    std::vector<PayLine> GetWildLines(const WildRules& slot);
};

// One row of the scatter table.
struct ScatterPay {
    int scattersCount = 3;
    int pay = 0;
    int freeSpins = 0;
    int payMult = 1;
    int freeSpinsMult = 1;
    RowEvent WinEvent;
};

// Exchange record of the setup tools.
struct PayTable {
    int reelsCount = 5;
    std::vector<PayLine> payLines;
    void Rebuild();
};

// Walks every subset of a list of positions: one binary digit per position, the last changing fastest.
class ComboCounter {
public:
    explicit ComboCounter(std::vector<int> positions);

    bool Next();  // false when every subset has been visited
    const std::vector<int>& Combo() const { return combo_; }
    std::vector<int> SelectedPositions() const;  // positions whose digit is set
    int SelectedCount() const;

private:
    std::vector<int> positions_;
    std::vector<int> counterSizes_;
    std::vector<int> combo_;
};

enum class JackPotType { None = 0, Mini = 1, Maxi = 2, Mega = 3 };

// The full table: every row clamped to the reels, each followed by its wild variants when wilds are used.
// Rows of `payTable` are clamped in place, as the slot's own table is.
std::vector<PayLine> CreateFullPaytable(std::vector<PayLine>& payTable, const WildRules& slot);

}  // namespace Spinwell
