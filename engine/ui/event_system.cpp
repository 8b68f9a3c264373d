/*
 * Turns touches and the mouse into pointer events, driven by whichever system current() picks.
 * Each pointer keeps its PointerEventData in pointers_, under its finger id or -1 for the mouse,
 * so hover, press and drag state carry over between frames. processPointer() raycasts, takes the
 * front hit, then runs press() if needed, followed by release() or move(). Screen hits come before
 * world hits, so a widget hides the objects behind it. Handlers run between these steps and can
 * destroy objects, so state is held in handles and looked up again.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/per_run.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics2d/physics2d.h"
#include "engine/render/camera.h"
#include "engine/render/draw_order.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

struct EventSystems {
    std::vector<Handle<EventSystem>> live;  // in the order they were enabled
};

EventSystems& systems() { return detail::perRun<EventSystems>(); }

// Lower ranks are hit first: overlays, then screen-space-camera canvases, then world-space ones.
int canvasRank(const Canvas* c) {
    if (!c->eventCamera()) return 0;  // overlay (or a camera canvas without a camera)
    return c->renderMode() == Canvas::RenderMode::ScreenSpaceCamera ? 1 : 2;
}

// Exit from what the pointer left and enter into what it reached, sharing their common parents.
void enterExit(PointerEventData& data, GameObject* reached) {
    GameObject* left = data.pointerEnter.get();
    // With nothing on one side there is no common parent to share, so the whole hovered chain
    // exits.
    if (!reached || !left) {
        for (const auto& h : data.hovered)
            events::execute<IPointerExitHandler>(h.get(), [&](IPointerExitHandler& x) { x.onPointerExit(data); });
        data.hovered.clear();
        if (!reached) {
            data.pointerEnter.reset();
            return;
        }
    }
    if (left == reached && data.pointerEnter.exists()) return;
    // The nearest object above `left` that also holds `reached` stays hovered and gets no event.
    // Going from A/B to A/C, B exits, C enters and A hears nothing.
    GameObject* common = nullptr;
    for (GameObject* t = left; t && !common; t = t->parent())
        if (reached->transform()->isChildOf(t->transform())) common = t;
    for (GameObject* t = left; t && t != common; t = t->parent()) {
        events::execute<IPointerExitHandler>(t, [&](IPointerExitHandler& x) { x.onPointerExit(data); });
        // Handles of destroyed objects are dropped here too, so they don't linger in the hovered
        // list.
        std::erase_if(data.hovered, [t](const Handle<GameObject>& h) { return h == t || !h.exists(); });
    }
    data.pointerEnter = reached;
    // Keeps `hovered` ordered from the innermost object outwards: the newly entered ones go in
    // front of the parents that stayed.
    std::vector<Handle<GameObject>> entered;
    for (GameObject* t = reached; t && t != common; t = t->parent()) {
        events::execute<IPointerEnterHandler>(t, [&](IPointerEnterHandler& x) { x.onPointerEnter(data); });
        entered.emplace_back(t);
    }
    entered.insert(entered.end(), data.hovered.begin(), data.hovered.end());
    data.hovered = std::move(entered);
}

}  // namespace

// The system enabled earliest wins; a later one takes over once that one is disabled or gone.
EventSystem* EventSystem::current() {
    for (const auto& h : systems().live)
        if (EventSystem* e = h.get()) return e;
    return nullptr;
}

void EventSystem::onEnable() { systems().live.emplace_back(this); }

void EventSystem::onDisable() {
    std::erase_if(systems().live, [this](const Handle<EventSystem>& h) { return h == this || !h.exists(); });
    // Hover and press state is forgotten without exit or up events, so enabling again starts
    // afresh.
    pointers_.clear();
}

std::vector<RaycastResult> EventSystem::raycastScreen(Vector2 screenPoint) {
    std::vector<Canvas*> roots;
    for (Canvas* c : findObjectsOfType<Canvas>()) {
        // A nested canvas is skipped because its graphics are gathered through its root, whose
        // sorting order they then share.
        if (!c->isActiveAndEnabled() || c->rootCanvas() != c) continue;
        // A canvas without a GraphicRaycaster still takes hits; only a disabled one switches them
        // off.
        if (auto* g = c->getComponent<GraphicRaycaster>(); g && !g->isActiveAndEnabled()) continue;
        roots.push_back(c);
    }
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        if (canvasRank(a) != canvasRank(b)) return canvasRank(a) < canvasRank(b);
        return a->sortingOrder() > b->sortingOrder();
    });
    std::vector<RaycastResult> out;
    for (Canvas* c : roots) {
        const Camera* cam = c->eventCamera();
        auto graphics = c->getComponentsInChildren<Graphic>();
        // Walked backwards, so of two overlapping graphics the later in the list is hit first.
        for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
            Graphic* g = *it;
            if (!g->raycastTarget() || !g->isActiveAndEnabled()) continue;
            RectTransform* rt = g->rectTransform();
            Vector3 world;
            if (!rt || !RectTransformUtility::screenPointToWorldPointInRectangle(rt, screenPoint, cam, world)) continue;
            // The test is made in the rectangle's own space, so rotation and scale are accounted
            // for; points on the edge count as inside.
            Vector3 local = rt->inverseTransformPoint(world);
            Rect r = rt->rect();
            if (local.x < r.xMin() || local.x > r.xMax() || local.y < r.yMin() || local.y > r.yMax()) continue;
            RaycastResult hit;
            hit.gameObject = g->gameObject();
            hit.screenLayer = true;
            hit.distance = cam ? Vector3::Distance(cam->transform()->position(), world) : 0.0f;
            hit.worldPosition = world;
            hit.screenPosition = screenPoint;
            hit.sortingOrder = c->sortingOrder();
            out.push_back(hit);
        }
    }
    for (std::size_t i = 0; i < out.size(); ++i) out[i].index = static_cast<int>(i);
    return out;
}

// Cameras of higher depth come first, and their hits stay ahead of other cameras' hits whatever
// the distance, since sorting is done per camera.
std::vector<RaycastResult> EventSystem::raycastWorld(Vector2 screenPoint) {
    std::vector<std::pair<Camera*, Physics2DRaycaster*>> casters;
    for (Physics2DRaycaster* r : findObjectsOfType<Physics2DRaycaster>()) {
        Camera* cam = r->getComponent<Camera>();
        if (r->isActiveAndEnabled() && cam && cam->isActiveAndEnabled()) casters.emplace_back(cam, r);
    }
    std::stable_sort(casters.begin(), casters.end(),
                     [](const auto& a, const auto& b) { return a.first->depth() > b.first->depth(); });
    std::vector<RaycastResult> out;
    for (auto [cam, caster] : casters) {
        Ray ray = cam->screenPointToRay(Vector3(screenPoint.x, screenPoint.y, 0.0f));
        // The ray covers the span between the clip planes (near 1 and far 100 give 99), and a
        // layer must be in both masks to be hit.
        auto hits = Physics2D::GetRayIntersectionAll(ray, cam->farClipPlane() - cam->nearClipPlane(),
                                                     caster->eventMask & cam->cullingMask());
        std::vector<RaycastResult> mine;
        for (const auto& h : hits) {
            RaycastResult r;
            r.gameObject = h.collider->gameObject();
            r.distance = h.distance;
            r.worldPosition = ray.getPoint(h.distance);
            r.screenPosition = screenPoint;
            if (auto* rend = h.collider->getComponent<Renderer>()) {
                r.sortingLayer = rend->sortingLayerID();
                r.sortingOrder = rend->sortingOrder();
            }
            mine.push_back(r);
        }
        sortNearestFirst(mine, [cam](const RaycastResult& r) {
            return DrawKey::of(r.gameObject.get(), r.worldPosition, cam);
        });
        out.insert(out.end(), mine.begin(), mine.end());
    }
    for (std::size_t i = 0; i < out.size(); ++i) out[i].index = static_cast<int>(i);
    return out;
}

std::vector<RaycastResult> EventSystem::raycastAll(Vector2 screenPoint) const {
    std::vector<RaycastResult> out = raycastScreen(screenPoint);
    std::vector<RaycastResult> world = raycastWorld(screenPoint);
    out.insert(out.end(), world.begin(), world.end());
    // Both lists were numbered from 0, so they are renumbered: after two screen hits, the first
    // world hit goes from 0 to 2.
    for (std::size_t i = 0; i < out.size(); ++i) out[i].index = static_cast<int>(i);
    return out;
}

bool EventSystem::isPointerOverGameObject(int pointerId) const {
    const PointerEventData* d = pointerData(pointerId);
    return d && d->pointerCurrentRaycast.isValid();
}

bool EventSystem::isPointerOverScreenLayer(int pointerId) const {
    const PointerEventData* d = pointerData(pointerId);
    return d && d->pointerCurrentRaycast.isValid() && d->pointerCurrentRaycast.screenLayer;
}

// Null for a pointer not being followed. The result points into pointers_, so don't keep it past
// the finger's release or onDisable().
const PointerEventData* EventSystem::pointerData(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second;
}

void EventSystem::update() {
    // Only one system handles input, otherwise each event would be delivered once per enabled
    // system.
    if (current() != this) return;
    std::vector<Touch> touches = Input::touches();
    // A finger gone without its release (an input reset) leaves quietly.
    std::erase_if(pointers_, [&](const auto& entry) {
        // Negative ids belong to the mouse, which has no entry among the touches.
        if (entry.first < 0) return false;
        return std::none_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == entry.first; });
    });
    for (const Touch& t : touches) {
        bool pressed = t.phase == TouchPhase::Began;
        bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        if (!pressed && !pointers_.count(t.fingerId)) continue;  // not seen going down
        PointerEventData& data = pointers_[t.fingerId];
        data.pointerId = t.fingerId;
        processPointer(data, t.position, pressed, released, true);
        // Erased only after release() has sent its events, so a reused finger id starts with clean
        // data.
        if (released) pointers_.erase(t.fingerId);
    }
    if (Input::mousePresent()) {
        PointerEventData& data = pointers_[-1];
        data.pointerId = -1;
        processPointer(data, Input::mousePosition().xy(), Input::getMouseButtonDown(0), Input::getMouseButtonUp(0),
                       false);
    }
}

void EventSystem::processPointer(PointerEventData& data, Vector2 position, bool pressed, bool released, bool finger) {
    // A new press has no earlier position to measure from, so its delta is zero.
    data.delta = pressed ? Vector2::zero() : position - data.position;
    data.position = position;
    auto hits = raycastAll(position);
    data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    GameObject* over = data.pointerCurrentRaycast.gameObject.get();
    // Press runs before release so that a button going down and up within one frame still clicks.
    // A release frame skips move(), so it sends no drag event.
    if (pressed) press(data, over);
    if (released)
        release(data, over, finger);
    else
        move(data, over);
}

void EventSystem::press(PointerEventData& data, GameObject* over) {
    data.eligibleForClick = true;
    data.delta = Vector2::zero();
    data.dragging = false;
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    // Enter events go out before the down event, which matters for a finger, as it hovers over
    // nothing until it lands.
    if (data.pointerEnter.get() != over || !data.pointerEnter.exists()) enterExit(data, over);
    GameObject* pressed =
        events::executeHierarchy<IPointerDownHandler>(over, [&](IPointerDownHandler& h) { h.onPointerDown(data); });
    // When nothing handles the down event, the nearest click handler counts as pressed, so objects
    // that handle only clicks still work.
    if (!pressed) pressed = events::getEventHandler<IPointerClickHandler>(over);
    float now = Time::unscaledTime();
    data.clickCount = (pressed && data.pointerPress.get() == pressed && now - data.clickTime < 0.3f) ? data.clickCount + 1 : 1;
    data.pointerPress = pressed;
    data.rawPointerPress = over;
    data.clickTime = now;
    // Only notes who would be dragged; move() begins the drag once the pointer has gone far
    // enough.
    data.pointerDrag = events::getEventHandler<IDragHandler>(over);
}

void EventSystem::release(PointerEventData& data, GameObject* over, bool finger) {
    GameObject* pressed = data.pointerPress.get();
    if (pressed) events::execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.onPointerUp(data); });
    GameObject* clickHandler = events::getEventHandler<IPointerClickHandler>(over);
    // A click needs press and release to lead to the same handler, so pressing a button's label
    // and releasing on its icon counts. The existence check is repeated because onPointerUp may
    // have destroyed the object.
    if (pressed && pressed == clickHandler && data.eligibleForClick && data.pointerPress.exists())
        events::execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.onPointerClick(data); });
    // Read before the state is cleared below; drop goes to what lies under the pointer, and the
    // end of the drag to the dragged object after it.
    bool dragged = data.dragging && data.pointerDrag.exists();
    if (dragged) events::executeHierarchy<IDropHandler>(over, [&](IDropHandler& h) { h.onDrop(data); });
    data.eligibleForClick = false;
    data.pointerPress.reset();
    data.rawPointerPress.reset();
    if (dragged)
        events::execute<IEndDragHandler>(data.pointerDrag.get(), [&](IEndDragHandler& h) { h.onEndDrag(data); });
    data.dragging = false;
    data.pointerDrag.reset();
    // A lifted finger is over nothing any more; the mouse stays where it is.
    enterExit(data, finger ? nullptr : over);
}

void EventSystem::move(PointerEventData& data, GameObject* over) {
    enterExit(data, over);
    GameObject* drag = data.pointerDrag.get();
    // Hover is already updated by now; a pointer at rest sends no drag events.
    if (!drag || !data.isPointerMoving()) return;
    if (!data.dragging) {
        float threshold = static_cast<float>(pixelDragThreshold);
        // Measured from the press position, so slow movement adds up. With a threshold of 10, a
        // move of (6, 7) gives 85 < 100 and waits, while (6, 8) gives 100 and starts the drag. A
        // handler can clear useDragThreshold to start at the first movement.
        if (data.useDragThreshold && (data.position - data.pressPosition).sqrMagnitude() < threshold * threshold)
            return;
        events::execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.onBeginDrag(data); });
        data.dragging = true;
    }
    // Once a drag belongs to another object, the pressed one gets its up event and loses its
    // click, as with a button inside a scrolling list. If both are the same object, the press is
    // kept.
    if (GameObject* pressed = data.pointerPress.get(); pressed && pressed != data.pointerDrag.get()) {
        events::execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.onPointerUp(data); });
        data.eligibleForClick = false;
        data.pointerPress.reset();
        data.rawPointerPress.reset();
    }
    // Fetched again because the handlers above may have destroyed the dragged object.
    if (GameObject* d = data.pointerDrag.get())
        events::execute<IDragHandler>(d, [&](IDragHandler& h) { h.onDrag(data); });
}

// Presses and releases `target` directly, without a raycast, so it works even when something
// covers it. The data is local, so the pointers being followed are untouched.
bool EventSystem::tap(GameObject* target, Vector2 screenPoint) {
    if (!target) return false;
    PointerEventData data;
    data.pointerId = 0;
    data.position = data.pressPosition = screenPoint;
    data.pointerCurrentRaycast.gameObject = target;
    data.pointerCurrentRaycast.screenLayer = target->transform() && dynamic_cast<RectTransform*>(target->transform());
    data.pointerCurrentRaycast.screenPosition = screenPoint;
    data.pointerCurrentRaycast.worldPosition = target->transform()->position();
    press(data, target);
    GameObject* clickHandler = events::getEventHandler<IPointerClickHandler>(target);
    // Must be worked out before release(), which clears pointerPress.
    bool clicked = clickHandler && data.pointerPress.get() == clickHandler;
    release(data, target, true);
    return clicked;
}

}  // namespace engine
