#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/ray.h"
#include "engine/math/vector3.h"

namespace engine {

// A view into the world, looking along its object's forward axis (+z unrotated) from its
// position. Nothing is drawn; the camera maps points between the world and the screen
// (Screen::width() x Screen::height() pixels, origin at the bottom-left). Screen and viewport
// points carry in z their depth: the distance in front of the camera along its forward axis.
// The object's scale plays no part.
class Camera : public Component {
public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    Camera() = default;
    Camera(const Camera&) = default;

    // The first enabled camera (in the order they were enabled) whose object is tagged
    // "MainCamera"; nullptr when there is none.
    static Camera* main();
    // Every enabled camera, in the order they were enabled.
    static std::vector<Camera*> allCameras();

    bool orthographic() const { return orthographic_; }
    void setOrthographic(bool value) { orthographic_ = value; }
    // Half the view's height in world units (orthographic).
    float orthographicSize() const { return orthographicSize_; }
    void setOrthographicSize(float size) { orthographicSize_ = size; }
    // Vertical field of view in degrees (perspective).
    float fieldOfView() const { return fieldOfView_; }
    void setFieldOfView(float degrees) { fieldOfView_ = degrees; }
    // Width over height: the screen's unless set.
    float aspect() const;
    void setAspect(float aspect) { aspect_ = aspect > 0.0f ? aspect : aspect_; }
    void resetAspect() { aspect_ = 0.0f; }
    float nearClipPlane() const { return near_; }
    void setNearClipPlane(float d) { near_ = d; }
    float farClipPlane() const { return far_; }
    void setFarClipPlane(float d) { far_ = d; }
    // Cameras of higher depth draw over lower ones.
    float depth() const { return depth_; }
    void setDepth(float d) { depth_ = d; }
    // Object layers this camera sees (bit per layer).
    int cullingMask() const { return cullingMask_; }
    void setCullingMask(int mask) { cullingMask_ = mask; }
    Color backgroundColor() const { return background_; }
    void setBackgroundColor(Color c) { background_ = c; }

    int pixelWidth() const;
    int pixelHeight() const;

    Vector3 worldToViewportPoint(Vector3 world) const;
    Vector3 viewportToWorldPoint(Vector3 viewport) const;
    Vector3 worldToScreenPoint(Vector3 world) const;
    // (x, y) in pixels, z the depth in front of the camera.
    Vector3 screenToWorldPoint(Vector3 screen) const;
    Vector3 screenToViewportPoint(Vector3 screen) const;
    Vector3 viewportToScreenPoint(Vector3 viewport) const;
    // From the near plane through the screen point, into the scene.
    Ray screenPointToRay(Vector3 screen) const;
    // Depth of a world point in front of the camera (negative behind it).
    float depthOf(Vector3 world) const;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    bool orthographic_ = true;
    float orthographicSize_ = 5.0f;
    float fieldOfView_ = 60.0f;
    float aspect_ = 0.0f;  // 0: the screen's
    float near_ = 0.3f;
    float far_ = 1000.0f;
    float depth_ = -1.0f;
    int cullingMask_ = -1;
    Color background_{0.19215687f, 0.3019608f, 0.4745098f, 0.0f};
};

}  // namespace engine
