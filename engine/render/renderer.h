#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/bounds.h"
#include "engine/render/material.h"

namespace engine {

class Camera;

// Base of everything drawn in the 2D world (sprites, meshes, lines, text meshes, particles).
// Nothing is drawn: a renderer keeps what would be drawn and where it sorts (see draw_order.h).
// Switched off through its enabled flag or its object's active flag.
class Renderer : public Component {
public:
    int sortingLayerID() const { return sortingLayerID_; }
    // An id that names no layer is kept as given (it sorts as the default layer).
    void setSortingLayerID(int id) { sortingLayerID_ = id; }
    std::string sortingLayerName() const;
    // An unknown name selects the default layer.
    void setSortingLayerName(std::string_view name);
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }

    // The material shared with other renderers (nullptr when none).
    const MaterialRef& sharedMaterial() const { return sharedMaterial_; }
    void setSharedMaterial(MaterialRef m) {
        sharedMaterial_ = std::move(m);
        ownsInstance_ = false;
    }
    // This renderer's own material: made on first use as a copy of the shared one (or a new
    // default-sprite material), named "<name> (Instance)", and from then on the shared material.
    Material& material();
    void setMaterial(MaterialRef m) { setSharedMaterial(std::move(m)); }
    bool hasMaterialInstance() const { return ownsInstance_; }

    // Would be drawn: enabled and its object active in the hierarchy.
    bool isVisible() const { return isActiveAndEnabled(); }
    // World-space box around what is drawn.
    virtual Bounds bounds() const;
    // Short kind name for listings ("sprite", "mesh", "line", "text", "particles").
    virtual std::string kind() const { return "renderer"; }
    // What it shows, for listings (a sprite's name, a text); empty when nothing in particular.
    virtual std::string describe() const { return {}; }

    // The visible renderers of the loaded scenes in drawing order (first drawn first, so the
    // last is nearest the viewer); the camera gives the depth (the main camera by default).
    static std::vector<Renderer*> inDrawOrder(const Camera* camera);
    static std::vector<Renderer*> inDrawOrder();

protected:
    Renderer() = default;
    Renderer(const Renderer& other);

private:
    int sortingLayerID_ = 0;
    int sortingOrder_ = 0;
    MaterialRef sharedMaterial_;
    bool ownsInstance_ = false;
};

}  // namespace engine
