/*
 * Expands a slot's line pay table into the full list of winning rows, wild variants included.
 * CreateFullPaytable clamps each row to the reels in use, asks GetWildLines for its variants and
 * appends them right after the row. GetWildLines takes the replaceable positions from
 * GetPositionsForWild and lets a ComboCounter walk their combinations. RebuildLine brings a row to
 * kLineLength entries, so rows can be compared entry by entry and written by reel index.
 */
#include "slot/engine/pay_table.h"

#include <algorithm>

namespace Spinwell {

PayLine::PayLine() : line(kLineLength, kAnySymbol) {}

PayLine::PayLine(std::vector<int> lineIds, int payCoins, int spins)
    : line(std::move(lineIds)), pay(payCoins), freeSpins(spins) {
    RebuildLine();
}

PayLine PayLine::CopyOf(const PayLine& other) {
    PayLine copy;
    copy.line = other.line;
    copy.RebuildLine();
    copy.pay = other.pay;
    copy.freeSpins = other.freeSpins;
    copy.payMult = other.payMult;
    copy.freeSpinsMult = other.freeSpinsMult;
    copy.LineEvent = other.LineEvent;
    copy.showEvent = false;
    return copy;
}

// Pads a short row with kAnySymbol and cuts a long one: {3,3,3} becomes {3,3,3,-1,-1}.
void PayLine::RebuildLine() {
    std::vector<int> rebuilt(kLineLength, kAnySymbol);
    const std::size_t n = std::min(line.size(), rebuilt.size());
    std::copy_n(line.begin(), n, rebuilt.begin());
    line = std::move(rebuilt);
}

void PayLine::ClampLine(int workLength) {
    RebuildLine();
    // With workLength 3, entries 3 and 4 become "any"; a negative length counts as 0 and clears
    // the whole row.
    for (int i = std::max(workLength, 0); i < kLineLength; ++i) line[static_cast<std::size_t>(i)] = kAnySymbol;
}

bool PayLine::IsEqual(const PayLine& other) const { return line == other.line; }

bool PayLine::ContainEqualLine(const std::vector<PayLine>& list, const PayLine& pLine) {
    return std::any_of(list.begin(), list.end(), [&](const PayLine& row) { return row.IsEqual(pLine); });
}

std::vector<int> PayLine::GetPositionsForWild(int wild_id, const WildRules& slot) const {
    std::vector<int> positions;
    bool firstSkipped = false;
    const int limit = std::min<int>(slot.reelsCount, static_cast<int>(line.size()));
    for (int i = 0; i < limit; ++i) {
        const int id = line[static_cast<std::size_t>(i)];
        if (id == kAnySymbol || id == wild_id) continue;
        // The first specific symbol of the row stays unless the wild may open the line.
        if (!useWildInFirstPosition && !firstSkipped) {
            firstSkipped = true;
            continue;
        }
        if (slot.IsSubstitutable(id)) positions.push_back(i);
    }
    return positions;
}

// Stores the slot's option first, because GetPositionsForWild reads the member and not the slot.
// For {3,3,3,-1,-1} with wild 0, symbol 3 substitutable and the first position barred, the
// positions are {1,2} and the variants {3,3,0}, {3,0,3} and {3,0,0}, each followed by two -1.
std::vector<PayLine> PayLine::GetWildLines(const WildRules& slot) {
    useWildInFirstPosition = slot.useWildInFirstPosition;
    std::vector<PayLine> variants;
    const std::vector<int> positions = GetPositionsForWild(slot.wild_id, slot);
    // Every variant keeps at least one symbol of the row.
    const int maxWilds = static_cast<int>(positions.size()) - (useWildInFirstPosition ? 1 : 0);
    if (maxWilds < 1) return variants;

    ComboCounter counter(positions);
    while (counter.Next()) {
        const int count = counter.SelectedCount();
        // When the wild may open the line, this drops the combination that would replace every
        // listed position.
        if (count < 1 || count > maxWilds) continue;
        PayLine variant = CopyOf(*this);
        for (int position : counter.SelectedPositions()) variant.line[static_cast<std::size_t>(position)] = slot.wild_id;
        if (variant.IsEqual(*this) || ContainEqualLine(variants, variant)) continue;
        variants.push_back(std::move(variant));
    }
    return variants;
}

void PayTable::Rebuild() {
    for (PayLine& row : payLines) row.RebuildLine();
}

ComboCounter::ComboCounter(std::vector<int> positions)
    : positions_(std::move(positions)), counterSizes_(positions_.size(), 1), combo_(positions_.size(), 0) {}

// Counts up like a binary number: two positions give 01, 10, 11, then false. The all-zero start is
// never handed out.
bool ComboCounter::Next() {
    for (std::size_t i = combo_.size(); i-- > 0;) {
        if (combo_[i] < counterSizes_[i]) {
            ++combo_[i];
            // Digits after the raised one restart at 0, as in a carry.
            std::fill(combo_.begin() + static_cast<std::ptrdiff_t>(i) + 1, combo_.end(), 0);
            return true;
        }
    }
    return false;
}

std::vector<int> ComboCounter::SelectedPositions() const {
    std::vector<int> selected;
    for (std::size_t i = 0; i < combo_.size(); ++i) {
        if (combo_[i] != 0) selected.push_back(positions_[i]);
    }
    return selected;
}

int ComboCounter::SelectedCount() const {
    return static_cast<int>(std::count_if(combo_.begin(), combo_.end(), [](int d) { return d != 0; }));
}

std::vector<PayLine> CreateFullPaytable(std::vector<PayLine>& payTable, const WildRules& slot) {
    std::vector<PayLine> full;
    for (PayLine& row : payTable) {
        row.ClampLine(slot.reelsCount);
        std::vector<PayLine> variants;
        if (slot.useWild) variants = row.GetWildLines(slot);
        full.push_back(row);
        for (PayLine& variant : variants) full.push_back(std::move(variant));
    }
    return full;
}

}  // namespace Spinwell
