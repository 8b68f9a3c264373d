/*
 * Works out the box a sprite fills, first in the object's space from size, pivot and flips, then
 * in the world by carrying that box through the transform.
 */
#include "engine/render/sprite_renderer.h"

#include "engine/core/game_object.h"
#include "engine/media/sprite.h"

namespace engine {

Bounds transformBounds(const Transform* t, const Bounds& local) {
    Matrix4x4 m = t->localToWorldMatrix();
    Vector3 lo = local.min(), hi = local.max();
    Bounds out(m.multiplyPoint3x4(lo), Vector3::zero());
    // Bits 0, 1 and 2 of i pick the high x, y and z, so i = 5 is (hi.x, lo.y, hi.z). Corner 0
    // already seeded the box, and a rotation can make any corner the outermost one.
    for (int i = 1; i < 8; ++i) {
        Vector3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        out.encapsulate(m.multiplyPoint3x4(corner));
    }
    return out;
}

Bounds SpriteRenderer::localBounds() const {
    if (!sprite_) return {};
    Vector2 size = sprite_->size();
    Vector2 pivot = sprite_->pivot() / sprite_->pixelsPerUnit();
    Vector2 lo{-pivot.x, -pivot.y};
    // Flipping mirrors the picture about the pivot.
    if (flipX_) lo.x = pivot.x - size.x;
    // With size 2 and pivot 0.5 the span -0.5..1.5 becomes -1.5..0.5.
    if (flipY_) lo.y = pivot.y - size.y;
    return Bounds::MinMax(Vector3(lo.x, lo.y, 0.0f), Vector3(lo.x + size.x, lo.y + size.y, 0.0f));
}

Bounds SpriteRenderer::bounds() const {
    if (!sprite_) return Bounds(transform()->position(), Vector3::zero());
    return transformBounds(transform(), localBounds());
}

std::string SpriteRenderer::describe() const { return sprite_ ? sprite_->name : std::string(); }

}  // namespace engine
