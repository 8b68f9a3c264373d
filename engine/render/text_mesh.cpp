/*
 * Lays the text out about the object's origin and carries the flat box of its glyphs into the
 * world. The layout is computed anew on each call, so the setters have no cached result to
 * invalidate.
 */
#include "engine/render/text_mesh.h"

#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

GlyphLayout TextMesh::layout() const {
    GlyphLayoutSettings s;
    // Font size 20 with character size 0.5 gives 20 * 0.5 / 10 = 1 world unit.
    s.fontSize = static_cast<float>(fontSize_ == 0 ? 13 : fontSize_) * characterSize_ / 10.0f;
    s.box = Rect(0, 0, 0, 0);  // about the origin
    s.horizontal = horizontalOf(anchor_);
    s.vertical = verticalOf(anchor_);
    s.lineSpacing = lineSpacing_;
    return layoutGlyphs(text_, s);
}

Bounds TextMesh::bounds() const {
    if (text_.empty()) return Bounds(transform()->position(), Vector3::zero());
    Rect e = layout().extent;
    return transformBounds(transform(), Bounds::MinMax(Vector3(e.xMin(), e.yMin(), offsetZ_),
                                                       Vector3(e.xMax(), e.yMax(), offsetZ_)));
}

}  // namespace engine
