/*
 * Pins how a camera maps world points to screen pixels and back, how the main camera is found, and
 * how the aspect ratio follows the screen size. The mapping tests build a tagged camera through
 * the fixture and compare vectors with a tolerance, since the float arithmetic is inexact. Screen
 * size is reached through static calls and some tests change it, so expected pixels such as {960,
 * 540} hold only at the 1920 by 1080 default.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/virtual_clock.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"

namespace {

using engine::Camera;
using engine::GameObject;
using engine::Vector3;

class CameraTest : public ::testing::Test {
protected:
    engine::VirtualClock clock;

    // At the default z = -10 the camera looks along +z, so a point on the z = 0 plane has depth
    // 10.
    Camera* mainCamera(Vector3 position = {0, 0, -10}) {
        auto* go = GameObject::create("Main Camera");
        go->setTag(Camera::kMainCameraTag);
        go->transform()->setPosition(position);
        return go->addComponent<Camera>();
    }
};

void expectNear(Vector3 a, Vector3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(CameraTest, TheScreenIsLandscapeFullHdUntilSetAndAfterAReset) {
    EXPECT_EQ(engine::Screen::width(), 1920);
    EXPECT_EQ(engine::Screen::height(), 1080);
    engine::Screen::setResolution(1280, 720);
    EXPECT_EQ(engine::Screen::width(), 1280);
    engine::Screen::setResolution(0, 720);  // refused
    EXPECT_EQ(engine::Screen::width(), 1280);
    engine::FrameLoop::reset();
    EXPECT_EQ(engine::Screen::width(), 1920);
}

TEST_F(CameraTest, TheMainCameraIsFoundByTagWhileEnabled) {
    EXPECT_EQ(Camera::main(), nullptr);
    auto* other = GameObject::create("Other")->addComponent<Camera>();
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* cam = mainCamera();
    EXPECT_EQ(Camera::main(), cam);
    // The untagged camera counts here too; the tag matters only to main().
    EXPECT_EQ(Camera::allCameras().size(), 2u);
    cam->setEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    other->gameObject()->setTag(Camera::kMainCameraTag);
    EXPECT_EQ(Camera::main(), other);
}

TEST_F(CameraTest, OrthographicPointsRoundTripThroughTheScreen) {
    Camera* cam = mainCamera({2, 1, -10});
    cam->setOrthographicSize(5);
    EXPECT_FLOAT_EQ(cam->aspect(), 1920.0f / 1080.0f);
    // The camera's own x, y sits at the screen's centre; 5 units up is the top edge.
    expectNear(cam->worldToScreenPoint({2, 1, 0}), {960, 540, 10});
    // Half the height is 5 units or 540 pixels, so one unit is 108 pixels. Screen z is the
    // distance from the camera: world z = 3 gives 13.
    expectNear(cam->worldToScreenPoint({2, 6, 0}), {960, 1080, 10});
    expectNear(cam->worldToScreenPoint({2 - 5 * 1920.0f / 1080.0f, 1, 3}), {0, 540, 13});
    const Vector3 points[] = {{0, 0, 0}, {-3.5f, 2.25f, 4}, {8, -4, -2}};
    for (Vector3 p : points) expectNear(cam->screenToWorldPoint(cam->worldToScreenPoint(p)), p);
    const Vector3 screens[] = {{0, 0, 10}, {1919, 1079, 1}, {333, 777, 25}};
    // A small world error grows 108 times when turned back into pixels, hence the looser
    // tolerance.
    for (Vector3 s : screens) expectNear(cam->worldToScreenPoint(cam->screenToWorldPoint(s)), s, 2e-2f);
}

TEST_F(CameraTest, PerspectiveAndRotatedCamerasRoundTrip) {
    Camera* cam = mainCamera({0, 0, -10});
    cam->setOrthographic(false);
    cam->setFieldOfView(60);
    cam->transform()->setEulerAngles({0, 0, 30});
    const Vector3 points[] = {{0, 0, 0}, {1.5f, -2, 5}, {-4, 3, -5}};
    for (Vector3 p : points) expectNear(cam->screenToWorldPoint(cam->worldToScreenPoint(p)), p);
    // Straight ahead lands on the centre whatever the roll.
    expectNear(cam->worldToScreenPoint({0, 0, 0}), {960, 540, 10});
    // Points further away shrink toward the centre.
    Vector3 nearPoint = cam->worldToScreenPoint({1, 0, 0});
    // Depth 20 instead of 10 halves the offset from the centre. Magnitudes are compared because
    // the 30 degree roll spreads the offset over x and y.
    Vector3 farPoint = cam->worldToScreenPoint({1, 0, 10});
    EXPECT_LT((Vector3(farPoint.x, farPoint.y, 0) - Vector3(960, 540, 0)).magnitude(),
              (Vector3(nearPoint.x, nearPoint.y, 0) - Vector3(960, 540, 0)).magnitude());
}

TEST_F(CameraTest, AScreenRayStartsOnTheNearPlaneAndLooksIn) {
    Camera* cam = mainCamera({0, 0, -10});
    // The camera is still orthographic with a half height of 5, so the top edge starts at y = 5
    // and the ray runs parallel to the view instead of tilting. The near plane lies 0.3 in front.
    engine::Ray ray = cam->screenPointToRay({960, 1080, 0});
    expectNear(ray.origin, {0, 5, -10 + 0.3f});
    expectNear(ray.direction, {0, 0, 1});
}

TEST_F(CameraTest, TheAspectFollowsTheScreenUnlessSet) {
    Camera* cam = mainCamera();
    // The size changes after the camera exists, which shows that the aspect is not fixed at
    // creation.
    engine::Screen::setResolution(1000, 500);
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
    cam->setAspect(1.5f);
    EXPECT_FLOAT_EQ(cam->aspect(), 1.5f);
    cam->resetAspect();
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
}

}  // namespace
