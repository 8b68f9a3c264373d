#pragma once

// Tiny components scenes bind to buttons and animations: switching an object, its sprite, a canvas
// kept on the main camera, a sorted text renderer, numbers into labels, an inspector button.

#include <string>

#include "engine/core/component.h"
#include "engine/media/sprite.h"
#include "engine/render/camera.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_event.h"

namespace Spinwell {

class SceneObjectToggle : public engine::Component {
public:
    void Toggle();
    void SetActive(bool active);
    void SetInvActive(bool active);
    void SetActiveTrue();
    void SetActiveFalse();
    // Run even while the object is switched off (the delay is kept by the tween host).
    void SetActiveTrueDelay(float seconds);
    void SetActiveFalseDelay(float seconds);
    void SetSprite(engine::SpriteRef sprite);
};

class CanvasSetCam : public engine::Component {
public:
    engine::Handle<engine::Camera> cam;
    engine::Handle<engine::Canvas> c;

protected:
    void update() override;
};

class SpriteText : public engine::Component {
public:
    int sortingOrder = 0;
    int sortingLayerID = 0;

    // An id naming no sorting layer becomes the first layer's id.
    void SetSortingLayerID(int id);
    void SetSortingOrder(int order);
    void RefreshSort();
    // Editor validation: no negative order.
    void OnValidate();

protected:
    void start() override;

private:
    engine::Renderer* rend();
};

class OutText : public engine::Component {
public:
    void SetText(std::string text);
    void IntToText(int value);
};

class OutTextMesh : public engine::Component {
public:
    void SetText(std::string text);
    void IntToText(int value);
};

class Inspector_Button : public engine::Component {
public:
    engine::UIEvent<> clickFirstEvent;
    void FirstButton_Click() { clickFirstEvent.invoke(); }
};

}  // namespace Spinwell
