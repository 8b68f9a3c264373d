/*
 * Derives a rectangle's size and position from its parent's rectangle, its anchors, pivot and size
 * delta, and maps screen points onto it. Rectangles are expressed relative to the pivot and
 * recomputed up the parent chain on each call. Hit tests go from screen point to a point on the
 * rectangle's plane, then to local space, where they compare with rect().
 */
#include "engine/ui/rect_transform.h"

#include "engine/render/camera.h"

#include "engine/math/mathf.h"

namespace engine {

// Null at the root and also under a parent with a plain transform; callers then use a zero parent
// size or reference.
RectTransform* RectTransform::parentRect() const {
    return dynamic_cast<RectTransform*>(parent());
}

// Size is the anchored share of the parent plus sizeDelta. With a parent 200 wide, anchors 0.25 to
// 0.75 and a delta of 10, the width is 110; a pivot of 0.5 puts the left edge at -55.
Rect RectTransform::rect() const {
    Vector2 parentSize{};
    if (const RectTransform* p = parentRect()) parentSize = p->rect().size();
    Vector2 size{parentSize.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
                 parentSize.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    return Rect(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
}

// The point, in the parent's local space, from which anchoredPosition is measured. For a parent
// spanning -100 to 100, anchors 0 to 0.5 and pivot 0.5, the fraction is 0.25 and x is -50.
Vector2 RectTransform::anchorReference() const {
    const RectTransform* p = parentRect();
    if (!p) return Vector2::zero();
    Rect pr = p->rect();
    // The pivot's share of the anchored span, so split anchors keep the pivot inside the span.
    float fx = anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x;
    float fy = anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y;
    return {pr.x + pr.width * fx, pr.y + pr.height * fy};
}

Vector2 RectTransform::anchoredPosition() const {
    Vector3 lp = localPosition();
    Vector2 ref = anchorReference();
    return {lp.x - ref.x, lp.y - ref.y};
}

void RectTransform::setAnchoredPosition(Vector2 p) {
    Vector2 ref = anchorReference();
    Vector3 lp = localPosition();
    setLocalPosition({ref.x + p.x, ref.y + p.y, lp.z});
}

Vector3 RectTransform::anchoredPosition3D() const {
    Vector2 a = anchoredPosition();
    return {a.x, a.y, localPosition().z};
}

void RectTransform::setAnchoredPosition3D(Vector3 p) {
    Vector2 ref = anchorReference();
    setLocalPosition({ref.x + p.x, ref.y + p.y, p.z});
}

// The anchored position must be read before the anchor changes, since it depends on it. Writing it
// back moves the local position instead: if the reference goes from 0 to -50, an anchored x of 30
// moves local x from 30 to -20.
void RectTransform::setAnchorMin(Vector2 v) {
    Vector2 keep = anchoredPosition();
    anchorMin_ = v;
    setAnchoredPosition(keep);
}

void RectTransform::setAnchorMax(Vector2 v) {
    Vector2 keep = anchoredPosition();
    anchorMax_ = v;
    setAnchoredPosition(keep);
}

// With anchors together the reference ignores the pivot, so the local position stays and the
// rectangle shifts around it.
void RectTransform::setPivot(Vector2 v) {
    Vector2 keep = anchoredPosition();
    pivot_ = v;
    setAnchoredPosition(keep);
}

// Solves rect() for sizeDelta: a size of 150 across a fully stretched parent of 200 stores -50.
// Anchors and position stay as they are.
void RectTransform::setSizeWithCurrentAnchors(Axis axis, float size) {
    Vector2 parentSize{};
    if (const RectTransform* p = parentRect()) parentSize = p->rect().size();
    if (axis == Axis::Horizontal)
        sizeDelta_.x = size - parentSize.x * (anchorMax_.x - anchorMin_.x);
    else
        sizeDelta_.y = size - parentSize.y * (anchorMax_.y - anchorMin_.y);
}

// Same corner order as the quad in Graphic::populateMesh.
std::array<Vector3, 4> RectTransform::localCorners() const {
    Rect r = rect();
    return {Vector3{r.xMin(), r.yMin(), 0.0f}, Vector3{r.xMin(), r.yMax(), 0.0f},
            Vector3{r.xMax(), r.yMax(), 0.0f}, Vector3{r.xMax(), r.yMin(), 0.0f}};
}

std::array<Vector3, 4> RectTransform::worldCorners() const {
    auto corners = localCorners();
    Matrix4x4 m = localToWorldMatrix();
    for (auto& c : corners) c = m.multiplyPoint3x4(c);
    return corners;
}

bool RectTransformUtility::screenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector3& world) {
    world = Vector3::zero();
    if (!rect) return false;
    // Overlay: a ray from the screen point straight into the scene (+z); else the camera's ray.
    Ray ray = camera ? camera->screenPointToRay(Vector3(screenPoint.x, screenPoint.y, 0.0f))
                     : Ray(Vector3(screenPoint.x, screenPoint.y, 0.0f), Vector3::forward());
    Vector3 normal = rect->rotation() * Vector3::forward();
    float facing = Vector3::Dot(normal, ray.direction);
    // A ray almost parallel to the plane has no usable hit, and the division below would blow up.
    if (Mathf::Abs(facing) < 1e-6f) return false;
    // The normal's sign cancels out, so a rectangle facing either way gives the same distance.
    float distance = Vector3::Dot(normal, rect->position() - ray.origin) / facing;
    // Only a camera rejects hits behind its ray's origin; an overlay rectangle at z = -5 is still
    // hit, at distance -5.
    if (camera && distance < 0.0f) return false;
    world = ray.getPoint(distance);
    return true;
}

bool RectTransformUtility::screenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector2& local) {
    local = Vector2::zero();
    Vector3 hit;
    if (!screenPointToWorldPointInRectangle(rect, screenPoint, camera, hit)) return false;
    // Undoes position, rotation and scale, so the result is relative to the pivot like rect().
    Vector3 inRect = rect->inverseTransformPoint(hit);
    local = {inRect.x, inRect.y};
    return true;
}

bool RectTransformUtility::screenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              Vector2& local) {
    return screenPointToLocalPointInRectangle(rect, screenPoint, nullptr, local);
}

bool RectTransformUtility::rectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                                        const Camera* camera) {
    Vector2 local;
    // Also filters out a null rect before it is dereferenced below.
    if (!screenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
    Rect r = rect->rect();
    // Edges count as inside, so a point on a border shared by two rectangles is in both.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

bool RectTransformUtility::rectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint) {
    return rectangleContainsScreenPoint(rect, screenPoint, nullptr);
}

Vector2 RectTransformUtility::worldToScreenPoint(const Camera* camera, Vector3 world) {
    // Without a camera, world x and y already are screen coordinates, matching the overlay ray
    // above.
    if (!camera) return world.xy();
    return camera->worldToScreenPoint(world).xy();
}

}  // namespace engine
