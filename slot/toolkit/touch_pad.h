#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/media/sprite.h"
#include "engine/physics2d/collider2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_event.h"
#include "slot/toolkit/multicast.h"
#include "slot/toolkit/tween_scene.h"

namespace Spinwell {

class TouchPadMessageTarget;
using Vector2 = engine::Vector2;
using ColliderRef = engine::Handle<engine::Collider2D>;

// What one press carries: the first target, the world objects under the pointer at the last
// update, the last movement and where the pointer is.
class TouchPadEventArgs {
public:
    engine::Handle<TouchPadMessageTarget> firstSelected;
    std::vector<ColliderRef> hits;
    Vector2 touchDeltaPosRaw;
    Vector2 priorityAxe;
    Vector2 lastDragDir;
    Vector3 wPos;
    Vector2 touchPos;

    Vector2 DragDirection() const { return touchDeltaPosRaw; }
    Vector2 PriorAxe() const { return priorityAxe; }
    Vector2 LastDragDirection() const { return lastDragDir; }
    Vector3 WorldPos() const { return wPos; }

    // Finds the world colliders at a screen point; with onlyTopCollider, only the nearest one that
    // no screen-layer widget covers.
    void SetTouch(Vector2 position, Vector2 movement, engine::TouchPhase phase, bool onlyTopCollider);
    // The same for an engine touch; a touch over a screen-layer widget hits nothing.
    void SetTouch(const engine::Touch& touch, bool onlyTopCollider);

    static Vector2 GetPriorityOneDirAbs(Vector2 v);
    SceneObject GetIconDrag() const;
};

// A clickable world object: each message raises its event with the press's data.
class TouchPadMessageTarget : public engine::Component {
public:
    TouchPadMessageTarget() = default;
    TouchPadMessageTarget(const TouchPadMessageTarget& other) : engine::Component(other), dataIcon(other.dataIcon) {}

    using Event = Multicast<TouchPadEventArgs&>;
    Event PointerDownEvent, DragBeginEvent, DragEnterEvent, DragExitEvent, DragDropEvent, PointerUpEvent, DragEvent;
    SceneObject dataIcon;

    SceneObject GetDataIcon() const { return dataIcon; }
    SceneObject GetSceneObject() const { return SceneObject(gameObject()); }

    void PointerDown(TouchPadEventArgs& e) { PointerDownEvent.Invoke(e); }
    void DragBegin(TouchPadEventArgs& e) { DragBeginEvent.Invoke(e); }
    void DragEnter(TouchPadEventArgs& e) { DragEnterEvent.Invoke(e); }
    void DragExit(TouchPadEventArgs& e) { DragExitEvent.Invoke(e); }
    void DragDrop(TouchPadEventArgs& e) { DragDropEvent.Invoke(e); }
    void PointerUp(TouchPadEventArgs& e) { PointerUpEvent.Invoke(e); }
    void Drag(TouchPadEventArgs& e) { DragEvent.Invoke(e); }
};

// What both pads share: the press in progress and the messages to the world objects under it.
class TouchPadBase : public engine::Component {
public:
    using Event = Multicast<TouchPadEventArgs&>;
    Event ScreenDragEvent, ScreenPointerDownEvent, ScreenPointerUpEvent;
    Vector2 ScreenTouchPos;
    bool IsTouched = false;
    bool IsActive = true;
    bool onlyTopCollider = false;
    std::vector<ColliderRef> hitList, newHitList;
    std::shared_ptr<TouchPadEventArgs> tpea;
    int pointerID = kNoPointer;
    Vector2 oldPosition;

    static constexpr int kNoPointer = -1000000;

    Vector3 WorldTouchPos() const { return GetWorldTouchPos(); }
    Vector3 GetWorldTouchPos() const;
    Vector2 ScreenDragDirection() const { return ScreenTouchPos - oldPosition; }
    void SetTouchActivity(bool active) { IsActive = active; }
    static engine::Camera* CameraMain() { return engine::Camera::main(); }

protected:
    TouchPadBase() = default;
    TouchPadBase(const TouchPadBase& other);

    void down(int id, Vector2 position, const engine::Touch* touch);
    void beginDrag(int id, Vector2 position, const engine::Touch* touch);
    void drag(int id, Vector2 position, const engine::Touch* touch);
    void up(int id, Vector2 position, const engine::Touch* touch);

private:
    void find(Vector2 position, engine::TouchPhase phase, const engine::Touch* touch);
    void moveTo(Vector2 position);
};

// Driven by the engine's pointer callbacks on its own screen-layer object.
class TouchPad : public TouchPadBase,
                 public engine::IPointerDownHandler,
                 public engine::IDragHandler,
                 public engine::IPointerUpHandler,
                 public engine::IBeginDragHandler,
                 public engine::IDropHandler,
                 public engine::IPointerExitHandler {
public:
    static inline engine::Handle<TouchPad> Instance;

    TouchPad() = default;
    TouchPad(const TouchPad&) = default;

    void onPointerDown(engine::PointerEventData& data) override { down(data.pointerId, data.position, nullptr); }
    void onDrag(engine::PointerEventData& data) override { drag(data.pointerId, data.position, nullptr); }
    void onPointerUp(engine::PointerEventData& data) override { up(data.pointerId, data.position, nullptr); }
    void onBeginDrag(engine::PointerEventData& data) override { beginDrag(data.pointerId, data.position, nullptr); }
    void onDrop(engine::PointerEventData&) override {}
    void onPointerExit(engine::PointerEventData& data) override { up(data.pointerId, data.position, nullptr); }

protected:
    void awake() override;
};

// Polls the mouse (pointer id 10) and the first finger every frame.
class TouchPadS : public TouchPadBase {
public:
    static inline engine::Handle<TouchPadS> Instance;
    static constexpr int kMousePointer = 10;

    TouchPadS() = default;
    TouchPadS(const TouchPadS&) = default;

    bool dragBeginSended = false;

protected:
    void awake() override;
    void update() override;

private:
    void held(int id, Vector2 position, const engine::Touch* touch);
};

// A sprite button in the world, on its own message target.
class SceneButton : public TouchPadMessageTarget {
public:
    SceneButton() = default;
    SceneButton(const SceneButton& other);

    engine::SpriteRef normalSprite, pressedSprite;
    bool canFixed = false;
    bool interactable = true;
    engine::UIEvent<> clickEvent;
    std::function<void(SceneButton*)> clickEventAction;
    engine::Handle<engine::SpriteRenderer> spriteRenderer;
    bool pDown = false;

    bool Pressed() const { return pressed_; }
    void SetPressed();
    void Release();

protected:
    void start() override;

private:
    void onDown(TouchPadEventArgs& e);
    void onUp(TouchPadEventArgs& e);
    void onExit(TouchPadEventArgs& e);
    void show();
    bool pressed_ = false;
};

struct TouchManager {
    // Handheld: the front-end stands in for the phone (the Android platform); a desktop is not.
    static bool IsMobileDevice();
};

}  // namespace Spinwell
