#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

// Triangles over vertices, with texture coordinates and colours per vertex. Bounds are kept as
// set: recalculateBounds() fits them to the vertices (setVertices and clear do not).
class Mesh {
public:
    std::string name;

    const std::vector<Vector3>& vertices() const { return vertices_; }
    void setVertices(std::vector<Vector3> v) { vertices_ = std::move(v); }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    const std::vector<Vector2>& uv() const { return uv_; }
    // One per vertex, or none; other counts are refused with a log line.
    bool setUV(std::vector<Vector2> uv);
    const std::vector<Color>& colors() const { return colors_; }
    bool setColors(std::vector<Color> colors);
    const std::vector<Vector3>& normals() const { return normals_; }
    bool setNormals(std::vector<Vector3> normals);
    // Three indices per triangle, each naming a vertex; anything else is refused with a log line
    // and the triangles kept.
    const std::vector<int>& triangles() const { return triangles_; }
    bool setTriangles(std::vector<int> triangles);

    const Bounds& bounds() const { return bounds_; }
    void setBounds(const Bounds& b) { bounds_ = b; }
    void recalculateBounds();
    // Uploads would be cheaper for a mesh changed every frame (kept as a flag).
    void markDynamic() { dynamic_ = true; }
    bool isDynamic() const { return dynamic_; }
    // Drops vertices, triangles and the per-vertex data.
    void clear();

private:
    bool perVertex(std::size_t count, const char* what) const;

    std::vector<Vector3> vertices_;
    std::vector<Vector2> uv_;
    std::vector<Color> colors_;
    std::vector<Vector3> normals_;
    std::vector<int> triangles_;
    Bounds bounds_;
    bool dynamic_ = false;
};

using MeshRef = std::shared_ptr<Mesh>;

}  // namespace engine
