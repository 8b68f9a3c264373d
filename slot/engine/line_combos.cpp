/*
 * Steps through the paths like an odometer: the rightmost reel with a row left moves up, and the
 * probed reels after it return to 1, until no reel can move.
 */
#include "slot/engine/line_combos.h"

namespace Spinwell {

std::vector<std::vector<int>> CreateRCCombos(const std::vector<int>& counts) {
    std::vector<std::vector<int>> combos;
    std::vector<int> combo(counts.size());
    bool any = false;
    for (std::size_t r = 0; r < counts.size(); ++r) {
        combo[r] = counts[r] > 0 ? 1 : 0;
        any = any || counts[r] > 0;
    }
    if (!any) return combos;
    for (;;) {
        combos.push_back(combo);
        std::size_t raised = counts.size();
        for (std::size_t k = counts.size(); k-- > 0;) {
            if (combo[k] >= 1 && combo[k] < counts[k]) {
                raised = k;
                break;
            }
        }
        if (raised == counts.size()) break;
        // Counts {2, 0, 2} give {1,0,1}, {1,0,2}, {2,0,1}, {2,0,2}.
        ++combo[raised];
        for (std::size_t k = raised + 1; k < counts.size(); ++k)
            if (combo[k] >= 1) combo[k] = 1;
    }
    return combos;
}

}  // namespace Spinwell
