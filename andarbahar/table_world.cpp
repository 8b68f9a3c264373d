/*
 * Gives a betting area's bounds as a center and half-size, worked out from the corners of its
 * rectangle.
 */
#include "andarbahar/table_world.h"

#include <algorithm>

#include "engine/ui/rect_transform.h"

namespace Quillnet {

BetArea::Bounds BetArea::bounds() const {
    auto* rect = dynamic_cast<const engine::RectTransform*>(transform());
    if (!rect) return {transform()->position(), engine::Vector3::zero()};
    const auto corners = rect->worldCorners();
    // Starting from a real corner, not from zero, keeps the world origin from stretching the box.
    engine::Vector3 lo = corners[0];
    engine::Vector3 hi = corners[0];
    for (const auto& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z)};
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

}  // namespace Quillnet
