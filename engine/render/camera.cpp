/*
 * Tracks the enabled cameras and converts points between world, viewport and screen space.
 * Conversions are chained through the viewport, where (0, 0) to (1, 1) spans the view, and z
 * carries the camera depth unchanged in both directions. Only the projection's half height differs
 * between orthographic and perspective, so the two world-viewport functions must be changed
 * together to remain inverses.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/per_run.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/render/screen.h"

namespace engine {
namespace {

struct Cameras {
    std::vector<Handle<Camera>> live;  // in the order they were enabled
};

Cameras& cameras() { return detail::perRun<Cameras>(); }

}  // namespace

// The tag is read at each call, so retagging an object takes effect at once.
Camera* Camera::main() {
    for (const auto& h : cameras().live)
        if (Camera* c = h.get(); c && c->gameObject()->compareTag(kMainCameraTag)) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (const auto& h : cameras().live)
        if (Camera* c = h.get()) out.push_back(c);
    return out;
}

void Camera::onEnable() { cameras().live.emplace_back(this); }

void Camera::onDisable() {
    auto& live = cameras().live;
    // remove_if keeps the remaining order, which main() relies on to pick its camera. Handles to
    // cameras that no longer exist are swept out too.
    live.erase(std::remove_if(live.begin(), live.end(),
                              [this](const Handle<Camera>& h) { return h == this || !h.exists(); }),
               live.end());
}

float Camera::aspect() const {
    if (aspect_ > 0.0f) return aspect_;
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }

float Camera::depthOf(Vector3 world) const {
    // Undoing the rotation turns the offset from the camera into camera axes, where z points
    // forward.
    return (Quaternion::Inverse(transform()->rotation()) * (world - transform()->position())).z;
}

Vector3 Camera::worldToViewportPoint(Vector3 world) const {
    Vector3 local = Quaternion::Inverse(transform()->rotation()) * (world - transform()->position());
    // In perspective the view grows with depth: 60 degrees at depth 10 gives 10 * tan(30), about
    // 5.77.
    float halfH = orthographic_ ? orthographicSize_ : local.z * Mathf::Tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad);
    float halfW = halfH * aspect();
    // A perspective point level with the camera has no projection, so the view's centre stands in
    // for a division by zero.
    if (halfH == 0.0f || halfW == 0.0f) return {0.5f, 0.5f, local.z};
    // The centre maps to 0.5: with a half height of 5, a local y of 2.5 gives 0.75.
    return {local.x / (2.0f * halfW) + 0.5f, local.y / (2.0f * halfH) + 0.5f, local.z};
}

Vector3 Camera::viewportToWorldPoint(Vector3 viewport) const {
    // viewport.z must hold the wanted depth; in perspective, a depth of 0 collapses every point
    // onto the camera's position.
    float halfH = orthographic_ ? orthographicSize_ : viewport.z * Mathf::Tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad);
    float halfW = halfH * aspect();
    Vector3 local{(viewport.x - 0.5f) * 2.0f * halfW, (viewport.y - 0.5f) * 2.0f * halfH, viewport.z};
    return transform()->position() + transform()->rotation() * local;
}

Vector3 Camera::screenToViewportPoint(Vector3 screen) const {
    return {screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()), screen.z};
}

Vector3 Camera::viewportToScreenPoint(Vector3 viewport) const {
    return {viewport.x * static_cast<float>(pixelWidth()), viewport.y * static_cast<float>(pixelHeight()),
            viewport.z};
}

Vector3 Camera::worldToScreenPoint(Vector3 world) const {
    return viewportToScreenPoint(worldToViewportPoint(world));
}

Vector3 Camera::screenToWorldPoint(Vector3 screen) const {
    return viewportToWorldPoint(screenToViewportPoint(screen));
}

Ray Camera::screenPointToRay(Vector3 screen) const {
    // Orthographic rays run parallel, while perspective rays fan out from the camera's position
    // through the near point. Perspective therefore needs a non-zero near distance to have a
    // direction.
    Vector3 nearPoint = screenToWorldPoint({screen.x, screen.y, near_});
    if (orthographic_) return Ray(nearPoint, transform()->forward());
    return Ray(nearPoint, nearPoint - transform()->position());
}

}  // namespace engine
