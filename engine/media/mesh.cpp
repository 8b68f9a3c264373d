/*
 * Guards a mesh's arrays so that per-vertex data and triangle indices match the vertices present
 * when they are set. Vertices therefore have to be set first; a refused array is logged and leaves
 * the previous one in place.
 */
#include "engine/media/mesh.h"

#include "engine/core/log.h"

namespace engine {

bool Mesh::perVertex(std::size_t count, const char* what) const {
    // Zero is accepted so that a caller can remove the data by passing an empty vector.
    if (count == 0 || count == vertices_.size()) return true;
    Log::error("Mesh \"" + name + "\": " + std::to_string(count) + " " + what + " for " +
               std::to_string(vertices_.size()) + " vertices; refused");
    return false;
}

bool Mesh::setUV(std::vector<Vector2> uv) {
    if (!perVertex(uv.size(), "texture coordinates")) return false;
    uv_ = std::move(uv);
    return true;
}

bool Mesh::setColors(std::vector<Color> colors) {
    if (!perVertex(colors.size(), "colours")) return false;
    colors_ = std::move(colors);
    return true;
}

bool Mesh::setNormals(std::vector<Vector3> normals) {
    if (!perVertex(normals.size(), "normals")) return false;
    normals_ = std::move(normals);
    return true;
}

bool Mesh::setTriangles(std::vector<int> triangles) {
    if (triangles.size() % 3 != 0) {
        Log::error("Mesh \"" + name + "\": " + std::to_string(triangles.size()) +
                   " triangle indices is not a whole number of triangles; refused");
        return false;
    }
    // The whole list is checked before anything is stored; with 4 vertices the valid indices are 0
    // to 3.
    for (int i : triangles) {
        if (i < 0 || i >= vertexCount()) {
            Log::error("Mesh \"" + name + "\": the triangle index " + std::to_string(i) + " names no vertex (of " +
                       std::to_string(vertexCount()) + "); refused");
            return false;
        }
    }
    triangles_ = std::move(triangles);
    return true;
}

void Mesh::recalculateBounds() {
    // front() on an empty vector is undefined, so this case must leave early.
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    // Starting at the first vertex keeps points that are not in the mesh, such as the origin, from
    // stretching the box.
    Bounds b(vertices_.front(), Vector3::zero());
    for (const Vector3& v : vertices_) b.encapsulate(v);
    bounds_ = b;
}

// The name and the dynamic flag survive.
void Mesh::clear() {
    vertices_.clear();
    uv_.clear();
    colors_.clear();
    normals_.clear();
    triangles_.clear();
}

}  // namespace engine
