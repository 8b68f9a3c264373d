/*
 * Checks how UI events call their listeners: order, bound arguments, removal during a call,
 * destroyed owners, exceptions, copying and scene changes. Listeners append a short string to one
 * file-wide list, and each test compares that list with the expected sequence. Scene listeners,
 * bound to a component's method, are held apart from runtime listeners, which are plain callables,
 * and run ahead of them. Most tests fire the event through a button or toggle, while others invoke
 * a bare event directly. Where objects are destroyed or scenes switched, the test either acts at
 * once or steps the clock to let deferred work happen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/virtual_clock.h"
#include "engine/ui/ui.h"

namespace {

using engine::Button;
using engine::GameObject;
using engine::Toggle;

// At file scope so that component methods and lambdas without captures can both write to it. It
// outlives each test, so the fixture has to empty it.
std::vector<std::string> calls;

// A screen component with handler methods of every argument kind a scene binds.
class Screen : public engine::Component {
public:
    void OnClick() { calls.push_back("click"); }
    void OnIndex(int i) { calls.push_back("index " + std::to_string(i)); }
    void OnName(const std::string& s) { calls.push_back("name " + s); }
    void OnFlag(bool b) { calls.push_back(std::string("flag ") + (b ? "true" : "false")); }
    // Scales by ten and truncates to avoid float formatting: 1.5 is logged as "amount 15".
    void OnAmount(float f) { calls.push_back("amount " + std::to_string(static_cast<int>(f * 10))); }
    // Accepts null, because a bound object may be gone by the time the event fires; the
    // destroyed-owner test expects exactly this "null" text.
    void OnPanel(GameObject* g) { calls.push_back("panel " + (g ? g->name() : std::string("null"))); }
    // Takes a bool like OnFlag but logs different words, so a test can tell the event's own value
    // from a fixed argument.
    void OnChanged(bool on) { calls.push_back(std::string("changed ") + (on ? "on" : "off")); }
};

class UIEventTest : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }
    engine::VirtualClock clock;
};

TEST_F(UIEventTest, SceneListenersRunBeforeRuntimeOnesInOrderWithTheirArguments) {
    auto* go = GameObject::create("Ok");
    auto* button = go->addComponent<Button>();
    auto* screen = GameObject::create("Screen")->addComponent<Screen>();
    auto* panel = GameObject::create("Panel");

    // Added first on purpose: it must still come last in the result, which shows that the two
    // kinds are ordered by kind before order of adding.
    button->onClick.addListener([] { calls.push_back("runtime"); });
    button->onClick.addSceneListener(screen, &Screen::OnClick);
    // The 2 is stored with the binding and handed over on each click, since a click has no value
    // of its own to pass.
    button->onClick.addSceneListener(screen, &Screen::OnIndex, 2);
    button->onClick.addSceneListener(screen, &Screen::OnName, "profile");
    button->onClick.addSceneListener(screen, &Screen::OnFlag, true);
    button->onClick.addSceneListener(screen, &Screen::OnAmount, 1.5f);
    button->onClick.addSceneListener(screen, &Screen::OnPanel, panel);

    EXPECT_TRUE(button->click());
    EXPECT_EQ(calls, (std::vector<std::string>{"click", "index 2", "name profile", "flag true", "amount 15",
                                               "panel Panel", "runtime"}));
}

TEST_F(UIEventTest, RemoveAllListenersKeepsTheSceneBindings) {
    auto* button = GameObject::create("Ok")->addComponent<Button>();
    auto* screen = GameObject::create("Screen")->addComponent<Screen>();
    button->onClick.addSceneListener(screen, &Screen::OnClick);
    button->onClick.addListener([] { calls.push_back("runtime"); });
    button->onClick.removeAllListeners();
    // Shows that the list is usable again after being cleared; the scene binding still runs ahead
    // of the new listener.
    button->onClick.addListener([] { calls.push_back("replacement"); });

    button->click();
    EXPECT_EQ(calls, (std::vector<std::string>{"click", "replacement"}));
    // The two counts are separate. The runtime count is 1, for the replacement alone, and leaves
    // out the scene binding.
    EXPECT_EQ(button->onClick.listenerCount(), 1u);
    EXPECT_EQ(button->onClick.sceneListenerCount(), 1u);

    // The mirror image of removeAllListeners: it drops the scene binding and leaves the runtime
    // replacement in place.
    button->onClick.removeSceneListeners();
    calls.clear();
    button->click();
    EXPECT_EQ(calls, (std::vector<std::string>{"replacement"}));
}

TEST_F(UIEventTest, DynamicSceneListenerReceivesTheEventsValue) {
    auto* toggle = GameObject::create("Music")->addComponent<Toggle>();
    auto* screen = GameObject::create("Screen")->addComponent<Screen>();
    // Bound without an argument, so the toggle's new value is passed through. The next binding has
    // one, so it logs "flag true" even though the toggle went to false.
    toggle->onValueChanged.addSceneListener(screen, &Screen::OnChanged);
    toggle->onValueChanged.addSceneListener(screen, &Screen::OnFlag, true);  // fixed, ignores the value
    toggle->setIsOn(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"changed off", "flag true"}));
}

TEST_F(UIEventTest, ListenersChangingTheListWhileItRuns) {
    engine::UIEvent<> event;
    // Declared before the first listener, which captures it by reference, and filled in below once
    // the second listener exists. By the time the event runs it holds the real id.
    engine::UIEvent<>::ListenerId second = 0;
    event.addListener([&] {
        calls.push_back("first");
        event.removeListener(second);                                   // not yet called: skipped
        event.addListener([] { calls.push_back("added meanwhile"); });  // waits for the next invoke
    });
    second = event.addListener([] { calls.push_back("second"); });
    event.addListener([] { calls.push_back("third"); });

    event.invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
    calls.clear();
    // The first listener runs again: removing an id that is already gone does no harm, and it adds
    // one more listener that waits in turn. So "added meanwhile" appears once here, from the first
    // round.
    event.invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third", "added meanwhile"}));
}

// The first listener clears the list in the middle of the call, so "b1" is not logged. The second
// invoke then finds nothing to run, which leaves "a1" alone.
TEST_F(UIEventTest, RemoveAllDuringInvocationStopsTheRest) {
    engine::UIEvent<int> event;
    event.addListener([&](int v) {
        calls.push_back("a" + std::to_string(v));
        event.removeAllListeners();
    });
    event.addListener([](int v) { calls.push_back("b" + std::to_string(v)); });
    event.invoke(1);
    event.invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1"}));
}

TEST_F(UIEventTest, ListenersOfDestroyedOwnersAreSkippedAndDropped) {
    auto* button = GameObject::create("Ok")->addComponent<Button>();
    auto* screen = GameObject::create("Screen")->addComponent<Screen>();
    auto* panel = GameObject::create("Panel");
    // Naming an owner ties this runtime listener to the screen's life. The lambda holds a raw
    // pointer, so calling it after the screen is destroyed would touch a dead object.
    button->onClick.addListener(screen, [screen] { screen->OnClick(); });
    button->onClick.addSceneListener(screen, &Screen::OnIndex, 7);
    button->onClick.addListener([] { calls.push_back("unowned"); });
    auto* other = GameObject::create("Other")->addComponent<Screen>();
    // The receiver stays alive here and only its argument is destroyed. Such a binding still runs,
    // with null in place of the panel.
    button->onClick.addSceneListener(other, &Screen::OnPanel, panel);

    engine::destroy(screen->gameObject());
    engine::destroy(panel);
    clock.step();  // deferred destroys happen at the end of the frame
    button->click();
    EXPECT_EQ(calls, (std::vector<std::string>{"panel null", "unowned"}));
    // Of the two runtime listeners the one owned by the screen is gone from the list, not just
    // passed over, so the unowned one is left.
    EXPECT_EQ(button->onClick.listenerCount(), 1u);
}

TEST_F(UIEventTest, AThrowingListenerIsLoggedAndTheOthersStillRun) {
    engine::LogCapture log;
    engine::UIEvent<> event;
    // One exception must not stop the loop: both throwing listeners are logged and "after" still
    // runs. The log count of 2 covers the thrown int, which has no message text to search for.
    event.addListener([] { throw std::runtime_error("boom"); });
    event.addListener([] { throw 404; });  // not an exception type: logged all the same
    event.addListener([] { calls.push_back("after"); });
    event.invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"after"}));
    EXPECT_TRUE(log.contains("UI event listener failed: boom"));
    EXPECT_EQ(log.count("UI event listener failed"), 2u);
}

TEST_F(UIEventTest, AListenerMayDestroyTheButtonAtOnce) {
    auto* go = GameObject::create("Close");
    auto* button = go->addComponent<Button>();
    button->onClick.addListener([go] {
        calls.push_back("closing");
        // Destroys the button while its own click is still running, without waiting for the end of
        // the frame. The event must therefore not depend on the button's memory to reach the next
        // listener.
        engine::destroyImmediate(go);
    });
    button->onClick.addListener([] { calls.push_back("still runs"); });
    // Taken before the click because the raw button pointer dangles afterwards. The handle can
    // still be asked whether its target exists.
    engine::Handle<Button> handle = button;
    EXPECT_TRUE(button->click());
    EXPECT_FALSE(handle.exists());
    EXPECT_EQ(calls, (std::vector<std::string>{"closing", "still runs"}));
}

TEST_F(UIEventTest, InstantiateCopiesSceneBindingsIntoTheCopyButNotRuntimeListeners) {
    auto* list = GameObject::create("List");
    auto* row = GameObject::create("Row", list);
    auto* rowScreen = row->addComponent<Screen>();
    auto* outside = GameObject::create("Screen")->addComponent<Screen>();
    // A child of the row, so it is copied along with it. The binding to it must then point at the
    // new label.
    auto* label = GameObject::create("Label", row);
    auto* button = row->addComponent<Button>();
    button->onClick.addSceneListener(rowScreen, &Screen::OnPanel, label);  // inside the template
    button->onClick.addSceneListener(outside, &Screen::OnIndex, 1);        // outside it
    button->onClick.addListener([] { calls.push_back("runtime"); });

    // Given a component, it copies the whole object that component sits on and returns the
    // matching component of the copy, placed under the list.
    auto* copy = engine::instantiate(button, list->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->onClick.sceneListenerCount(), 2u);
    EXPECT_EQ(copy->onClick.listenerCount(), 0u);

    // The copy's binding reaches the copy's own label; destroying the template shows it is not shared.
    engine::destroyImmediate(row);
    copy->click();
    // A binding still tied to the template would have lost its receiver or logged "panel null".
    // The outside screen is not part of the copy, so both buttons refer to the same one.
    EXPECT_EQ(calls, (std::vector<std::string>{"panel Label", "index 1"}));
}

// The login handler: switches scene, then clears its own fields.
class LeavingScreen : public engine::Component {
public:
    std::string status = "typing";
    void OnLogin() {
        engine::SceneManager::loadScene("Home");
        // Writes to this component after asking for another scene. If the load took effect inside
        // the call, the object would already be destroyed here.
        status = "signed in";  // runs after the request for the new scene
    }
};

TEST_F(UIEventTest, AClickBetweenFramesThatLoadsASceneFinishesBeforeTheSceneGoes) {
    engine::SceneManager::addToBuild("Login", [](engine::Scene&) {
        auto* canvas = GameObject::create("Canvas");
        auto* screen = canvas->addComponent<LeavingScreen>();
        GameObject::create("Login", canvas)->addComponent<Button>()->onClick.addSceneListener(
            screen, &LeavingScreen::OnLogin);
    });
    engine::SceneManager::addToBuild("Home", [](engine::Scene&) { GameObject::create("Home"); });
    engine::SceneManager::loadScene("Login");
    // A handle rather than a raw pointer, because the last check asks about the screen after its
    // scene has been unloaded.
    engine::Handle<LeavingScreen> screen = engine::findObjectOfType<LeavingScreen>();
    ASSERT_TRUE(screen.exists());
    EXPECT_TRUE(GameObject::find("Canvas/Login")->getComponent<Button>()->click());
    ASSERT_TRUE(screen.exists());
    EXPECT_EQ(screen->status, "signed in");
    // The request made inside the click is still pending. The first loadScene, made outside any
    // listener, took effect at once, as the lookup of the screen shows.
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Login");
    // The frame step carries out the pending switch, and the old scene's objects go with it.
    clock.step();
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Home");
    EXPECT_FALSE(screen.exists());
}

}  // namespace
