/*
 * Clamps each scroll axis to 0..1 and stores the position before notifying, so listeners read the
 * new one; a clamped repeat notifies nobody.
 */
#include "engine/ui/scroll_rect.h"

#include "engine/math/mathf.h"

namespace engine {

void ScrollRect::setNormalizedPosition(Vector2 p) {
    Vector2 kept{Mathf::Clamp01(p.x), Mathf::Clamp01(p.y)};
    if (kept.exactlyEquals(position_)) return;
    position_ = kept;
    onValueChanged.invoke(kept);
}

void ScrollRect::remapReferences(const Remap& remap) {
    remap(content);
    remap(viewport);
    onValueChanged.remap(remap);
}

}  // namespace engine
