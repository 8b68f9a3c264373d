#pragma once

#include "engine/core/component.h"
#include "engine/ui/vertex_helper.h"

namespace engine {

class Graphic;

// A component that rewrites the mesh of the widget on its object (curved or spaced text, colour
// gradients). Graphic::buildMesh runs every enabled effect on the object, in component order,
// after the widget has made its own mesh.
class BaseMeshEffect : public Component {
public:
    virtual void modifyMesh(VertexHelper& vh) = 0;
    // The widget on the same object, or nullptr.
    Graphic* graphic() const;

protected:
    BaseMeshEffect() = default;
    BaseMeshEffect(const BaseMeshEffect&) = default;
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
