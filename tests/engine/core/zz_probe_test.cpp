/*
 * Calls the engine from awkward places: scene loads inside a click or a destroy, an object that
 * destroys itself while being disabled, a timer cancelled by another due at the same time, and
 * exceptions that are not std::exception. Each test makes its own VirtualClock, and two of them
 * end one clock and start another to see what carries over. Two tests state no expectation and
 * pass by reaching their end without an escaping exception.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/virtual_clock.h"
#include "engine/input/input.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"

namespace {
using namespace engine;

class Screen : public Component {
public:
    std::string state = "x";
    void OnGo() {
        SceneManager::loadScene("B");
        // This write needs the component to outlive the loadScene call that replaces its scene.
        state = "after load";  // touches this after the scene change
    }
};

TEST(Probe, SyncLoadFromClickOutsideFrame) {
    VirtualClock clock;
    SceneManager::addToBuild("A", [](Scene&) {
        auto* go = GameObject::create("Canvas");
        auto* s = go->addComponent<Screen>();
        go->addComponent<Button>()->onClick.addSceneListener(s, &Screen::OnGo);
    });
    SceneManager::addToBuild("B", [](Scene&) { GameObject::create("Other"); });
    SceneManager::loadScene("A");
    clock.step();
    GameObject::find("Canvas")->getComponent<Button>()->click();
    clock.step();
    EXPECT_EQ(SceneManager::activeSceneName(), "B");
}

TEST(Probe, TimerCancelledBySameBatch) {
    VirtualClock clock;
    int ran = 0;
    TimerId second = 0;
    // The id is captured by reference because the second timer does not exist yet; it is filled in
    // before either one can fire.
    callAfter(0.1f, [&] { cancelCall(second); });
    second = callAfter(0.1f, [&] { ++ran; });
    clock.advance(0.5f);
    EXPECT_EQ(ran, 0);
}

TEST(Probe, InputAfterReset) {
    {
        VirtualClock clock;
        clock.step(10);
        // No frame follows the press, so it is still pending when this clock goes away.
        Input::pressKey(KeyCode::Escape);
    }
    VirtualClock clock;
    bool seen = false;
    // Twenty frames go past the ten of the first clock, so a press remembered by frame number
    // would show up as well.
    for (int i = 0; i < 20; ++i) {
        clock.step();
        seen = seen || Input::getKeyDown(KeyCode::Escape);
    }
    EXPECT_FALSE(seen);
}

TEST(Probe, TweenAfterResetNoFrames) {
    // Declared outside the block because the tween's callback holds a reference to it, and would
    // use it if the tween survived into the second clock.
    int calls = 0;
    {
        VirtualClock clock;
        Tweens::value(0, 1, 1, [&](float) { ++calls; });
    }
    VirtualClock clock;
    clock.step(3);
    EXPECT_EQ(calls, 0);
}

class PauseThrower : public Component {
protected:
    // An int slips past a handler for std::exception, so the caller needs a catch-all to contain
    // it.
    void onApplicationPause(bool) override { throw 42; }
};

TEST(Probe, PauseNonStdThrow) {
    VirtualClock clock;
    GameObject::create("P")->addComponent<PauseThrower>();
    Application::setPaused(true);
    Application::setPaused(false);
}

TEST(Probe, ListenerNonStdThrow) {
    VirtualClock clock;
    auto* b = GameObject::create("B")->addComponent<Button>();
    int after = 0;
    b->onClick.addListener([] { throw 7; });
    b->onClick.addListener([&] { ++after; });
    b->click();
    EXPECT_EQ(after, 1);
}

TEST(Probe, AsyncCallbackNonStdThrow) {
    VirtualClock clock;
    SceneManager::addToBuild("A", [](Scene&) {});
    auto op = SceneManager::loadSceneAsync("A");
    op.onCompleted([] { throw 3; });
    clock.step(5);
}

class LoadOnDestroy : public Component {
protected:
    void onDestroy() override { SceneManager::loadScene("B"); }
};

TEST(Probe, LoadInsideDestroyImmediate) {
    VirtualClock clock;
    SceneManager::addToBuild("A", [](Scene&) {
        auto* a = GameObject::create("A1");
        GameObject::create("A1child", a)->addComponent<LoadOnDestroy>();
        GameObject::create("A2");
    });
    SceneManager::addToBuild("B", [](Scene&) { GameObject::create("Other"); });
    SceneManager::loadScene("A");
    // The child's onDestroy asks for a new scene while its parent is still being destroyed.
    destroyImmediate(GameObject::find("A1"));
    clock.step(2);
    EXPECT_EQ(SceneManager::activeSceneName(), "B");
}

class SelfKillOnDisable : public Component {
public:
    Routine Loop() {
        for (;;) co_await nextFrame();
    }
protected:
    void start() override { startRoutine(Loop()); }
    void onDisable() override { destroyImmediate(gameObject()); }
};

TEST(Probe, DestroyImmediateInOwnOnDisable) {
    VirtualClock clock;
    auto* go = GameObject::create("S");
    go->addComponent<SelfKillOnDisable>();
    // Gives start a frame to run, so the endless routine is active when the object is disabled.
    clock.step();
    Handle<GameObject> h(go);
    // The object destroys itself inside this call, so afterwards only the handle may be consulted,
    // not the raw pointer.
    go->setActive(false);
    EXPECT_FALSE(h.exists());
}

}  // namespace
