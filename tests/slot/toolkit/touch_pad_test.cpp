// The touch pads over the engine's pointer input: one pointer at a time, drags from one world
// button onto another, covered buttons, the polling pad, and the scene button's look and click.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/virtual_clock.h"
#include "engine/device/system.h"
#include "engine/input/input.h"
#include "engine/media/sprite.h"
#include "engine/media/texture.h"
#include "engine/physics2d/physics2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui.h"
#include "engine/ui/widget_builders.h"
#include "slot/toolkit/touch_pad.h"

namespace {

using namespace Spinwell;
using engine::GameObject;
using engine::Input;
using Journal = std::vector<std::string>;

// Feeds simulated fingers and mouse input to the touch pads and checks what reaches the world
// buttons. SetUp builds the camera, raycaster and event system; makePad and button then add a pad
// and targets whose listeners write to one shared journal, so the order between button and screen
// messages can be compared as a list. The press, moveTo and release helpers each change the input
// and run one frame, which is when it is delivered. Tests that press a button run a frame first so
// that it has started. Two tests go around this path, calling the pad's handlers or the event
// arguments directly.
class TouchPadTest : public ::testing::Test {
protected:
    engine::VirtualClock clock;
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    engine::Camera* camera = nullptr;
    // Two separately created sprites of equal size, so that the normal and the pressed look can be
    // told apart by comparing references.
    engine::SpriteRef normal = sprite(), pressed = sprite();

    static engine::SpriteRef sprite() {
        return engine::Sprite::wholeTexture(std::make_shared<engine::Texture2D>(4, 4));
    }

    void SetUp() override {
        auto* cam = GameObject::create("Main Camera");
        // The tag makes this the main camera, as code that looks the camera up by tag expects.
        cam->setTag(engine::Camera::kMainCameraTag);
        cam->transform()->setPosition({0, 0, -10});
        camera = cam->addComponent<engine::Camera>();  // size 5: 108 pixels per unit, centre (960, 540)
        cam->addComponent<engine::Physics2DRaycaster>();
        GameObject::create("EventSystem")->addComponent<engine::EventSystem>();
    }

    // The callback pad: an image over the whole view on a camera canvas, far behind the world.
    TouchPad* makePad(bool onlyTop = false) {
        GameObject* canvas = engine::widgets::canvas("PadCanvas");
        auto* c = canvas->getComponent<engine::Canvas>();
        c->setRenderMode(engine::Canvas::RenderMode::ScreenSpaceCamera);
        c->worldCamera = camera;
        engine::Image* image = engine::widgets::image("Pad", canvas);
        // The camera is at z -10, so the pad lies 100 units away while buttons at z 0 are 10 away
        // and come in front of it.
        image->rectTransform()->setPosition({0, 0, 90});
        image->rectTransform()->setSizeDelta({40, 40});
        auto* pad = image->gameObject()->addComponent<TouchPad>();
        pad->onlyTopCollider = onlyTop;
        pad->ScreenPointerDownEvent.Add([this](TouchPadEventArgs&) { journal->push_back("screen:down"); });
        pad->ScreenPointerUpEvent.Add([this](TouchPadEventArgs&) { journal->push_back("screen:up"); });
        return pad;
    }

    // A world button of 1 x 1 unit whose every message is written to the journal.
    SceneButton* button(const std::string& name, engine::Vector3 at) {
        GameObject* go = GameObject::create(name);
        go->transform()->setPosition(at);
        go->addComponent<engine::BoxCollider2D>();
        go->addComponent<engine::SpriteRenderer>()->setSprite(normal);
        auto* b = go->addComponent<SceneButton>();
        b->normalSprite = normal;
        b->pressedSprite = pressed;
        // Builds one listener for each message. The name is captured by value because the
        // listeners outlive this function's reference parameter; the message text is a string
        // literal and stays valid as a pointer.
        auto note = [this, name](const char* what) {
            return [this, name, what](TouchPadEventArgs&) { journal->push_back(name + ":" + what); };
        };
        b->PointerDownEvent.Add(note("down"));
        b->DragBeginEvent.Add(note("drag-begin"));
        b->DragEnterEvent.Add(note("enter"));
        b->DragExitEvent.Add(note("exit"));
        b->DragDropEvent.Add(note("drop"));
        b->PointerUpEvent.Add(note("up"));
        b->clickEventAction = [this, name](SceneButton*) { journal->push_back(name + ":click"); };
        return b;
    }

