/*
 * Plays simulated fingers against world colliders and widgets and checks which objects get pointer
 * events, and in what order. The fixture sets up a main camera with a 2D physics raycaster and an
 * event system, and the recorders on test objects write "name:event" strings into one shared
 * journal, so order across objects can be compared. Input is queued first and takes effect when
 * the virtual clock steps a frame, so expectations come after a step. Screen positions are in
 * pixels and are mostly derived from world positions through the camera.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/virtual_clock.h"
#include "engine/input/input.h"
#include "engine/physics2d/physics2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui.h"
#include "engine/ui/widget_builders.h"
#include "tests/support/pointer_recorder.h"

namespace {

using engine::GameObject;
using engine::Input;
using engine::Vector2;
using engine::Vector3;

using Journal = std::vector<std::string>;

using Recorder = testsupport::PointerRecorder;

class EventSystemTest : public ::testing::Test {
protected:
    engine::VirtualClock clock;
    // Shared by all recorders of a test. With one list instead of one per object, the expected
    // vectors can pin down interleavings such as "A:exit" before "B:enter".
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    engine::Camera* camera = nullptr;

    void SetUp() override {
        auto* cam = GameObject::create("Main Camera");
        cam->setTag(engine::Camera::kMainCameraTag);
        // Ten units in front of the z = 0 plane, so a smaller z means nearer to the camera. The
        // depth and distance checks below rest on this.
        cam->transform()->setPosition({0, 0, -10});
        camera = cam->addComponent<engine::Camera>();  // size 5: 108 pixels per unit
        // Lets pointer raycasts through this camera hit 2D colliders, which the world objects
        // below rely on.
        cam->addComponent<engine::Physics2DRaycaster>();
        GameObject::create("EventSystem")->addComponent<engine::EventSystem>();
    }

    // Makes an object that can be both hit and heard: the collider catches the raycast and the
    // recorder logs the events. The journal must be handed over before the first press, or the
    // events would not reach this fixture's list.
    Recorder* worldObject(const std::string& name, Vector3 at) {
        auto* go = GameObject::create(name);
        go->transform()->setPosition(at);
        go->addComponent<engine::BoxCollider2D>();
        auto* r = go->addComponent<Recorder>();
        r->journal = journal;
        return r;
    }

    // Projects the object's position to pixels and drops the depth. With the view centred on (960,
    // 540), an object at x = -2 lands at 960 - 2 * 108 = 744.
    Vector2 screenOf(const Recorder* r) const { return camera->worldToScreenPoint(r->transform()->position()).xy(); }

    // A press, moves and a release of one finger, each in its own frame.
    void press(int finger, Vector2 at) {
        // Queues the press and then runs one frame to have it dispatched. Because each helper
        // steps the clock, two fingers that must act in the same frame have to call Input
        // directly.
        Input::pressPointer(finger, at);
        clock.step();
    }
    void moveTo(int finger, Vector2 at) {
        Input::movePointer(finger, at);
        clock.step();
    }
    void release(int finger, Vector2 at) {
        Input::releasePointer(finger, at);
        clock.step();
    }
};

TEST_F(EventSystemTest, APressAndReleaseOnAWorldObject) {
    auto* a = worldObject("A", {0, 0, 0});
    press(0, screenOf(a));
    release(0, screenOf(a));
    EXPECT_EQ(*journal, (Journal{"A:enter", "A:down", "A:up", "A:click", "A:exit"}));
}

// The pointer crosses to B in the same frame in which the drag begins, so the exit and enter come
// before "A:begin-drag". A stays the drag's source to the end, B gets the drop, and neither is
// clicked.
TEST_F(EventSystemTest, ADragFromOneWorldObjectOntoAnother) {
    auto* a = worldObject("A", {-2, 0, 0});
    auto* b = worldObject("B", {2, 0, 0});
    press(0, screenOf(a));
    moveTo(0, screenOf(a) + Vector2(3, 0));  // under the drag threshold: nothing
    EXPECT_EQ(*journal, (Journal{"A:enter", "A:down"}));
    // From pixel 744 to 1176, far past the threshold, so this single move both begins the drag and
    // delivers its first drag event.
    moveTo(0, screenOf(b));
    release(0, screenOf(b));
    EXPECT_EQ(*journal, (Journal{"A:enter", "A:down", "A:exit", "B:enter", "A:begin-drag", "A:drag", "A:up", "B:drop",
                                 "A:end-drag", "B:exit"}));
}

TEST_F(EventSystemTest, TheNearestWorldObjectTakesThePressAndParentsHandleForTheirChildren) {
    worldObject("Back", {0, 0, 5});
    auto* front = worldObject("Front", {0, 0, 0});
    // Parented to Front, so a hit on Child can be passed up to Front's recorder. Its world z is 0
    // + -1 = -1, ahead of Front at 0 and Back at 5.
    auto* child = GameObject::create("Child", front->gameObject());
    child->addComponent<engine::CircleCollider2D>()->setRadius(0.2f);
    child->transform()->setLocalPosition({0, 0, -1});  // nearer still, without handlers of its own
    press(0, {960, 540});
    release(0, {960, 540});
    // Enter and exit go to each object entered; down, up and click to the nearest handler up.
    EXPECT_EQ(*journal, (Journal{"Front:enter", "Front:down", "Front:up", "Front:click", "Front:exit"}));
    // The raycast reports every collider under the point, nearest first, whether or not it handles
    // events. That is why Child heads the list although it is absent from the journal.
    auto hits = engine::EventSystem::current()->raycastAll({960, 540});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject->name(), "Child");
    EXPECT_EQ(hits[2].gameObject->name(), "Back");
    EXPECT_FALSE(hits[0].screenLayer);
    EXPECT_NEAR(hits[0].worldPosition.z, -1.0f, 1e-5f);
}

TEST_F(EventSystemTest, AWidgetOverAWorldObjectBlocksIt) {
    auto* a = worldObject("A", {0, 0, 0});
    auto* canvas = engine::widgets::canvas("Canvas");
    auto* panel = engine::widgets::image("Panel", canvas);
    panel->rectTransform()->setPosition({960, 540, 0});
    // Covers x 760 to 1160 and y 390 to 690, so A's centre at (960, 540) lies behind the panel.
    panel->rectTransform()->setSizeDelta({400, 300});
    auto* pr = panel->gameObject()->addComponent<Recorder>();
    pr->journal = journal;

    auto hits = engine::EventSystem::current()->raycastAll(screenOf(a));
    // The world object is still in the list, but after the widget. Blocking comes from the event
    // going to the first hit, not from A being left out.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject->name(), "Panel");
    EXPECT_TRUE(hits[0].screenLayer);
    press(0, screenOf(a));
    // Asked while the finger is still down, between press and release, so there is a current
    // pointer 0 to answer for.
    EXPECT_TRUE(engine::EventSystem::current()->isPointerOverScreenLayer(0));
    release(0, screenOf(a));
    EXPECT_EQ(*journal, (Journal{"Panel:enter", "Panel:down", "Panel:up", "Panel:click", "Panel:exit"}));

    // Not a raycast target, or hidden: the world object is reached.
    journal->clear();
    panel->setRaycastTarget(false);
    press(0, screenOf(a));
    release(0, screenOf(a));
    // Looking at the first entry is enough here: had the panel still caught the press, it would be
    // "Panel:enter".
    EXPECT_EQ(journal->front(), "A:enter");
}

TEST_F(EventSystemTest, TwoFingersAtOnceEachWithItsOwnId) {
    auto* a = worldObject("A", {-2, 0, 0});
    auto* b = worldObject("B", {2, 0, 0});
    // Adds the finger's id to each entry as a "#0" or "#1" suffix. Without it the journal could
    // not show which finger caused an event.
    a->withPointer = b->withPointer = true;
    // Both presses are queued before a single step, so they arrive in the same frame. The journal
    // then shows finger 0's enter and down complete before finger 1's begin.
    Input::pressPointer(0, screenOf(a));
    Input::pressPointer(1, screenOf(b));
    clock.step();
    // Finger 1 leaves first while finger 0 is still held. Its click and exit must not disturb A,
    // whose own click follows a frame later.
    Input::releasePointer(1, screenOf(b));
    clock.step();
    Input::releasePointer(0, screenOf(a));
    clock.step();
    EXPECT_EQ(*journal, (Journal{"A:enter#0", "A:down#0", "B:enter#1", "B:down#1", "B:up#1", "B:click#1", "B:exit#1",
                                 "A:up#0", "A:click#0", "A:exit#0"}));
}

TEST_F(EventSystemTest, ButtonsAndTogglesTakeClicksFromTheEventSystem) {
    auto* canvas = engine::widgets::canvas("Canvas");
    auto* ok = engine::widgets::button("Ok", canvas, "OK");  // the caption is hit first
    ok->transform()->setPosition({300, 300, 0});
    ok->gameObject()->addComponent<engine::Image>();
    int clicks = 0;
    ok->onClick.addListener([&] { ++clicks; });
    press(0, {300, 300});
    release(0, {300, 300});
    EXPECT_EQ(clicks, 1);
    // Released elsewhere: no click.
    press(0, {300, 300});
    // The finger leaves the button before it lifts, so the press and the release have different
    // targets and the count stays at 1.
    moveTo(0, {900, 900});
    release(0, {900, 900});
    EXPECT_EQ(clicks, 1);
    // The console's tap aims at the object without a raycast.
    auto* toggle = engine::widgets::toggle("Sound", canvas, "Sound", true);
    // The toggle was built switched on, so one tap must leave it off. The position passed does not
    // need to lie on the toggle.
    EXPECT_TRUE(engine::EventSystem::current()->tap(toggle->gameObject(), {0, 0}));
    EXPECT_FALSE(toggle->isOn());
}

TEST_F(EventSystemTest, ACameraCanvasIsReachedThroughItsCamera) {
    auto* canvasObject = engine::widgets::canvas("World UI");
    auto* canvas = canvasObject->getComponent<engine::Canvas>();
    canvas->setRenderMode(engine::Canvas::RenderMode::ScreenSpaceCamera);
    // Screen points are turned into rays through this camera, so widget positions on this canvas
    // are world units rather than pixels.
    canvas->worldCamera = camera;
    auto* image = engine::widgets::image("Chip", canvasObject);
    image->rectTransform()->setPosition({1, 1, 0});
    // One unit square around (1, 1), so it spans 0.5 to 1.5 on both axes and contains the probe
    // point (1.2, 1.2).
    image->rectTransform()->setSizeDelta({1, 1});
    auto hits = engine::EventSystem::raycastScreen(camera->worldToScreenPoint({1.2f, 1.2f, 0}).xy());
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].gameObject->name(), "Chip");
    // The distance is measured along the slanted ray from the camera, not as depth: sqrt(1.44 +
    // 1.44 + 100) is about 10.14, against a depth of 10.
    EXPECT_NEAR(hits[0].distance, Vector3::Distance({1.2f, 1.2f, 0}, {0, 0, -10}), 1e-3f);
    Vector2 local;
    ASSERT_TRUE(engine::RectTransformUtility::screenPointToLocalPointInRectangle(
        image->rectTransform(), camera->worldToScreenPoint({1.2f, 1.2f, 0}).xy(), camera, local));
    // Local coordinates count from the chip's centre at x = 1, so 1.2 becomes 0.2.
    EXPECT_NEAR(local.x, 0.2f, 1e-3f);
    // Pixel (1.2, 1.2) would fall inside the 0.5 to 1.5 square if the chip's coordinates were read
    // as pixels, so an empty result proves that the camera is used.
    EXPECT_TRUE(engine::EventSystem::raycastScreen({1.2f, 1.2f}).empty());  // not an overlay
}

}  // namespace
