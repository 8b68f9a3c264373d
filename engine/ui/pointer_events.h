#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

class GameObject;

// One thing under a screen point: a widget of the screen layer or a 2D collider of the world.
struct RaycastResult {
    Handle<GameObject> gameObject;
    // A widget of a canvas (true) or a world collider met through a camera (false).
    bool screenLayer = false;
    // Distance from the camera along its ray (0 for overlay widgets).
    float distance = 0.0f;
    Vector3 worldPosition;
    Vector2 screenPosition;
    int sortingLayer = 0;
    int sortingOrder = 0;
    // Place in the results, topmost first.
    int index = 0;
    bool isValid() const { return gameObject.exists(); }
};

enum class PointerButton { Left, Right, Middle };

// What a pointer callback receives: one pointer (finger or mouse button) and what it is doing.
struct PointerEventData {
    // The finger id, or -1 (left), -2 (right), -3 (middle) for the mouse.
    int pointerId = 0;
    PointerButton button = PointerButton::Left;
    Vector2 position;
    // Movement since the last frame.
    Vector2 delta;
    Vector2 pressPosition;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    // Objects the pointer is over (the entered one and its parents), innermost first.
    std::vector<Handle<GameObject>> hovered;
    Handle<GameObject> pointerEnter;
    // The object that took the press (its down handler, else its click handler).
    Handle<GameObject> pointerPress;
    Handle<GameObject> rawPointerPress;
    // The object that would be dragged (its drag handler).
    Handle<GameObject> pointerDrag;
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0.0f;

    bool isPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
};

// Pointer callbacks: a component takes one by deriving from its handler. The event system
// finds handlers on the object under the pointer and, for down, click, drag and drop, on its
// parents when the object has none.
struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void onPointerEnter(PointerEventData& data) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void onPointerExit(PointerEventData& data) = 0;
};
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void onPointerDown(PointerEventData& data) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void onPointerUp(PointerEventData& data) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void onPointerClick(PointerEventData& data) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void onBeginDrag(PointerEventData& data) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void onDrag(PointerEventData& data) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void onEndDrag(PointerEventData& data) = 0;
};
struct IDropHandler {
    virtual ~IDropHandler() = default;
    virtual void onDrop(PointerEventData& data) = 0;
};

}  // namespace engine
