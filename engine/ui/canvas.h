#pragma once

#include "engine/core/component.h"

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
    float scaleFactor() const { return scaleFactor_; }
    void setScaleFactor(float factor) { scaleFactor_ = factor > 0.0f ? factor : scaleFactor_; }

    // The outermost canvas above (or at) this one.
    Canvas* rootCanvas() const {
        Canvas* root = const_cast<Canvas*>(this);
        for (GameObject* g = gameObject()->parent(); g; g = g->parent())
            if (auto* c = g->getComponent<Canvas>()) root = c;
        return root;
    }

private:
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    int sortingOrder_ = 0;
    float scaleFactor_ = 1.0f;
};

}  // namespace engine
