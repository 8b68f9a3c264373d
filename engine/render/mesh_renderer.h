#pragma once

#include "engine/core/component.h"
#include "engine/media/mesh.h"
#include "engine/render/renderer.h"

namespace engine {

// Holds the mesh its object's MeshRenderer draws.
class MeshFilter : public Component {
public:
    MeshFilter() = default;
    MeshFilter(const MeshFilter& other);

    const MeshRef& sharedMesh() const { return sharedMesh_; }
    void setSharedMesh(MeshRef m) {
        sharedMesh_ = std::move(m);
        ownsInstance_ = false;
    }
    // This filter's own mesh: a copy of the shared one (or a new empty mesh) made on first use.
    Mesh& mesh();
    void setMesh(MeshRef m) { setSharedMesh(std::move(m)); }

private:
    MeshRef sharedMesh_;
    bool ownsInstance_ = false;
};

// Draws the mesh of the MeshFilter on its object with its material.
class MeshRenderer : public Renderer {
public:
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer&) = default;

    bool castShadows = true;
    bool receiveShadows = true;
    bool useLightProbes = true;
    bool useReflectionProbes = true;

    // The mesh's bounds carried into the world.
    Bounds bounds() const override;
    std::string kind() const override { return "mesh"; }
    std::string describe() const override;
};

}  // namespace engine
