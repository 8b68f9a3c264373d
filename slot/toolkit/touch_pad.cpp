/*
 * Turns pointer input into messages for the world objects under the pointer. A press opens in
 * down, which creates its event data and records the pointer id; beginDrag, drag and up then
 * ignore other ids. Each step looks up the colliders at the new position, messages the targets on
 * them by comparison with the hits kept from the step before, and raises the pad's own screen
 * event. One pad is fed by engine callbacks and the other polls in update, but both go through the
 * same four steps. SceneButton listens to its own target events and makes a click out of a press
 * and a lift.
 */
#include "slot/toolkit/touch_pad.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/device/system.h"
#include "engine/physics2d/physics2d.h"
#include "engine/ui/event_system.h"

namespace Spinwell {
namespace {

bool contains(const std::vector<ColliderRef>& list, const ColliderRef& c) {
    return std::find(list.begin(), list.end(), c) != list.end();
}

template <class F>
void sendTo(const ColliderRef& hit, F&& f) {
    engine::Collider2D* c = hit.get();
    if (!c) return;
    // Handles are gathered before the first call and looked up again just before each one, because
    // a handler may destroy a component that is still waiting for its message.
    std::vector<engine::Handle<TouchPadMessageTarget>> targets;
    for (auto* t : c->gameObject()->getComponents<TouchPadMessageTarget>()) targets.emplace_back(t);
    for (auto& t : targets)
        if (TouchPadMessageTarget* p = t.get()) f(*p);
}

// The first live instance stays; a later one destroys its own game object and leaves the handle
// alone.
template <class T>
void keepFirst(engine::Handle<T>& instance, T* self) {
    if (instance && instance.get() != self) {
        engine::destroy(self->gameObject());
        return;
    }
    instance = self;
}

}  // namespace

// ---- event data ------------------------------------------------------------------------------

Vector2 TouchPadEventArgs::GetPriorityOneDirAbs(Vector2 v) {
    // A tie goes to the vertical axis, and the sign is dropped: (3, -5) and (4, 4) both give (0,
    // 1).
    return std::abs(v.x) > std::abs(v.y) ? Vector2(1.0f, 0.0f) : Vector2(0.0f, 1.0f);
}

SceneObject TouchPadEventArgs::GetIconDrag() const {
    const TouchPadMessageTarget* first = firstSelected.get();
    return first ? first->GetDataIcon() : SceneObject();
}

void TouchPadEventArgs::SetTouch(Vector2 position, Vector2 movement, engine::TouchPhase phase, bool onlyTopCollider) {
    std::vector<engine::RaycastResult> screen;
    if (engine::EventSystem::current()) screen = engine::EventSystem::raycastScreen(position);
    engine::Camera* cam = engine::Camera::main();
    const float camZ = cam ? cam->transform()->position().z : -std::numeric_limits<float>::max();
    // With no widget under the pointer the limit is the largest float, so nothing counts as
    // covered. With the camera at z -10 and a widget at z 5 the limit is 15, and a collider at z
    // 8, 18 away, is passed over.
    const float uiDist = screen.empty() ? std::numeric_limits<float>::max() : screen.front().worldPosition.z - camZ;
    touchPos = position;
    // Without a main camera wPos keeps its earlier value, and the query below uses that.
    if (cam) wPos = cam->screenToWorldPoint({position.x, position.y, 0.0f});

    hits.clear();
    const std::vector<engine::Collider2D*> all = engine::Physics2D::OverlapPointAll({wPos.x, wPos.y});
    if (onlyTopCollider) {
        for (engine::Collider2D* c : all) {
            // Behind the screen widget under the pointer: covered.
            if (c->transform()->position().z - camZ > uiDist) continue;
            hits.emplace_back(c);
            break;
        }
    } else {
        for (engine::Collider2D* c : all) hits.emplace_back(c);
    }

    touchDeltaPosRaw = movement;
    // Other phases leave these two fields alone, so the handlers of a lift can still read the
    // direction of the last drag.
    if (phase == engine::TouchPhase::Moved) {
        priorityAxe = GetPriorityOneDirAbs(movement);
        lastDragDir = movement;
    }
}

void TouchPadEventArgs::SetTouch(const engine::Touch& touch, bool onlyTopCollider) {
    engine::EventSystem* events = engine::EventSystem::current();
    // Leaving the hits empty makes a drag that slides onto a widget send DragExit to what it was
    // over. The world position and drag direction stay as they were.
    if (events && !engine::EventSystem::raycastScreen(touch.position).empty()) {
        touchPos = touch.position;
        touchDeltaPosRaw = touch.deltaPosition;
        hits.clear();
        return;
    }
    SetTouch(touch.position, touch.deltaPosition, touch.phase, onlyTopCollider);
}

// ---- the pads' shared press ------------------------------------------------------------------

TouchPadBase::TouchPadBase(const TouchPadBase& other)
    : engine::Component(other), IsActive(other.IsActive), onlyTopCollider(other.onlyTopCollider) {}

Vector3 TouchPadBase::GetWorldTouchPos() const {
    engine::Camera* cam = CameraMain();
    return cam ? cam->screenToWorldPoint({ScreenTouchPos.x, ScreenTouchPos.y, 0.0f}) : Vector3();
}

void TouchPadBase::find(Vector2 position, engine::TouchPhase phase, const engine::Touch* touch) {
    // Must be taken before moveTo overwrites ScreenTouchPos: going from (10, 10) to (14, 10) gives
    // (4, 0). It also replaces the touch's own delta, so mouse and finger report movement alike.
    const Vector2 movement = position - ScreenTouchPos;
    moveTo(position);
    if (touch) {
        engine::Touch t = *touch;
        t.deltaPosition = movement;
        t.phase = phase;
        tpea->SetTouch(t, onlyTopCollider);
    } else {
        tpea->SetTouch(position, movement, phase, onlyTopCollider);
    }
}

void TouchPadBase::moveTo(Vector2 position) {
    oldPosition = ScreenTouchPos;
    ScreenTouchPos = position;
}

void TouchPadBase::down(int id, Vector2 position, const engine::Touch* touch) {
    if (!IsActive) {
        IsTouched = false;
        return;
    }
    if (IsTouched) return;  // one pointer at a time
    IsTouched = true;
    tpea = std::make_shared<TouchPadEventArgs>();
    // Both positions start at the press point, so find reports no movement for the first step.
    ScreenTouchPos = oldPosition = position;
    pointerID = id;
    find(position, engine::TouchPhase::Began, touch);
    oldPosition = position;
    hitList = tpea->hits;
    // This second owner keeps the event data alive if a handler causes tpea to be replaced.
    auto data = tpea;
    for (const ColliderRef& hit : hitList)
        sendTo(hit, [&](TouchPadMessageTarget& t) {
            // Set before the message goes out, so the first target already finds itself in the
            // data during its PointerDown.
            if (!data->firstSelected) data->firstSelected = &t;
            t.PointerDown(*data);
        });
    ScreenPointerDownEvent.Invoke(*data);
}

void TouchPadBase::beginDrag(int id, Vector2 position, const engine::Touch* touch) {
    if (!IsActive || !IsTouched || id != pointerID) return;
    find(position, engine::TouchPhase::Moved, touch);
    newHitList = tpea->hits;
    auto data = tpea;
    // DragBegin goes to the colliders kept from the step before, not to those just found. The new
    // ones become the list that the next drag compares with.
    for (const ColliderRef& hit : hitList) sendTo(hit, [&](TouchPadMessageTarget& t) { t.DragBegin(*data); });
    ScreenDragEvent.Invoke(*data);
    hitList = newHitList;
}

void TouchPadBase::drag(int id, Vector2 position, const engine::Touch* touch) {
    if (!IsActive || !IsTouched || id != pointerID) return;
    find(position, engine::TouchPhase::Moved, touch);
    newHitList = tpea->hits;
    auto data = tpea;
    // If A and B were hit before and B and C are hit now, A gets DragExit, B gets Drag and C gets
    // DragEnter.
    const std::vector<ColliderRef> before = hitList;
    for (const ColliderRef& hit : before) {
        const bool still = contains(newHitList, hit);
        sendTo(hit, [&](TouchPadMessageTarget& t) {
            if (still)
                t.Drag(*data);
            else
                t.DragExit(*data);
        });
    }
    for (const ColliderRef& hit : newHitList)
        if (!contains(before, hit)) sendTo(hit, [&](TouchPadMessageTarget& t) { t.DragEnter(*data); });
    hitList = newHitList;
    ScreenDragEvent.Invoke(*data);
}

void TouchPadBase::up(int id, Vector2 position, const engine::Touch* touch) {
    // Another finger's lift, or a second report of the same lift (the exit that follows an up),
    // must leave the press alone.
    if (!IsTouched || id != pointerID) return;
    // Cleared ahead of the IsActive test, so a pad switched off in the middle of a press is still
    // free for the next one, though its targets get no PointerUp.
    IsTouched = false;
    pointerID = kNoPointer;
    if (!IsActive || !tpea) return;
    find(position, engine::TouchPhase::Ended, touch);
    const std::vector<ColliderRef> newHits = tpea->hits;
    const std::vector<ColliderRef> before = hitList;
    auto data = tpea;
    for (const ColliderRef& hit : before) sendTo(hit, [&](TouchPadMessageTarget& t) { t.PointerUp(*data); });
    // Pressed on A and lifted over B: A has had its PointerUp above, and B, if new, gets PointerUp
    // and then DragDrop. A collider in both lists gets each message once.
    for (const ColliderRef& hit : newHits) {
        const bool fresh = !contains(before, hit);
        sendTo(hit, [&](TouchPadMessageTarget& t) {
            if (fresh) t.PointerUp(*data);
            t.DragDrop(*data);
        });
    }
    // Listeners of the screen event find these lists empty and must read the last hits from the
    // event data.
    hitList.clear();
    newHitList.clear();
    ScreenPointerUpEvent.Invoke(*data);
}

// ---- the two pads ----------------------------------------------------------------------------

void TouchPad::awake() { keepFirst(Instance, this); }

void TouchPadS::awake() { keepFirst(Instance, this); }

// With no press running, the mouse button is asked before the first finger. Once a press is on,
// only the source that began it is followed.
void TouchPadS::update() {
    const Vector2 mouse{engine::Input::mousePosition().x, engine::Input::mousePosition().y};
    if (!IsTouched) {
        if (engine::Input::getMouseButtonDown(0)) {
            dragBeginSended = false;
            down(kMousePointer, mouse, nullptr);
        } else if (engine::Input::touchCount() > 0 && engine::Input::getTouch(0).phase == engine::TouchPhase::Began) {
            const engine::Touch t = engine::Input::getTouch(0);
            dragBeginSended = false;
            down(t.fingerId, t.position, &t);
        }
        return;
    }
    // A held mouse reports a step every frame, even when still, while a finger reports one only in
    // its Moved phase.
    if (pointerID == kMousePointer) {
        // The second test ends the press when the button is no longer held but its release was not
        // seen in this frame.
        if (engine::Input::getMouseButtonUp(0) || !engine::Input::getMouseButton(0))
            up(kMousePointer, mouse, nullptr);
        else
            held(kMousePointer, mouse, nullptr);
        return;
    }
    for (const engine::Touch& t : engine::Input::touches()) {
        if (t.fingerId != pointerID) continue;
        if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled)
            up(t.fingerId, t.position, &t);
        else if (t.phase == engine::TouchPhase::Moved)
            held(t.fingerId, t.position, &t);
        return;
    }
    // The finger has gone without an end this frame: the press is over.
    up(pointerID, ScreenTouchPos, nullptr);
}

