/*
 * Builds UI meshes on demand. buildMesh empties the helper, lets the virtual populateMesh add the
 * element's own quads, then hands the result to the enabled effects, and vertexStream flattens it
 * into triangles. No mesh is kept between calls; the version counter only signals a change.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/mesh_effect.h"
#include "engine/ui/rect_transform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    return dynamic_cast<RectTransform*>(transform());
}

Canvas* Graphic::canvas() const {
    return getComponentInParent<Canvas>(true);
}

// Without a RectTransform nothing is added, so the mesh stays empty. Corners run bottom-left,
// top-left, top-right, bottom-right, and the two triangles share the diagonal from 0 to 2.
void Graphic::populateMesh(VertexHelper& vh) const {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    Color32 c(color_);
    vh.addVert(Vector3(r.xMin(), r.yMin(), 0.0f), c, {0, 0});
    vh.addVert(Vector3(r.xMin(), r.yMax(), 0.0f), c, {0, 1});
    vh.addVert(Vector3(r.xMax(), r.yMax(), 0.0f), c, {1, 1});
    vh.addVert(Vector3(r.xMax(), r.yMin(), 0.0f), c, {1, 0});
    vh.addTriangle(0, 1, 2);
    vh.addTriangle(2, 3, 0);
}

void Graphic::buildMesh(VertexHelper& vh) const {
    vh.clear();
    populateMesh(vh);
    for (auto* effect : gameObject()->getComponents<BaseMeshEffect>())
        if (effect->isActiveAndEnabled()) effect->modifyMesh(vh);
}

std::vector<UIVertex> Graphic::vertexStream() const {
    VertexHelper vh;
    buildMesh(vh);
    std::vector<UIVertex> stream;
    vh.getUIVertexStream(stream);
    return stream;
}

GlyphLayout Text::layout() const {
    GlyphLayoutSettings s;
    s.fontSize = static_cast<float>(fontSize_);
    const RectTransform* rt = rectTransform();
    // Without a RectTransform the text is still laid out, in a default Rect.
    s.box = rt ? rt->rect() : Rect();
    s.horizontal = horizontalOf(alignment_);
    s.vertical = verticalOf(alignment_);
    s.lineSpacing = lineSpacing_;
    return layoutGlyphs(text_, s);
}

void Text::populateMesh(VertexHelper& vh) const {
    Color32 c(color());
    for (const GlyphQuad& q : layout().glyphs) {
        // Indices start at the vertices already present: the second glyph has i = 4 and triangles
        // 4, 5, 6 and 6, 7, 4.
        int i = vh.currentVertCount();
        vh.addVert(Vector3(q.topLeft.x, q.topLeft.y, 0.0f), c, {0, 1});
        vh.addVert(Vector3(q.bottomRight.x, q.topLeft.y, 0.0f), c, {1, 1});
        vh.addVert(Vector3(q.bottomRight.x, q.bottomRight.y, 0.0f), c, {1, 0});
        vh.addVert(Vector3(q.topLeft.x, q.bottomRight.y, 0.0f), c, {0, 0});
        vh.addTriangle(i, i + 1, i + 2);
        vh.addTriangle(i + 2, i + 3, i);
    }
}

Graphic* BaseMeshEffect::graphic() const { return getComponent<Graphic>(); }

// Enabling or disabling an effect changes what buildMesh produces, so both count as a mesh change.
void BaseMeshEffect::onEnable() {
    if (Graphic* g = graphic()) g->setVerticesDirty();
}

void BaseMeshEffect::onDisable() {
    if (Graphic* g = graphic()) g->setVerticesDirty();
}

}  // namespace engine
