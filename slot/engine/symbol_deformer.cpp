/*
 * Builds a flat grid mesh the size of a tile's texture and squeezes it with distance from the
 * reel's center. start() finds the reel and hands its world position to CreateMesh, which stores
 * the rest shape in vertices_. UpdateVertexPerspectiveReel then derives newVertices_ from that
 * shape.
 */
#include "slot/engine/symbol_deformer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/media/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "slot/engine/slot_reel.h"

namespace Spinwell {

void IconSpriteDeformerMesh::start() {
    auto* reel = getComponentInParent<SlotGroupBehavior>(true);
    if (!reel) return;  // not on a reel: the tile keeps its sprite as it is
    CreateMesh(reel->transform()->position());
}

void IconSpriteDeformerMesh::CreateMesh(engine::Vector3 center) {
    // Stays false on the early return below, so canUpdate_ is true only when a complete grid
    // exists.
    canUpdate_ = false;
    wCenterPosition_ = center;
    auto* sr = getComponent<engine::SpriteRenderer>();
    // Nothing to bend: the tile goes on drawing as it was.
    if (!sr || !sr->sprite() || !sr->sprite()->texture()) return;
    const auto& sprite = sr->sprite();
    t2d_ = sprite->texture();
    ppu = sprite->pixelsPerUnit();
    mWidth = static_cast<float>(t2d_->width()) / ppu;
    mHeight = static_cast<float>(t2d_->height()) / ppu;
    // At least one cell each way keeps the divisions for u and v from dividing by zero.
    width = std::max(1, width);
    height = std::max(1, height);
    const int count = (width + 1) * (height + 1);
    vertices_.assign(static_cast<std::size_t>(count), {});
    uv_.assign(static_cast<std::size_t>(count), {});
    triangles_.assign(static_cast<std::size_t>(width * height * 6), 0);
    for (int y = 0; y <= height; ++y)
        for (int x = 0; x <= width; ++x) {
            const int i = y * (width + 1) + x;
            const float u = static_cast<float>(x) / static_cast<float>(width);
            const float v = static_cast<float>(y) / static_cast<float>(height);
            vertices_[static_cast<std::size_t>(i)] = {(u - 0.5f) * mWidth, (v - 0.5f) * mHeight, 0.0f};
            uv_[static_cast<std::size_t>(i)] = {u, v};
            if (x < width && y < height) {
                const auto t = static_cast<std::size_t>((y * width + x) * 6);
                // Two triangles per cell sharing the diagonal from i to i + width + 2. A 2 x 1
                // grid has 6 vertices and 12 indices; its first cell uses 0, 3, 4 and 0, 4, 1.
                const int tri[6] = {i, i + width + 1, i + width + 2, i, i + width + 2, i + 1};
                std::copy(std::begin(tri), std::end(tri), triangles_.begin() + static_cast<std::ptrdiff_t>(t));
            }
        }
    newVertices_ = vertices_;
    canUpdate_ = true;
}

engine::Vector3 IconSpriteDeformerMesh::LocalPosition(engine::Vector3 position) const {
    return transform()->inverseTransformPoint(position);
}

void IconSpriteDeformerMesh::UpdateVertexPerspectiveReel() {
    // Converted on each call because the center is fixed in world space while the tile can move.
    const float cy = LocalPosition(wCenterPosition_).y;
    const float reach = effect > 0.0f ? effect : 1e-6f;
    for (std::size_t i = 0; i < vertices_.size(); ++i) {
        const auto& p = vertices_[i];
        const float d = std::min(1.0f, std::fabs(cy - p.y) / reach);
        // Reads the rest shape, so repeated calls do not add up. With cy 0, effect 2 and p.y 1, d
        // is 0.5, scaling x by 0.9 and y by 0.85.
        newVertices_[i] = {p.x * (1.0f - 0.2f * d), p.y * (1.0f - 0.3f * d), p.z};
    }
}

}  // namespace Spinwell
