/*
 * Components write each lifecycle callback into a shared list, and the tests compare that list
 * with the exact order expected. Awake and onEnable run as soon as an object is live, start waits
 * for the first frame, and destruction normally waits for the end of a frame. Most tests clear the
 * list after their set-up and then cause one change, so what remains belongs to that change alone.
 * Harder cases destroy objects from inside callbacks, throw from them or ask for a shutdown there,
 * and the frame must still run to its end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/virtual_clock.h"

namespace {

using engine::Component;
using engine::GameObject;

// Filled by callbacks of all components in a test and emptied by SetUp; order across objects
// matters as much as order within one.
std::vector<std::string> events;

// Records every callback as "<tag>.<callback>".
class Recorder : public Component {
public:
    // Read when a callback runs, not when the component is added. On an active object awake and
    // onEnable run inside addComponent, so they are recorded with the default "r" even if the tag
    // is set on the same line.
    std::string tag = "r";

protected:
    void awake() override { events.push_back(tag + ".awake"); }
    void onEnable() override { events.push_back(tag + ".onEnable"); }
    void start() override { events.push_back(tag + ".start"); }
    void update() override { events.push_back(tag + ".update"); }
    void lateUpdate() override { events.push_back(tag + ".lateUpdate"); }
    void onDisable() override { events.push_back(tag + ".onDisable"); }
    void onDestroy() override { events.push_back(tag + ".onDestroy"); }
    void onApplicationPause(bool paused) override { events.push_back(tag + (paused ? ".pause" : ".resume")); }
    void onApplicationQuit() override { events.push_back(tag + ".quit"); }
};

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { events.clear(); }
    engine::VirtualClock clock;
};

using Events = std::vector<std::string>;

TEST_F(Lifecycle, FullOrderForAnActiveObject) {
    auto* go = GameObject::create("A");
    auto* r = go->addComponent<Recorder>();
    // Both ran inside addComponent, without any frame; start is left to the first step.
    EXPECT_EQ(events, (Events{"r.awake", "r.onEnable"}));
    events.clear();
    clock.step();
    EXPECT_EQ(events, (Events{"r.start", "r.update", "r.lateUpdate"}));
    events.clear();
    // A second frame shows that start is not repeated.
    clock.step();
    EXPECT_EQ(events, (Events{"r.update", "r.lateUpdate"}));
    events.clear();
    engine::destroy(go);
    EXPECT_TRUE(r->isPendingDestroy());
    EXPECT_TRUE(events.empty());  // deferred to the end of the frame
    clock.step();
    // A component marked for destruction gets no more update.
    EXPECT_EQ(events, (Events{"r.onDisable", "r.onDestroy"}));
}

TEST_F(Lifecycle, EnableDisableOnlyOnRealTransitions) {
    auto* go = GameObject::create("A");
    auto* r = go->addComponent<Recorder>();
    events.clear();
    // Setting a switch to the value it already has is no transition and calls nothing.
    r->setEnabled(true);
    go->setActive(true);
    EXPECT_TRUE(events.empty());
    // A component is live only while it is enabled and its object is active. The callbacks follow
    // changes of that combined state, so the steps below that flip one switch while the other is
    // off stay silent.
    r->setEnabled(false);
    EXPECT_EQ(events, (Events{"r.onDisable"}));
    go->setActive(false);  // already not live: nothing
    r->setEnabled(true);   // object inactive: still nothing
    EXPECT_EQ(events, (Events{"r.onDisable"}));
    go->setActive(true);
    EXPECT_EQ(events, (Events{"r.onDisable", "r.onEnable"}));
}

TEST_F(Lifecycle, DisabledComponentIsAwakeButNotStartedOrUpdated) {
    auto* go = GameObject::create("A");
    go->setActive(false);
    // The object is inactive when the component arrives, so even awake is held back.
    auto* r = go->addComponent<Recorder>();
    r->setEnabled(false);
    clock.step();
    EXPECT_TRUE(events.empty());  // inactive object: no awake yet
    // Awake depends on the object alone and runs although the component is disabled; onEnable and
    // start also need the component enabled.
    go->setActive(true);
    EXPECT_EQ(events, (Events{"r.awake"}));
    clock.step();
    EXPECT_EQ(events, (Events{"r.awake"}));
    // Enabling calls onEnable at once, and the start that was still owed comes in the next frame.
    r->setEnabled(true);
    clock.step();
    EXPECT_EQ(events, (Events{"r.awake", "r.onEnable", "r.start", "r.update", "r.lateUpdate"}));
}

TEST_F(Lifecycle, ActivatingNestedObjectsReachesOnlyActiveBranches) {
    // The tree is Root with A and C below it, and B below A. Root and C are switched off, so
    // nothing is live while the recorders are added.
    auto* root = GameObject::create("Root");
    root->setActive(false);
    auto* a = GameObject::create("A", root);
    auto* b = GameObject::create("B", a);
    auto* c = GameObject::create("C", root);
    c->setActive(false);
    auto* ra = a->addComponent<Recorder>();
    ra->tag = "a";
    b->addComponent<Recorder>()->tag = "b";
    c->addComponent<Recorder>()->tag = "c";
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(b->activeInHierarchy());
    // B's own flag is still on; only the inactive Root above keeps it from being active in the
    // hierarchy.
    EXPECT_TRUE(b->activeSelf());

    // Reaches A and B, parent first, but stops at C because C's own flag is off.
    root->setActive(true);
    // tags are set after addComponent, but awake ran later on activation, so they show.
    EXPECT_EQ(events, (Events{"a.awake", "a.onEnable", "b.awake", "b.onEnable"}));
    EXPECT_TRUE(b->activeInHierarchy());
    EXPECT_FALSE(c->activeInHierarchy());

    events.clear();
    a->setActive(false);
    EXPECT_EQ(events, (Events{"a.onDisable", "b.onDisable"}));
    events.clear();
    // C was skipped when Root came on, so its first awake happens only now.
    c->setActive(true);
    EXPECT_EQ(events, (Events{"c.awake", "c.onEnable"}));
    events.clear();
    a->setActive(true);
    EXPECT_EQ(events, (Events{"a.onEnable", "b.onEnable"}));  // awake only the first time
}

TEST_F(Lifecycle, StartRunsOnceBeforeFirstUpdateEvenAcrossDisable) {
    auto* go = GameObject::create("A");
    auto* r = go->addComponent<Recorder>();
    // Disabled before its first frame, the component still owes its start after the step below.
    r->setEnabled(false);
    clock.step();
    r->setEnabled(true);
    clock.step();
    // Switched off and on between two frames: onEnable runs again, but start must not.
    r->setEnabled(false);
    r->setEnabled(true);
    clock.step();
    // The list is not cleared in this test, so the count covers all three frames.
    EXPECT_EQ(std::count(events.begin(), events.end(), "r.start"), 1);
    auto firstStart = std::find(events.begin(), events.end(), "r.start");
    auto firstUpdate = std::find(events.begin(), events.end(), "r.update");
    EXPECT_LT(firstStart, firstUpdate);
}

// The keep-alive singleton pattern: the first instance stays, a later one destroys itself in awake.
class Service : public Component {
public:
    // A static outlives the objects of a test. It is a handle rather than a raw pointer, so it can
    // tell when the service it named is gone.
    static engine::Handle<Service> instance;
    int id = 0;

protected:
    void awake() override {
        events.push_back("awake " + std::to_string(id));
        // A handle whose object has gone counts as free, so a later service can take the place.
        // Only a living other instance makes this one a duplicate.
        if (instance.exists() && instance.get() != this) {
            // The object is only marked here and goes at the end of the frame, but the mark is
            // enough to keep onEnable, start and update from running on it.
            engine::destroy(gameObject());
            return;
        }
        instance = this;
        // Only the instance that stays is kept across scenes; a duplicate has returned before
        // this.
        engine::dontDestroyOnLoad(this);
    }
    void onEnable() override { events.push_back("onEnable " + std::to_string(id)); }
    void start() override { events.push_back("start " + std::to_string(id)); }
    void update() override { events.push_back("update " + std::to_string(id)); }
    void onDestroy() override {
        events.push_back("onDestroy " + std::to_string(id));
        // The duplicate also comes through here. Without the check its end would clear the handle
        // to the first service.
        if (instance.get() == this) instance = nullptr;
    }
};
engine::Handle<Service> Service::instance;

TEST_F(Lifecycle, DuplicateSingletonDestroysItselfInAwake) {
    engine::SceneManager::addToBuild("One", [](engine::Scene&) {
        GameObject::create("Service")->addComponent<Service>()->id = 1;
    });
    engine::SceneManager::addToBuild("Two", [](engine::Scene&) {
        // The id is set after addComponent returns, yet awake is expected to report 2: in a
        // scene's builder awake waits until the building is done, unlike for an object created
        // between frames.
        GameObject::create("Service")->addComponent<Service>()->id = 2;
    });
    engine::SceneManager::loadScene("One");
    clock.step();
    Service* first = Service::instance.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->id, 1);
    events.clear();

    // Scene One goes, but its service stays, so the new scene's service finds it alive and gives
    // way.
    engine::SceneManager::loadScene("Two");
    clock.step();
    EXPECT_EQ(Service::instance.get(), first);
    // The duplicate: awake then straight to onDestroy; no onEnable/start/update.
    EXPECT_EQ(events, (Events{"awake 2", "update 1", "onDestroy 2"}));
    EXPECT_EQ(engine::GameObject::findAll("Service").size(), 1u);
}

TEST_F(Lifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
    class Spawner : public Component {
    protected:
        void update() override {
            // Without this guard another Recorder would be added in each frame and the second
            // frame would list more than one.
            if (!spawned) {
                spawned = true;
                gameObject()->addComponent<Recorder>()->tag = "late";
            }
        }
        bool spawned = false;
    };
    GameObject::create("A")->addComponent<Spawner>();
    clock.step();
    // Added at run time: awake/onEnable at once (before the tag is set); no lateUpdate before start.
    EXPECT_EQ(events, (Events{"r.awake", "r.onEnable"}));
    events.clear();
    // By now the tag has been set, so the new component's first start, update and lateUpdate carry
    // "late".
    clock.step();
    EXPECT_EQ(events, (Events{"late.start", "late.update", "late.lateUpdate"}));
}

TEST_F(Lifecycle, ExceptionInCallbackIsLoggedAndFrameGoesOn) {
    class Thrower : public Component {
    protected:
        void update() override { throw std::runtime_error("kaboom"); }
    };
    engine::LogCapture capture;
    GameObject::create("Bad")->addComponent<Thrower>();
    GameObject::create("Good")->addComponent<Recorder>();
    clock.step();
    // The log names the callback, the object and the exception's own text.
    EXPECT_TRUE(capture.contains("update on \"Bad\" failed: kaboom"));
    // The throw from Bad ends only Bad's update; Good still gets its own in the same frame.
    EXPECT_NE(std::find(events.begin(), events.end(), "r.update"), events.end());
}

TEST_F(Lifecycle, PauseResumeAndQuitReachAwakeComponents) {
    auto* a = GameObject::create("A");
    a->addComponent<Recorder>()->tag = "a";
    auto* b = GameObject::create("B");
    b->setActive(false);
    // B never becomes active and so never wakes; none of the events below may carry its tag, not
    // even onDestroy.
    b->addComponent<Recorder>()->tag = "b";
    events.clear();
    engine::Application::setPaused(true);
    engine::Application::setPaused(true);  // no change, no event
    engine::Application::setPaused(false);
    EXPECT_EQ(events, (Events{"a.pause", "a.resume"}));
    events.clear();
    // Called between frames, the shutdown happens at once: quit comes first, while the component
    // is still enabled, then the usual teardown. B is removed too, but silently.
    engine::Application::shutdown();
    EXPECT_EQ(events, (Events{"a.quit", "a.onDisable", "a.onDestroy"}));
    EXPECT_EQ(engine::liveObjectCount(), 0u);
}

TEST_F(Lifecycle, DestroyComponentOnlyAndHandleInvalidation) {
    auto* go = GameObject::create("A");
    auto* r = go->addComponent<Recorder>();
    engine::Handle<Recorder> hr(r);
    engine::Handle<GameObject> hg(go);
    events.clear();
    // Destroys the component and not its object. The handle stays valid until the end of the
    // frame.
    engine::destroy(r);
    EXPECT_TRUE(hr.exists());
    clock.step();
    EXPECT_FALSE(hr.exists());
    EXPECT_EQ(hr.get(), nullptr);
    EXPECT_TRUE(hg.exists());
    EXPECT_EQ(go->getComponent<Recorder>(), nullptr);
    EXPECT_EQ(events, (Events{"r.onDisable", "r.onDestroy"}));
    // Access through the arrow on a dead handle throws, while get() returns null as checked above.
    EXPECT_THROW(hr->tag, engine::MissingReference);

    // No step is needed after this one: the handle is empty on the next line.
    engine::destroyImmediate(go);
    EXPECT_FALSE(hg);
    EXPECT_TRUE(hg == nullptr);
}

TEST_F(Lifecycle, DestroyAfterDelayUsesGameTime) {
    auto* go = GameObject::create("A");
    engine::Handle<GameObject> h(go);
    engine::destroy(go, 1.0f);
    // Still short of the delay of 1.0; the advance of 0.2 further down brings the time to 1.1,
    // past it.
    clock.advance(0.9f);
    EXPECT_TRUE(h.exists());
    clock.advance(0.2f);
    EXPECT_FALSE(h.exists());
}

TEST_F(Lifecycle, DestroyDuringOnDestroyOfAnotherIsSafe) {
    // A's onDestroy destroys B immediately; B must still get its callbacks, once.
    class Killer : public Component {
    public:
        engine::Handle<GameObject> victim;

    protected:
        void onDestroy() override {
            events.push_back("killer.onDestroy");
            // Runs in the middle of A's destruction, so B is torn down completely before A's own
            // teardown goes on.
            engine::destroyImmediate(victim.get());
        }
    };
    auto* a = GameObject::create("A");
    auto* b = GameObject::create("B");
    b->addComponent<Recorder>()->tag = "b";
    a->addComponent<Killer>()->victim = b;
    events.clear();
    engine::destroyImmediate(a);
    // B's callbacks follow the killer's entry directly and appear once each. The root count of
    // zero shows that both objects left the scene.
    EXPECT_EQ(events, (Events{"killer.onDestroy", "b.onDisable", "b.onDestroy"}));
    EXPECT_EQ(engine::SceneManager::activeScene().rootCount(), 0);
}

// Destroying one's own object at once from onDisable (a panel that throws itself away when hidden).
class SelfDisposing : public Component {
public:
    // Never ends by itself, so only the destruction of its owner can bring the count of running
    // routines back to zero.
    engine::Routine Loop() {
        for (;;) co_await engine::nextFrame();
    }

protected:
    void start() override { startRoutine(Loop()); }
    void onDisable() override {
        events.push_back("disposing.onDisable");
        // The object goes while its deactivation is still under way, with a sibling component that
        // has not had its onDisable yet.
        engine::destroyImmediate(gameObject());
    }
    void onDestroy() override { events.push_back("disposing.onDestroy"); }
};

TEST_F(Lifecycle, ObjectDestroyedAtOnceByItsOwnOnDisable) {
    // The panel gets a parent so that the deactivation arrives from above and has to carry on
    // after the child has gone.
    auto* root = GameObject::create("Root");
    auto* go = GameObject::create("Panel", root);
    go->addComponent<SelfDisposing>();
    go->addComponent<Recorder>()->tag = "sibling";
    clock.step();  // the routine runs
    engine::Handle<GameObject> h(go);
    events.clear();
    root->setActive(false);  // reached through the parent: the child's state is read after the callback
    EXPECT_FALSE(h.exists());
    // Both components get onDisable before either gets onDestroy, and the sibling gets each only
    // once although deactivation and destruction both apply to it.
    EXPECT_EQ(events, (Events{"disposing.onDisable", "sibling.onDisable", "disposing.onDestroy",
                              "sibling.onDestroy"}));
    EXPECT_EQ(engine::runningRoutineCount(), 0u);
    events.clear();
    // Nothing may be left of the panel under Root; a stale child would be woken here and show up
    // in the list.
    root->setActive(true);
    clock.step();
    EXPECT_TRUE(events.empty());
}

TEST_F(Lifecycle, InactiveTemplateCopiesAwakeOnlyWhenActivated) {
    auto* row = GameObject::create("Row");
    row->setActive(false);
    row->addComponent<Recorder>()->tag = "row";
    auto* list = GameObject::create("List");
    events.clear();
    // The tag is copied with the component, so "row" in the events below comes from the copy; the
    // template stays inactive and silent.
    GameObject* copy = engine::instantiate(row, list->transform());
    clock.step();
    EXPECT_TRUE(events.empty());  // created inactive: no awake yet
    copy->setActive(true);
    EXPECT_EQ(events, (Events{"row.awake", "row.onEnable"}));
    clock.step();
    EXPECT_EQ(events, (Events{"row.awake", "row.onEnable", "row.start", "row.update", "row.lateUpdate"}));
}

TEST_F(Lifecycle, ThrowsOfAnyTypeFromCallbacksAreLogged) {
    class OddThrower : public Component {
    protected:
        // An int, a std::string and a double are thrown, none of them derived from std::exception;
        // the log is still expected to name class, callback and object.
        void start() override { throw 1; }
        void update() override { throw std::string("not an exception type"); }
        void onApplicationPause(bool) override { throw 2.5; }
    };
    engine::LogCapture capture;
    GameObject::create("Odd")->addComponent<OddThrower>();
    GameObject::create("Good")->addComponent<Recorder>();
    clock.step();
    engine::Application::setPaused(true);
    engine::Application::setPaused(false);
    EXPECT_EQ(capture.count("OddThrower.start on \"Odd\" failed"), 1u);
    // The failed start does not hold back update: it is called in the same frame and fails once as
    // well.
    EXPECT_EQ(capture.count("OddThrower.update on \"Odd\" failed"), 1u);
    // Pause and resume both go through onApplicationPause, which makes two failures.
    EXPECT_EQ(capture.count("OddThrower.onApplicationPause on \"Odd\" failed"), 2u);
    EXPECT_EQ(std::count(events.begin(), events.end(), "r.update"), 1);
    // The Recorder on the other object still gets its update and its resume despite the failures
    // beside it.
    EXPECT_EQ(std::count(events.begin(), events.end(), "r.resume"), 1);
}

TEST_F(Lifecycle, ShutdownAskedFromACallbackWaitsUntilTheFrameIsOver) {
    class Quitter : public Component {
    protected:
        void update() override {
            // Inside a callback this only notes the request. Tearing down at once would destroy
            // the component whose update is still running.
            engine::Application::shutdown();
            events.push_back("still here");
        }
    };
    GameObject::create("Q")->addComponent<Quitter>();
    GameObject::create("R")->addComponent<Recorder>();
    // Two whole frames pass with the request standing; stepping the clock does not carry out the
    // shutdown by itself.
    clock.step(2);
    EXPECT_TRUE(engine::Application::isQuitRequested());
    EXPECT_FALSE(engine::Application::hasShutDown());
    // Drops what the two frames recorded, so the list below holds only the teardown, with one quit
    // for the Recorder.
    events.clear();
    engine::Application::shutdown();  // the driver's call after the frame
    EXPECT_TRUE(engine::Application::hasShutDown());
    EXPECT_EQ(events, (Events{"r.quit", "r.onDisable", "r.onDestroy"}));
    EXPECT_EQ(engine::liveObjectCount(), 0u);
}

}  // namespace
