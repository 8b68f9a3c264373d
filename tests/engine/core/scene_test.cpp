/*
 * Checks loading of scenes from a build list: lookup, order of callbacks, timing, asynchronous
 * progress and what survives. The fixture registers three scenes, each with a builder that creates
 * its objects, and marker components write their callbacks to a shared event list. A load asked
 * for between frames is applied at once, but one asked for from inside a frame, a callback or a
 * destruction waits, because the caller's own object may belong to the scene being replaced.
 * Objects moved to the keep-alive scene, and their routines, outlast the change.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/virtual_clock.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::SceneManager;

// Shared by all markers, so SetUp() has to empty it before a test compares it.
std::vector<std::string> events;

class Marker : public Component {
public:
    std::string tag;

protected:
    // Also records the active scene, which shows whether the switch came before or after the
    // wake-up.
    void awake() override { events.push_back(tag + ".awake in " + SceneManager::activeSceneName()); }
    void onDisable() override { events.push_back(tag + ".onDisable"); }
    void onDestroy() override { events.push_back(tag + ".onDestroy"); }
};

class Scenes : public ::testing::Test {
protected:
    void SetUp() override {
        events.clear();
        SceneManager::addToBuild("Start", [](engine::Scene&) {
            // The tag is set after addComponent() returns, so awake must be held back until the
            // builder has finished for the event to carry it.
            GameObject::create("StartRoot")->addComponent<Marker>()->tag = "start";
        });
        SceneManager::addToBuild("Login", [](engine::Scene&) {
            auto* root = GameObject::create("Canvas");
            GameObject::create("Panel", root)->addComponent<Marker>()->tag = "login";
        });
        SceneManager::addToBuild("Home", [](engine::Scene&) { GameObject::create("HomeRoot"); });
    }
    engine::VirtualClock clock;
};

TEST_F(Scenes, BuildListNamesAndIndices) {
    EXPECT_EQ(SceneManager::sceneCountInBuild(), 3);
    // Indices follow the order of registration: Start is 0, Login 1 and Home 2.
    EXPECT_EQ(SceneManager::buildIndexInBuild("Home"), 2);
    EXPECT_EQ(SceneManager::buildIndexInBuild("Nope"), -1);
    SceneManager::loadScene(1);
    EXPECT_EQ(SceneManager::activeSceneName(), "Login");
    EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 1);
    EXPECT_EQ(SceneManager::loadedBuildIndex("Login"), 1);
    EXPECT_EQ(SceneManager::loadedBuildIndex("Home"), -1);  // in the build, not loaded
    // Fields set by the builder are in place when awake runs, and the new scene is active.
    EXPECT_EQ(events, (std::vector<std::string>{"login.awake in Login"}));
    EXPECT_NE(GameObject::find("Canvas/Panel"), nullptr);
}

TEST_F(Scenes, LoadReplacesOldSceneWithCallbacks) {
    SceneManager::loadScene("Start");
    // Drops the first scene's wake-up, so that the comparison holds the replacement alone.
    events.clear();
    SceneManager::loadScene("Login");
    // The old scene is disabled and destroyed before the new one wakes, so the two never run side
    // by side.
    EXPECT_EQ(events, (std::vector<std::string>{"start.onDisable", "start.onDestroy", "login.awake in Login"}));
    EXPECT_EQ(GameObject::find("StartRoot"), nullptr);
}

TEST_F(Scenes, UnknownSceneIsLoggedAndNothingChanges) {
    SceneManager::loadScene("Start");
    engine::LogCapture capture;
    SceneManager::loadScene("Missing");
    SceneManager::loadScene(7);
    auto op = SceneManager::loadSceneAsync("Missing");
    // The operation is finished from the start, marked as failed; code that awaits it would
    // otherwise hang.
    EXPECT_TRUE(op.isDone());
    EXPECT_TRUE(op.failed());
    clock.step(5);
    EXPECT_EQ(SceneManager::activeSceneName(), "Start");
    // Two, from the plain and the asynchronous load by name; the load by index has its own
    // message.
    EXPECT_EQ(capture.count("\"Missing\" is not in the build list"), 2u);
    EXPECT_TRUE(capture.contains("no scene at build index 7"));
}

TEST_F(Scenes, LoadDuringFrameAppliesInSceneLoadPhase) {
    class Loader : public Component {
    protected:
        void update() override {
            SceneManager::loadScene("Home");
            stillHere = SceneManager::activeSceneName();
        }

    public:
        std::string stillHere;
    };
    SceneManager::loadScene("Start");
    auto* loader = GameObject::create("Loader")->addComponent<Loader>();
    // The loader dies with its scene during the step, so the check goes through a handle and not
    // the raw pointer.
    engine::Handle<Loader> h(loader);
    clock.step();  // start
    EXPECT_EQ(SceneManager::activeSceneName(), "Home");
    EXPECT_FALSE(h.exists());
}

TEST_F(Scenes, AsyncLoadHeldAtNinetyPercentAndKeepAliveSurvives) {
    SceneManager::loadScene("Start");
    auto* keeper = GameObject::create("Keeper");
    keeper->addComponent<Marker>()->tag = "keeper";
    engine::dontDestroyOnLoad(keeper);
    engine::Handle<GameObject> keeperHandle(keeper);
    events.clear();

    auto op = SceneManager::loadSceneAsync("Login");
    // With activation held back, loading may go on but must not switch scenes.
    op.setAllowSceneActivation(false);
    std::vector<float> seen;
    for (int i = 0; i < 10; ++i) {
        clock.step();
        seen.push_back(op.progress());
    }
    EXPECT_FLOAT_EQ(seen.front(), 0.3f);
    EXPECT_LT(seen[0], seen[1]);
    // Progress starts at 0.3, climbs and then stays at 0.9 however many frames pass; the last
    // tenth stands for the activation.
    EXPECT_FLOAT_EQ(seen.back(), 0.9f);
    EXPECT_FALSE(op.isDone());
    EXPECT_EQ(SceneManager::activeSceneName(), "Start");
    EXPECT_TRUE(events.empty());

    op.setAllowSceneActivation(true);
    // One frame after the release is enough for the switch.
    clock.step();
    EXPECT_TRUE(op.isDone());
    EXPECT_FLOAT_EQ(op.progress(), 1.0f);
    EXPECT_EQ(SceneManager::activeSceneName(), "Login");
    EXPECT_TRUE(keeperHandle.exists());
    EXPECT_EQ(keeper->scene(), &SceneManager::keepAliveScene());
    // The keep-alive scene is not in the build list, so it has no index even while it holds
    // objects.
    EXPECT_EQ(SceneManager::loadedBuildIndex("DontDestroyOnLoad"), -1);
    // No event of the keeper is among these: it was neither disabled nor destroyed by the load.
    EXPECT_EQ(events, (std::vector<std::string>{"start.onDisable", "start.onDestroy", "login.awake in Login"}));
    EXPECT_NE(GameObject::find("Keeper"), nullptr);
}

TEST_F(Scenes, RoutineAwaitsAsyncLoad) {
    class Waiter : public Component {
    public:
        bool done = false;
        engine::Routine Load() {
            auto op = SceneManager::loadSceneAsync("Home");
            co_await op;
            done = true;
        }

    protected:
        void start() override { startRoutine(Load()); }
    };
    auto* keep = GameObject::create("Keep");
    // Without this, the load would destroy the waiter together with its routine, before the flag
    // could be set.
    engine::dontDestroyOnLoad(keep);
    auto* w = keep->addComponent<Waiter>();
    clock.step(5);
    EXPECT_TRUE(w->done);
    EXPECT_EQ(SceneManager::activeSceneName(), "Home");
}

TEST_F(Scenes, DontDestroyOnLoadOfChildIsRefused) {
    auto* root = GameObject::create("Root");
    auto* child = GameObject::create("Child", root);
    engine::LogCapture capture;
    engine::dontDestroyOnLoad(child);
    EXPECT_TRUE(capture.contains("not a root object"));
    // A refused child stays with its parent in the active scene.
    EXPECT_EQ(child->scene(), &SceneManager::activeScene());
}

// Asks for a scene change from a callback that still has work to do afterwards.
class Switcher : public Component {
public:
    std::string target = "Home";
    std::string after;

protected:
    void onEnable() override {
        SceneManager::loadScene(target);
        after = "still here in " + SceneManager::activeSceneName();  // `this` must still be alive
    }
};

TEST_F(Scenes, LoadAskedFromACallbackBetweenFramesWaitsForTheNextFrame) {
    SceneManager::loadScene("Login");
    auto* panel = GameObject::find("Canvas/Panel");
    // Made inactive first, so that adding the component does not run onEnable yet; the test
    // chooses the moment below.
    panel->setActive(false);
    auto* s = panel->addComponent<Switcher>();
    engine::Handle<Switcher> h(s);
    panel->setActive(true);  // onEnable runs now, outside any frame
    ASSERT_TRUE(h.exists());
    EXPECT_EQ(s->after, "still here in Login");
    // The request is remembered, not dropped, and the next frame carries it out.
    EXPECT_TRUE(SceneManager::isLoading());
    clock.step();
    EXPECT_EQ(SceneManager::activeSceneName(), "Home");
    EXPECT_FALSE(h.exists());
}

TEST_F(Scenes, LoadAskedWhileAnObjectIsDestroyedAtOnceWaitsUntilItIsGone) {
    class LoadOnDestroy : public Component {
    protected:
        // Asks for the load in the middle of a destruction. Applied at once, it would tear down
        // the scene while the canvas is still being taken apart.
        void onDestroy() override { SceneManager::loadScene("Home"); }
    };
    SceneManager::loadScene("Login");
    auto* canvas = GameObject::find("Canvas");
    GameObject::create("Child", canvas)->addComponent<LoadOnDestroy>();
    // Stands outside the destroyed tree, so it shows when the old scene really goes: still there
    // after the destruction, gone after the next frame.
    GameObject::create("Other");
    events.clear();
    engine::destroyImmediate(canvas);
    EXPECT_EQ(events, (std::vector<std::string>{"login.onDisable", "login.onDestroy"}));
    EXPECT_EQ(SceneManager::activeSceneName(), "Login");
    EXPECT_NE(GameObject::find("Other"), nullptr);
    clock.step();
    EXPECT_EQ(SceneManager::activeSceneName(), "Home");
    EXPECT_EQ(GameObject::find("Other"), nullptr);
}

TEST_F(Scenes, RoutinesOfTheOldSceneEndWithItThoseOfKeepAliveObjectsWaitOn) {
    class Waiter : public Component {
    public:
        int resumed = 0;
        // Taken by value, so the reference count tells how many routine frames are alive: the
        // test's own plus two makes 3.
        engine::Routine Wait(std::shared_ptr<int> token) {
            ++*token;
            co_await engine::waitSeconds(1.0f);
            ++resumed;
            co_await engine::waitRealtime(1.0f);
            ++resumed;
        }
    };
    SceneManager::loadScene("Login");
    auto token = std::make_shared<int>(0);
    auto* local = GameObject::find("Canvas")->addComponent<Waiter>();
    auto* keepGo = GameObject::create("Keep");
    engine::dontDestroyOnLoad(keepGo);
    auto* kept = keepGo->addComponent<Waiter>();
    auto a = local->startRoutine(local->Wait(token));
    auto b = kept->startRoutine(kept->Wait(token));
    EXPECT_EQ(token.use_count(), 3);  // held by both routine frames
    // Halfway through the first wait, so both routines are suspended when the scene changes.
    clock.advance(0.5f);
    SceneManager::loadScene("Home");
    EXPECT_FALSE(a.running());
    EXPECT_EQ(token.use_count(), 2);  // the old scene's routine frame is gone, with its locals
    clock.advance(0.6f);
    // 0.5 and 0.6 seconds make 1.1, past the one-second wait: the scene change did not restart it.
    EXPECT_EQ(kept->resumed, 1);
    clock.advance(1.0f);
    EXPECT_EQ(kept->resumed, 2);
    EXPECT_FALSE(b.running());
    // The second routine has run to its end, which frees its frame and leaves the test's own
    // reference.
    EXPECT_EQ(token.use_count(), 1);
}

TEST_F(Scenes, ThrowingSceneLoadedListenerAndCallbackAreLogged) {
    engine::LogCapture capture;
    // Throws an int, so catching std::exception alone would let it escape into the load.
    SceneManager::addSceneLoadedListener([](engine::Scene&) { throw 5; });
    auto op = SceneManager::loadSceneAsync("Home");
    op.onCompleted([] { throw std::runtime_error("late reader"); });
    bool second = false;
    op.onCompleted([&] { second = true; });
    clock.step(5);
    EXPECT_EQ(SceneManager::activeSceneName(), "Home");
    EXPECT_TRUE(capture.contains("scene-loaded listener failed"));
    EXPECT_TRUE(capture.contains("async operation callback failed: late reader"));
    // The callback registered after the failing one is still called.
    EXPECT_TRUE(second);
}

}  // namespace
