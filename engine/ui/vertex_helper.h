#pragma once

#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

// One vertex of a widget's mesh, in the widget's local space.
struct UIVertex {
    Vector3 position;
    Vector3 normal{0.0f, 0.0f, -1.0f};
    Color32 color{255, 255, 255, 255};
    Vector2 uv0;
};

// A widget's mesh while it is built: vertices and triangles (three indices each). Widgets fill
// it (Graphic::populateMesh) and mesh effects rewrite it (BaseMeshEffect::modifyMesh).
class VertexHelper {
public:
    void clear() {
        verts_.clear();
        indices_.clear();
    }
    int currentVertCount() const { return static_cast<int>(verts_.size()); }
    int currentIndexCount() const { return static_cast<int>(indices_.size()); }
    void addVert(const UIVertex& v) { verts_.push_back(v); }
    void addVert(Vector3 position, Color32 color, Vector2 uv) {
        UIVertex v;
        v.position = position;
        v.color = color;
        v.uv0 = uv;
        verts_.push_back(v);
    }
    void addTriangle(int a, int b, int c) { indices_.insert(indices_.end(), {a, b, c}); }
    // Reads / writes vertex i (out of range: nothing).
    void populateUIVertex(UIVertex& v, int i) const {
        if (i >= 0 && i < currentVertCount()) v = verts_[static_cast<std::size_t>(i)];
    }
    void setUIVertex(const UIVertex& v, int i) {
        if (i >= 0 && i < currentVertCount()) verts_[static_cast<std::size_t>(i)] = v;
    }
    // The triangles as a flat list: three vertices per triangle, in index order (a glyph quad of
    // top-left, top-right, bottom-right, bottom-left gives TL, TR, BR, BR, BL, TL).
    void getUIVertexStream(std::vector<UIVertex>& stream) const {
        stream.clear();
        stream.reserve(indices_.size());
        for (int i : indices_) stream.push_back(verts_[static_cast<std::size_t>(i)]);
    }
    // Appends a flat triangle list (its length a multiple of three; a tail is dropped).
    void addUIVertexTriangleStream(const std::vector<UIVertex>& stream) {
        std::size_t whole = stream.size() - stream.size() % 3;
        for (std::size_t i = 0; i < whole; ++i) {
            indices_.push_back(currentVertCount());
            verts_.push_back(stream[i]);
        }
    }
    const std::vector<UIVertex>& vertices() const { return verts_; }
    const std::vector<int>& indices() const { return indices_; }

private:
    std::vector<UIVertex> verts_;
    std::vector<int> indices_;
};

}  // namespace engine