    // With 108 pixels to a unit and the centre at (960, 540), a button at x -2 gives (744, 540)
    // and one at x 2 gives (1176, 540).
    engine::Vector2 screenOf(const engine::Component* c) const {
        return camera->worldToScreenPoint(c->transform()->position()).xy();
    }
    void press(int finger, engine::Vector2 at) {
        Input::pressPointer(finger, at);
        clock.step();
    }
    void moveTo(int finger, engine::Vector2 at) {
        Input::movePointer(finger, at);
        clock.step();
    }
    void release(int finger, engine::Vector2 at) {
        Input::releasePointer(finger, at);
        clock.step();
    }
    static bool showsPressed(const SceneButton* b, const engine::SpriteRef& s) {
        return b->spriteRenderer->sprite() == s;
    }
};

TEST_F(TouchPadTest, ATapOnAWorldButtonPressesAndClicksIt) {
    TouchPad* pad = makePad();
    SceneButton* a = button("A", {0, 0, 0});
    clock.step();  // the button's start
    press(0, screenOf(a));
    EXPECT_TRUE(pad->IsTouched);
    EXPECT_TRUE(showsPressed(a, pressed));
    EXPECT_EQ(pad->tpea->firstSelected.get(), a);
    // The button stands at the origin, so the touched pixel maps back to world x 0, within float
    // tolerance.
    EXPECT_NEAR(pad->WorldTouchPos().x, 0.0f, 1e-4f);
    release(0, screenOf(a));
    EXPECT_FALSE(pad->IsTouched);
    EXPECT_TRUE(showsPressed(a, normal));
    // The exit that follows the finger's up sends nothing a second time.
    EXPECT_EQ(*journal, (Journal{"A:down", "screen:down", "A:up", "A:click", "A:drop", "screen:up"}));
}

TEST_F(TouchPadTest, ASecondFingerIsIgnoredUntilTheFirstLifts) {
    TouchPad* pad = makePad();
    SceneButton* a = button("A", {-2, 0, 0});
    SceneButton* b = button("B", {2, 0, 0});
    clock.step();
    press(0, screenOf(a));
    press(1, screenOf(b));
    // The second finger goes through a whole press, move and lift while the first is held, so each
    // of its events has a chance to leak through.
    moveTo(1, screenOf(b) + engine::Vector2(0, 40));
    release(1, screenOf(b));
    EXPECT_TRUE(pad->IsTouched) << "the second finger's lift must not end the first finger's press";
    EXPECT_EQ(pad->pointerID, 0);
    release(0, screenOf(a));
    // This is exactly the journal of a single tap on A: no entry for B, and no screen message from
    // the second finger.
    EXPECT_EQ(*journal, (Journal{"A:down", "screen:down", "A:up", "A:click", "A:drop", "screen:up"}));
    press(1, screenOf(b));
    EXPECT_EQ(journal->back(), "screen:down") << "free again for any finger";
}

TEST_F(TouchPadTest, ADragFromOneButtonOntoAnotherMovesThePressAndClicksNeither) {
    makePad();
    SceneButton* a = button("A", {-2, 0, 0});
    SceneButton* b = button("B", {2, 0, 0});
    clock.step();
    press(0, screenOf(a));
    // The button reaches 54 pixels from its centre, so 20 pixels starts the drag without leaving
    // it. The move to B is then a separate step, giving exit and enter after drag-begin.
    moveTo(0, screenOf(a) + engine::Vector2(20, 0));  // past the drag threshold, still on A
    moveTo(0, screenOf(b));
    EXPECT_TRUE(showsPressed(a, normal)) << "dragged off: A no longer looks pressed";
    EXPECT_FALSE(a->pDown);
    release(0, screenOf(b));
    // A gets an exit in place of an up, and the lift goes to B as up and drop. Neither gets a
    // click, since the press began on one button and ended on the other.
    EXPECT_EQ(*journal, (Journal{"A:down", "screen:down", "A:drag-begin", "A:exit", "B:enter", "B:up", "B:drop",
                                 "screen:up"}));
    EXPECT_TRUE(showsPressed(b, normal));
}

TEST_F(TouchPadTest, ALiftOverAnotherButtonAfterTheLastUpdateReleasesBothAndDropsOnTheSecond) {
    TouchPad* pad = makePad();
    SceneButton* a = button("A", {-2, 0, 0});
    SceneButton* b = button("B", {2, 0, 0});
    clock.step();
    // Hand-made event data goes straight to the pad's handlers, so no frame and no event system
    // can slip a drag update in between the press and the lift.
    engine::PointerEventData d;
    d.pointerId = 3;
    d.position = screenOf(a);
    pad->onPointerDown(d);
    d.position = screenOf(b);  // the lift comes where no drag update has been
    pad->onPointerUp(d);
    // The exit that comes after the lift must add nothing to the journal.
    pad->onPointerExit(d);
    // With no drag update there is no exit or enter, so the lift itself has to release A, which
    // was pressed, as well as B, which lies under the finger. Only B gets the drop.
    EXPECT_EQ(*journal, (Journal{"A:down", "screen:down", "A:up", "B:up", "B:drop", "screen:up"}));
    EXPECT_TRUE(showsPressed(a, normal)) << "A released over B keeps no pressed look";
}

TEST_F(TouchPadTest, AButtonCoveredByAScreenPanelIsNotHitWhenTheTopOneCounts) {
    SceneButton* a = button("A", {0, 0, 0});
    GameObject* canvas = engine::widgets::canvas("Hud");
    auto* c = canvas->getComponent<engine::Canvas>();
    c->setRenderMode(engine::Canvas::RenderMode::ScreenSpaceCamera);
    c->worldCamera = camera;
    engine::Image* panel = engine::widgets::image("Panel", canvas);
    // At z -5 the panel sits between the camera at z -10 and the button at z 0, covering the
    // button's centre.
    panel->rectTransform()->setPosition({0, 0, -5});  // in front of the world
    panel->rectTransform()->setSizeDelta({4, 3});
    TouchPadEventArgs top;
    // The last argument asks for the topmost object only. The panel is on top and is no world
    // button, so nothing is hit; with false, the button behind it is found.
    top.SetTouch(screenOf(a), {}, engine::TouchPhase::Began, true);
    EXPECT_TRUE(top.hits.empty());
    TouchPadEventArgs all;
    all.SetTouch(screenOf(a), {}, engine::TouchPhase::Began, false);
    ASSERT_EQ(all.hits.size(), 1u);
    EXPECT_EQ(all.hits[0]->gameObject(), a->gameObject());

    engine::Touch t;
    t.position = screenOf(a);
    TouchPadEventArgs touch;
    // This overload takes a whole touch and finds nothing here even though the top-only flag is
    // false.
    touch.SetTouch(t, false);
    EXPECT_TRUE(touch.hits.empty()) << "a touch over a widget hits nothing";

    TouchPadEventArgs moving;
    moving.SetTouch({0, 0}, {3, -5}, engine::TouchPhase::Moved, false);
    // The axis with the larger absolute movement wins and loses its sign: (3, -5) gives (0, 1),
    // and (-4, 2) below gives (1, 0). The drag direction itself keeps its signs.
    EXPECT_EQ(moving.PriorAxe(), engine::Vector2(0, 1));
    EXPECT_EQ(moving.LastDragDirection(), engine::Vector2(3, -5));
    EXPECT_EQ(TouchPadEventArgs::GetPriorityOneDirAbs({-4, 2}), engine::Vector2(1, 0));
    EXPECT_FALSE(moving.GetIconDrag());
}

TEST_F(TouchPadTest, AnInactivePadSendsNothingAndStaysUntouched) {
    TouchPad* pad = makePad();
    SceneButton* a = button("A", {0, 0, 0});
    clock.step();
    pad->SetTouchActivity(false);
    press(0, screenOf(a));
    EXPECT_FALSE(pad->IsTouched);
    release(0, screenOf(a));
    // The journal also records the button's own messages, so being empty shows that the button was
    // not reached either.
    EXPECT_TRUE(journal->empty());
}

TEST_F(TouchPadTest, AFixedButtonTogglesOnEachPressAndKeepsItsLookWhilePressed) {
    makePad();
    SceneButton* a = button("A", {0, 0, 0});
    // Turns the button into a switch: a press flips its state, and lifting the finger no longer
    // restores the normal look.
    a->canFixed = true;
    clock.step();
    press(0, screenOf(a));
    release(0, screenOf(a));
    EXPECT_TRUE(a->Pressed());
    EXPECT_TRUE(showsPressed(a, pressed));
    press(0, screenOf(a));
    release(0, screenOf(a));
    EXPECT_FALSE(a->Pressed());
    EXPECT_TRUE(showsPressed(a, normal));
    // SetPressed and Release change the look from code, without any touch.
    a->SetPressed();
    EXPECT_TRUE(showsPressed(a, pressed));
    a->Release();
    EXPECT_TRUE(showsPressed(a, normal));
    a->interactable = false;
    press(0, screenOf(a));
    release(0, screenOf(a));
    // The button was unpressed before this tap, so a tap that still toggled it would show up as
    // true.
    EXPECT_FALSE(a->Pressed());
}

TEST_F(TouchPadTest, ASecondPadRemovesItself) {
    TouchPad* pad = makePad();
    // Gives the first pad a frame of its own before the second one is created.
    clock.step();
    GameObject* other = GameObject::create("Pad2");
    other->addComponent<TouchPad>();
    // The handle turns empty when its object is destroyed, which makes the removal visible; the
    // raw pointer must not be used after the step.
    engine::Handle<GameObject> h(other);
    clock.step();
    EXPECT_FALSE(h);
    EXPECT_EQ(TouchPad::Instance.get(), pad);
}

TEST_F(TouchPadTest, ThePollingPadFollowsTheMouseAndTheFirstFinger) {
    auto* pad = GameObject::create("PadS")->addComponent<TouchPadS>();
    // Only the up listener is attached to this pad, which is why the expected journals below hold
    // no "screen:down".
    pad->ScreenPointerUpEvent.Add([this](TouchPadEventArgs&) { journal->push_back("screen:up"); });
    SceneButton* a = button("A", {-2, 0, 0});
    SceneButton* b = button("B", {2, 0, 0});
    clock.step();

    Input::pressMouse(0, screenOf(a));
    clock.step();
    EXPECT_EQ(pad->pointerID, TouchPadS::kMousePointer);
    // The mouse has not moved, yet the drag begins: for this pad, being held for another frame is
    // enough, with no distance to cover first.
    clock.step();  // held: the drag begins once
    EXPECT_TRUE(pad->dragBeginSended);
    Input::moveMouse(screenOf(b));
    clock.step();
    Input::releaseMouse(0, screenOf(b));
    clock.step();
    EXPECT_FALSE(pad->IsTouched);
    // The button was held over several frames, but drag-begin appears once. The rest follows the
    // same order as a drag on the callback pad.
    EXPECT_EQ(*journal, (Journal{"A:down", "A:drag-begin", "A:exit", "B:enter", "B:up", "B:drop", "screen:up"}));

    journal->clear();
    // Keeps a finger from also being reported as the mouse, so that the pad has to take the touch
    // under its own finger id.
    Input::setSimulateMouseWithTouches(false);
    press(4, screenOf(b));
    EXPECT_EQ(pad->pointerID, 4);
    release(4, screenOf(b));
    // The finger lifts in the frame after its press, so no held frame comes between them: there is
    // no drag-begin, and the tap ends in a click.
    EXPECT_EQ(*journal, (Journal{"B:down", "B:up", "B:click", "B:drop", "screen:up"}));
}

TEST(TouchManagerTest, AHandheldDeviceIsThePhoneTheFrontEndStandsInFor) {
    using engine::device::AppControl;
    using engine::device::RuntimePlatform;
    AppControl& app = AppControl::instance();
    // The platform belongs to a shared instance, so it is saved here and put back at the end for
    // the tests that follow. The EXPECT checks do not leave the function when they fail, so the
    // restoring line is still reached.
    const RuntimePlatform was = app.platform();
    app.setPlatform(RuntimePlatform::Android);
    EXPECT_TRUE(TouchManager::IsMobileDevice());
    app.setPlatform(RuntimePlatform::Desktop);
    EXPECT_FALSE(TouchManager::IsMobileDevice());
    app.setPlatform(was);
}

}  // namespace
