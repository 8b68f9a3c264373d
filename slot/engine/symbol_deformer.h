#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/media/texture.h"

namespace Spinwell {

// Bends a tile's picture to the drum: a flat grid whose vertices are squeezed every frame by their
// height relative to the reel's centre (up to 20 % across and 30 % down, full at `effect` units).
// The engine draws no meshes, so the tile keeps its sprite renderer; the grid is what a mesh
// renderer would upload.
class IconSpriteDeformerMesh : public engine::Component {
public:
    float effect = 10.0f;
    int width = 10;
    int height = 3;
    float mWidth = 1.0f, mHeight = 1.0f;
    float ppu = 100.0f;

    IconSpriteDeformerMesh() = default;
    IconSpriteDeformerMesh(const IconSpriteDeformerMesh&) = default;

    void CreateMesh(engine::Vector3 wCenterPosition);
    void SetTexture(std::shared_ptr<engine::Texture2D> newTexture) { t2d_ = std::move(newTexture); }
    void UpdateVertexPerspectiveReel();
    engine::Vector3 LocalPosition(engine::Vector3 position) const;

    bool CanUpdate() const { return canUpdate_; }
    const std::vector<engine::Vector3>& Vertices() const { return vertices_; }
    const std::vector<engine::Vector3>& NewVertices() const { return newVertices_; }
    const std::vector<int>& Triangles() const { return triangles_; }
    const std::vector<engine::Vector2>& UV() const { return uv_; }

protected:
    void start() override;
    void update() override {
        if (canUpdate_) UpdateVertexPerspectiveReel();
    }

private:
    engine::Vector3 wCenterPosition_{};
    std::shared_ptr<engine::Texture2D> t2d_;
    std::vector<engine::Vector3> vertices_, newVertices_;
    std::vector<engine::Vector2> uv_;
    std::vector<int> triangles_;
    bool canUpdate_ = false;
};

}  // namespace Spinwell