// The first step after a press is the drag's begin and later ones are plain drags. The flag is
// reset in update just before each down.
void TouchPadS::held(int id, Vector2 position, const engine::Touch* touch) {
    if (!dragBeginSended) {
        dragBeginSended = true;
        beginDrag(id, position, touch);
    } else {
        drag(id, position, touch);
    }
}

// ---- the scene button ------------------------------------------------------------------------

SceneButton::SceneButton(const SceneButton& other)
    : TouchPadMessageTarget(other),
      normalSprite(other.normalSprite),
      pressedSprite(other.pressedSprite),
      canFixed(other.canFixed),
      interactable(other.interactable),
      clickEvent(other.clickEvent),
      clickEventAction(other.clickEventAction) {}

// Copying a target does not copy its events, so a copied button has to hook itself up here. The
// listeners hold a handle instead of a bare pointer, which turns them into no-ops once the button
// is gone.
void SceneButton::start() {
    spriteRenderer = gameObject()->getComponent<engine::SpriteRenderer>();
    engine::Handle<SceneButton> me(this);
    PointerDownEvent.Add([me](TouchPadEventArgs& e) {
        if (me) me->onDown(e);
    });
    PointerUpEvent.Add([me](TouchPadEventArgs& e) {
        if (me) me->onUp(e);
    });
    DragExitEvent.Add([me](TouchPadEventArgs& e) {
        if (me) me->onExit(e);
    });
}

