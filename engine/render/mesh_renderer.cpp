/*
 * Gives each mesh filter either a shared mesh or a private copy, and lets the mesh renderer report
 * the bounds and name of whatever its object's filter holds.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

MeshFilter::MeshFilter(const MeshFilter& other) : Component(other), sharedMesh_(other.sharedMesh_) {
    // A copy of a filter with its own mesh gets its own copy of that mesh.
    if (other.ownsInstance_ && other.sharedMesh_) {
        sharedMesh_ = std::make_shared<Mesh>(*other.sharedMesh_);
        ownsInstance_ = true;
    }
}

// Once copied, the private mesh is also what sharedMesh() returns. setSharedMesh() clears the
// flag, so the next call here copies again.
Mesh& MeshFilter::mesh() {
    if (!ownsInstance_) {
        sharedMesh_ = sharedMesh_ ? std::make_shared<Mesh>(*sharedMesh_) : std::make_shared<Mesh>();
        ownsInstance_ = true;
    }
    return *sharedMesh_;
}

Bounds MeshRenderer::bounds() const {
    const auto* filter = getComponent<MeshFilter>();
    // Without a mesh the box is a point at the object's position.
    if (!filter || !filter->sharedMesh()) return Bounds(transform()->position(), Vector3::zero());
    return transformBounds(transform(), filter->sharedMesh()->bounds());
}

std::string MeshRenderer::describe() const {
    const auto* filter = getComponent<MeshFilter>();
    return filter && filter->sharedMesh() ? filter->sharedMesh()->name : std::string();
}

}  // namespace engine
