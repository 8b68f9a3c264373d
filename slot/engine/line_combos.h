#pragma once

#include <vector>

namespace Spinwell {

// Every path through one probe per reel, given each reel's probe count: one 1-based row index per
// reel, the last reel changing fastest; a reel without probes holds 0 throughout. The number of
// paths is the product of the non-zero counts (none when every count is 0).
std::vector<std::vector<int>> CreateRCCombos(const std::vector<int>& counts);

}  // namespace Spinwell
