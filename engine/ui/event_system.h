#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/pointer_events.h"

namespace engine {

// Turns pointer input into pointer callbacks (pointer_events.h) on the objects under the pointer.
//
// Each frame, in its update() (the Update phase), the current event system reads the frame's
// fingers (and the mouse, once the front-end reports one) from Input, raycasts each pointer's
// screen point and delivers, per pointer:
//   press    exit/enter as the pointer arrives, then down (on the hit object or the nearest parent
//            with a down handler; else the press goes to the nearest click handler);
//   move     exit from what it left and enter into what it reached, then, for a pressed pointer
//            with a drag handler, begin drag once it has moved pixelDragThreshold pixels from the
//            press (which cancels the click) and drag on every move;
//   release  up to the pressed object, click when the release is over the same click handler
//            (and no drag began), drop on what is under the pointer when dragging, end drag, and
//            for a finger exit from what it was over.
// Several fingers are handled at once, each with its own PointerEventData (its finger id).
//
// The raycast: first the screen layer - widgets (Graphic components that are raycast targets)
// of the root canvases, overlay canvases before camera canvases, higher sorting order first,
// and within a canvas the later widget in the hierarchy (drawn over the earlier) first; a root
// canvas with a disabled GraphicRaycaster takes no part - then the 2D world through each
// enabled Physics2DRaycaster (on a camera's object), nearest the viewer first (draw_order.h).
// So a widget over a world object is always met first, and callbacks go to the first hit.
class EventSystem : public Component {
public:
    EventSystem() = default;
    EventSystem(const EventSystem&) = default;

    // The first enabled event system, or nullptr.
    static EventSystem* current();

    // Pixels a pressed pointer moves before a drag begins.
    int pixelDragThreshold = 10;

    // Everything under the point, topmost first: the screen layer, then the world.
    std::vector<RaycastResult> raycastAll(Vector2 screenPoint) const;
    static std::vector<RaycastResult> raycastScreen(Vector2 screenPoint);
    static std::vector<RaycastResult> raycastWorld(Vector2 screenPoint);

    // The pointer's last raycast hit something (anything / a widget). Mouse pointers are -1..-3.
    bool isPointerOverGameObject(int pointerId = -1) const;
    bool isPointerOverScreenLayer(int pointerId = -1) const;
    // The pointer's data while it is known (a pressed finger, the mouse), else nullptr.
    const PointerEventData* pointerData(int pointerId) const;

    // A press and release aimed at `target` (not raycast: the caller names what is tapped) at a
    // screen point, delivered at once as for a finger: down, up, click. The console's tap.
    // Returns whether a click handler took it.
    bool tap(GameObject* target, Vector2 screenPoint);

protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    void processPointer(PointerEventData& data, Vector2 position, bool pressed, bool released, bool finger);
    void press(PointerEventData& data, GameObject* over);
    void release(PointerEventData& data, GameObject* over, bool finger);
    void move(PointerEventData& data, GameObject* over);

    std::map<int, PointerEventData> pointers_;
};

// The camera's 2D colliders take part in the event system's raycast.
class Physics2DRaycaster : public Component {
public:
    Physics2DRaycaster() = default;
    Physics2DRaycaster(const Physics2DRaycaster&) = default;
    // Object layers that can be hit (bit per layer).
    int eventMask = -1;
};

// Optional on a root canvas: disabling it takes the canvas out of the raycast.
class GraphicRaycaster : public Component {
public:
    GraphicRaycaster() = default;
    GraphicRaycaster(const GraphicRaycaster&) = default;
};

namespace events {

// The nearest object from `start` up its parents that has a live component handling H.
template <class H>
GameObject* getEventHandler(GameObject* start) {
    for (GameObject* g = start; g; g = g->parent())
        for (const auto& c : g->components())
            if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) return g;
    return nullptr;
}

// Calls `fn(handler)` on every live component of `target` that handles H. A failure is logged
// and the others still run; a component destroyed by an earlier call is skipped.
template <class H, class F>
bool execute(GameObject* target, F&& fn) {
    if (!target) return false;
    std::vector<Handle<Component>> handlers;
    for (const auto& c : target->components())
        if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) handlers.emplace_back(c.get());
    CallbackScope scope;
    for (const auto& h : handlers) {
        Component* c = h.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        try {
            fn(*dynamic_cast<H*>(c));
        } catch (...) {
            Log::error(failureText("pointer callback of " + c->typeName() + " on \"" + c->name() + "\""));
        }
    }
    return !handlers.empty();
}

// execute() on the nearest handling object from `start` up; returns that object.
template <class H, class F>
GameObject* executeHierarchy(GameObject* start, F&& fn) {
    GameObject* target = getEventHandler<H>(start);
    if (target) execute<H>(target, std::forward<F>(fn));
    return target;
}

}  // namespace events

}  // namespace engine
