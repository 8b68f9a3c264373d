#pragma once

#include <array>

#include "engine/core/transform.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

// The transform of a UI element: a rectangle placed relative to its parent's rectangle.
//
// Anchors (0..1 fractions of the parent's rectangle) say where the element hangs; the pivot
// (0..1 of its own rectangle) is the point that sits at the anchored position and about which it
// scales and rotates. With both anchors at one point the size is sizeDelta; with split anchors
// the size is the anchored span of the parent plus sizeDelta.
//
// The anchored position is kept as the local position (so moves and tweens of the transform are
// moves of the element); changing the anchors or the pivot keeps the anchored position. A parent
// that is not a rect counts as a zero-size rectangle at its origin. Add it with
// gameObject->addComponent<RectTransform>(), which replaces the plain transform.
class RectTransform : public Transform {
public:
    RectTransform() = default;
    RectTransform(const RectTransform&) = default;

    Vector2 anchorMin() const { return anchorMin_; }
    void setAnchorMin(Vector2 v);
    Vector2 anchorMax() const { return anchorMax_; }
    void setAnchorMax(Vector2 v);
    Vector2 pivot() const { return pivot_; }
    void setPivot(Vector2 v);

    // Position of the pivot relative to the anchor reference point.
    Vector2 anchoredPosition() const;
    void setAnchoredPosition(Vector2 p);
    Vector3 anchoredPosition3D() const;
    void setAnchoredPosition3D(Vector3 p);

    Vector2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(Vector2 s) { sizeDelta_ = s; }

    // The rectangle in local space (its origin is the pivot).
    Rect rect() const;
    enum class Axis { Horizontal, Vertical };
    // Sets the size along one axis, whatever the anchors.
    void setSizeWithCurrentAnchors(Axis axis, float size);

    // Corners in local and world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> localCorners() const;
    std::array<Vector3, 4> worldCorners() const;

    // The parent's rectangle, or nullptr when the parent is not a rect (or there is none).
    RectTransform* parentRect() const;

private:
    Vector2 anchorReference() const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.0f, 100.0f};
};

class Camera;

// Screen-space helpers. Without a camera (an overlay canvas) screen points are world points in
// x, y, cast along +z; with one, a screen point is the camera's ray through it.
struct RectTransformUtility {
    // The screen point, cast onto the rectangle's plane, in the rectangle's local space. False
    // when the rectangle is edge-on to the view (or behind the camera).
    static bool screenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                   Vector2& local);
    static bool screenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector2& local);
    // The same point in world space.
    static bool screenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector3& world);
    // True when the screen point falls inside the rectangle (edges included).
    static bool rectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint);
    static bool rectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint, const Camera* camera);
    // A world point on the screen: through the camera, or its x, y without one.
    static Vector2 worldToScreenPoint(const Camera* camera, Vector3 world);
};

}  // namespace engine