void SceneButton::show() {
    engine::SpriteRenderer* r = spriteRenderer.get();
    // The sprite changes only when both looks are set; otherwise the renderer keeps what it has.
    if (!r || !normalSprite || !pressedSprite) return;
    r->setSprite(pressed_ ? pressedSprite : normalSprite);
}

void SceneButton::SetPressed() {
    pressed_ = true;
    show();
}

void SceneButton::Release() {
    pressed_ = false;
    show();
}

void SceneButton::onDown(TouchPadEventArgs&) {
    if (!interactable) return;
    pDown = true;
    // With canFixed the state flips on the press, not on the lift: the first press leaves the
    // button pressed, the second leaves it normal. Both show the pressed sprite until the finger
    // is lifted.
    if (canFixed) pressed_ = !pressed_;
    // The pressed look while the finger is on it.
    engine::SpriteRenderer* r = spriteRenderer.get();
    if (r && normalSprite && pressedSprite) r->setSprite(pressedSprite);
}

void SceneButton::onUp(TouchPadEventArgs& e) {
    // A pointer that was pressed elsewhere and lifted here also delivers PointerUp, so pDown is
    // needed to tell a real press.
    if (!interactable || !pDown) return;
    pDown = false;
    if (!canFixed) pressed_ = false;
    show();
    // Lifted over something else: no click.
    const bool over = std::any_of(e.hits.begin(), e.hits.end(), [this](const ColliderRef& h) {
        return h && h->gameObject() == gameObject();
    });
    if (!over) return;
    // State and sprite are settled before the listeners run, so they can read Pressed() as it will
    // stay.
    clickEvent.invoke();
    if (clickEventAction) clickEventAction(this);
}

void SceneButton::onExit(TouchPadEventArgs&) {
    // Dragged off: the press is abandoned and the button looks as its state says.
    if (!pDown) return;
    // Sliding back on before the lift does not click, because onUp needs this flag. With canFixed
    // the flip made by onDown is kept.
    pDown = false;
    if (!canFixed) pressed_ = false;
    show();
}

bool TouchManager::IsMobileDevice() { return engine::device::AppControl::instance().isAndroid(); }

}  // namespace Spinwell
