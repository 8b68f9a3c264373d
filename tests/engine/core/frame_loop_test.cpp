/*
 * Each test queues work for several phases of the frame loop, drives it with a virtual clock one
 * frame at a time, and compares what happened with an exact expectation. Components, hooks, timers
 * and queued actions all append to one shared list, so the list shows how the phases follow each
 * other within a frame. Other tests check the time values, the cancelling of timers, the logging
 * of exceptions and the refusal of a reset from inside a callback. Work is set up between frames,
 * and nothing deferred runs until the clock steps.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/virtual_clock.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::Time;

// Shared by the components and the lambdas below; SetUp empties it, so a test sees only its own
// entries.
std::vector<std::string> order;

// Writes one word per callback. The two routines are not started by start(); a test starts them
// itself when it wants their phase in the list.
class Phases : public Component {
public:
    // Started between frames, this resumes in the very next step, after update and before
    // lateUpdate.
    engine::Routine NextFrame() {
        co_await engine::nextFrame();
        order.push_back("routine");
    }
    // Resumes later in the same step than NextFrame, after lateUpdate and the frame hooks.
    engine::Routine Eof() {
        co_await engine::endOfFrame();
        order.push_back("endOfFrame");
    }

protected:
    void start() override { order.push_back("start"); }
    void update() override { order.push_back("update"); }
    void lateUpdate() override { order.push_back("lateUpdate"); }
    void onDestroy() override { order.push_back("destroy"); }
};

class Frames : public ::testing::Test {
protected:
    void SetUp() override { order.clear(); }
    // Built anew for each test. TimeValues relies on the frame count and the times starting from
    // zero.
    engine::VirtualClock clock;
};

TEST_F(Frames, PhasesRunInTheDocumentedOrder) {
    engine::SceneManager::addToBuild("Next", [](engine::Scene&) { order.push_back("sceneLoad"); });
    // Both objects are keep-alive, so the scene load does not tear them down.
    auto* p = GameObject::create("P")->addComponent<Phases>();
    engine::dontDestroyOnLoad(p);
    // A delay of zero does not run the call here; it is due in the timer phase of the next frame,
    // ahead of start.
    engine::callAfter(0.0f, [] { order.push_back("timer"); });
    // The hook must stay in a variable: it is removed when its FrameHook object goes out of scope.
    engine::FrameHook hook("test pump", [] { order.push_back("hook"); });
    auto keep = GameObject::create("Keep");
    engine::dontDestroyOnLoad(keep);
    keep->addComponent<Phases>();
    engine::destroy(p->gameObject());  // no more callbacks for p except its onDestroy
    engine::SceneManager::loadSceneAsync("Next");
    // With the load set to one frame, the scene's builder is expected to run within the single
    // step below.
    engine::SceneManager::setLoadFrames(1);
    engine::MainThreadQueue::instance().post([] { order.push_back("mainThread"); });
    clock.step();
    // The start, update and lateUpdate entries come from Keep alone and the one destroy from P. A
    // second destroy would mean that the scene load had taken Keep with it.
    std::vector<std::string> expected{"timer",     "start", "update",     "lateUpdate",
                                      "hook",      "sceneLoad", "destroy", "mainThread"};
    EXPECT_EQ(order, expected);
}

TEST_F(Frames, EveryPhaseInOneFrameWithALiveObject) {
    auto* p = GameObject::create("P")->addComponent<Phases>();
    engine::FrameHook hook("test pump", [] { order.push_back("hook"); });
    clock.step();
    // The first step used up the start of P; clearing here leaves only the frame in which P is
    // already marked for destruction.
    order.clear();
    p->startRoutine(p->NextFrame());
    p->startRoutine(p->Eof());
    engine::callAfter(0.0f, [] { order.push_back("timer"); });
    engine::MainThreadQueue::instance().post([] { order.push_back("mainThread"); });
    engine::destroy(p->gameObject());
    clock.step();
    // A destroyed object gets no update; its routines do not resume either.
    EXPECT_EQ(order, (std::vector<std::string>{"timer", "hook", "destroy", "mainThread"}));
    order.clear();
    auto* q = GameObject::create("Q")->addComponent<Phases>();
    clock.step();
    q->startRoutine(q->NextFrame());
    // Both routines are started after Q had its first frame, so the list holds a frame without
    // them (start to hook) and then one with them (update to endOfFrame).
    q->startRoutine(q->Eof());
    clock.step();
    EXPECT_EQ(order, (std::vector<std::string>{"start", "update", "lateUpdate", "hook", "update", "routine",
                                               "lateUpdate", "hook", "endOfFrame"}));
}

TEST_F(Frames, TimeValues) {
    clock.setFrameLength(0.25f);
    // Four frames of 0.25 give a time of 1.0.
    clock.step(4);
    EXPECT_EQ(Time::frameCount(), 4);
    EXPECT_FLOAT_EQ(Time::time(), 1.0f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.25f);
    Time::setTimeScale(0.5f);
    // At half scale each frame adds 0.125 to the scaled time and 0.25 to the unscaled one: 1.0 + 2
    // * 0.125 = 1.25 and 1.0 + 2 * 0.25 = 1.5.
    clock.step(2);
    EXPECT_FLOAT_EQ(Time::time(), 1.25f);
    EXPECT_FLOAT_EQ(Time::unscaledTime(), 1.5f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.125f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.25f);
    EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 1.5f);
    // Scale zero freezes the scaled time at 1.25 while frames still run.
    Time::setTimeScale(0.0f);
    clock.step();
    EXPECT_FLOAT_EQ(Time::time(), 1.25f);
    Time::setTimeScale(1.0f);
    Time::setMaximumDeltaTime(0.1f);
    // The maximum caps only the scaled delta: a frame of 3 seconds is reported as 0.1 scaled and
    // 3.0 unscaled. The scale is back at 1, so the cap shows unchanged.
    clock.stepFrame(3.0f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.1f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 3.0f);
    EXPECT_TRUE(Time::usingVirtualClock());
}

TEST_F(Frames, HookRemovedWithItsOwner) {
    int runs = 0;
    {
        engine::FrameHook hook("counter", [&] { ++runs; });
        clock.step(2);
        // Moving hands the registration over. If both objects kept it, the next step would count
        // twice and the total would be 4 instead of 3.
        engine::FrameHook moved = std::move(hook);
        clock.step();
    }
    clock.step(3);
    EXPECT_EQ(runs, 3);
}

TEST_F(Frames, FailingHookAndTimerAreLoggedOnce) {
    engine::LogCapture capture;
    engine::FrameHook hook("http pump", [] { throw std::runtime_error("curl broke"); });
    engine::callAfter(0.1f, [] { throw std::runtime_error("late"); });
    // The throwing hook fails again in each frame it runs, so its log line is only looked for; the
    // timer runs once and its line is counted.
    clock.advance(0.2f);
    EXPECT_TRUE(capture.contains("frame hook \"http pump\" failed: curl broke"));
    EXPECT_EQ(capture.count("delayed call failed: late"), 1u);
}

TEST_F(Frames, CancelledCallDoesNotRun) {
    bool ran = false;
    auto id = engine::callAfter(0.5f, [&] { ran = true; });
    clock.advance(0.25f);
    engine::cancelCall(id);
    // This takes the time to 1.25, well past the 0.5 at which the call was due.
    clock.advance(1.0f);
    EXPECT_FALSE(ran);
}

TEST_F(Frames, ACallCancelledByAnEarlierCallOfTheSameFrameDoesNotRun) {
    int ran = 0;
    engine::TimerId second = 0;
    // The id is captured by reference because the second timer does not exist yet; it is filled in
    // on the next line, before any frame runs.
    engine::callAfter(0.1f, [&] { engine::cancelCall(second); });
    second = engine::callAfter(0.1f, [&] { ++ran; });
    engine::callAfter(0.1f, [&] { ran += 10; });  // the rest of the frame's calls still run
    clock.advance(0.5f);
    // 11 would mean that the cancelled call still ran, 0 that the cancelling stopped the third
    // call too.
    EXPECT_EQ(ran, 10);
}

TEST_F(Frames, ThrowsOfAnyTypeAreLoggedNotLetOutOfTheFrame) {
    engine::LogCapture capture;
    // An int, a string literal and another int: none derives from std::exception, so a handler for
    // that type alone would let them through.
    engine::FrameHook hook("odd pump", [] { throw 42; });
    engine::callAfter(0.0f, [] { throw "text"; });
    engine::MainThreadQueue::instance().post([] { throw 7; });
    clock.step(2);
    // The hook stays registered and fails in both frames, while the timer and the queued action
    // are used up by their first run.
    EXPECT_EQ(capture.count("frame hook \"odd pump\" failed"), 2u);
    EXPECT_EQ(capture.count("delayed call failed"), 1u);
    EXPECT_EQ(capture.count("main-thread action failed"), 1u);
}

TEST_F(Frames, NonFiniteTimeScaleIsIgnored) {
    engine::LogCapture capture;
    Time::setTimeScale(0.5f);
    // A negative scale is turned down like infinity and NaN; each leaves the 0.5 in place and logs
    // one line.
    for (float bad : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), -1.0f})
        Time::setTimeScale(bad);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    EXPECT_EQ(capture.count("scale ignored"), 3u);
}

TEST_F(Frames, ResetFromACallbackIsRefused) {
    class Resetter : public Component {
    protected:
        // A reset carried out here would destroy the object whose callback is still on the stack.
        void onEnable() override { engine::FrameLoop::reset(); }
    };
    auto* go = GameObject::create("Resetter");
    engine::Handle<GameObject> h(go);
    engine::LogCapture capture;
    auto before = engine::FrameLoop::resetCount();
    go->addComponent<Resetter>();  // onEnable runs now, between frames
    EXPECT_TRUE(h.exists());
    EXPECT_EQ(engine::FrameLoop::resetCount(), before);
    EXPECT_TRUE(capture.contains("FrameLoop::reset called from inside a callback; ignored"));
}

TEST_F(Frames, PumpUntilWaitsForOtherThreads) {
    std::atomic<bool> arrived{false};
    bool seenOnMain = false;
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The flag can be a plain bool: it is written by the queued action on the pumping thread
        // and read by the condition on that same thread.
        engine::MainThreadQueue::instance().post([&] { seenOnMain = true; });
        arrived = true;
    });
    EXPECT_TRUE(clock.pumpUntil([&] { return seenOnMain; }, std::chrono::milliseconds(5000)));
    worker.join();
    // A condition that stays false ends the wait by the time limit, and the result says so.
    EXPECT_FALSE(clock.pumpUntil([] { return false; }, std::chrono::milliseconds(20)));
}

TEST_F(Frames, BoundCallbackSkipsAfterOwnerIsDestroyed) {
    auto* owner = GameObject::create("Owner");
    int calls = 0;
    auto cb = engine::bound(owner, [&](int n) { calls += n; });
    cb(2);
    engine::destroyImmediate(owner);
    // Without the check on the owner this call would raise the total to 7.
    cb(5);
    EXPECT_EQ(calls, 2);
}

TEST_F(Frames, ResetLeavesNothingBehind) {
    auto* keep = GameObject::create("Keep");
    engine::dontDestroyOnLoad(keep);
    auto* p = GameObject::create("P")->addComponent<Phases>();
    p->startRoutine(p->NextFrame());
    // Being kept across scene loads does not protect an object from a reset: Keep goes as well as
    // P and its waiting routine.
    engine::FrameLoop::reset();
    EXPECT_EQ(engine::liveObjectCount(), 0u);
    EXPECT_EQ(engine::runningRoutineCount(), 0u);
    EXPECT_EQ(Time::frameCount(), 0);
}

}  // namespace
