#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"

namespace engine {

// The root of a UI: the widgets under it belong to one screen layer. Nothing is drawn; the
// settings are kept for the code that reads them.
class Canvas : public Component {
public:
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

    RenderMode renderMode() const { return renderMode_; }
    void setRenderMode(RenderMode mode) { renderMode_ = mode; }
    // Higher orders are in front of lower ones.
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }
    // The camera of a screen-space-camera or world-space canvas: screen points reach its
    // widgets through this camera. Without one a screen-space-camera canvas acts as an overlay.
    Handle<Camera> worldCamera;
    // How far in front of the camera a screen-space-camera canvas stands.
    float planeDistance() const { return planeDistance_; }
    void setPlaneDistance(float d) { planeDistance_ = d; }
    // The camera screen points go through for this canvas: none for an overlay.
    Camera* eventCamera() const {
        if (renderMode_ == RenderMode::ScreenSpaceOverlay) return nullptr;
        if (Camera* c = worldCamera.get()) return c;
        return renderMode_ == RenderMode::WorldSpace ? Camera::main() : nullptr;
    }
    float scaleFactor() const { return scaleFactor_; }
    void setScaleFactor(float factor) { scaleFactor_ = factor > 0.0f ? factor : scaleFactor_; }

    // The outermost canvas above (or at) this one.
    Canvas() = default;
    Canvas(const Canvas&) = default;
    void remapReferences(const Remap& remap) override { remap(worldCamera); }

    Canvas* rootCanvas() const {
        Canvas* root = const_cast<Canvas*>(this);
        for (GameObject* g = gameObject()->parent(); g; g = g->parent())
            if (auto* c = g->getComponent<Canvas>()) root = c;
        return root;
    }

private:
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    int sortingOrder_ = 0;
    float planeDistance_ = 100.0f;
    float scaleFactor_ = 1.0f;
};

}  // namespace engine
