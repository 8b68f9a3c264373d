/*
 * Checks how coroutine routines start, wait, nest, fail and stop on a virtual clock. The host
 * component offers small routines that write down what they reached and in which frame; a test
 * starts them, steps the clock by hand and compares the log with exact frame numbers. A routine
 * runs inside startRoutine() up to its first wait and after that moves on as frames are stepped.
 * Its life is tied to the owning component and object, so several tests destroy or deactivate
 * these and look at the handle.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/virtual_clock.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::Routine;
using engine::Time;

// A component whose routines log what they see; the test starts them by hand.
class Host : public Component {
public:
    std::vector<std::string> log;

    // Appends the frame number: "next" logged in frame 1 becomes "next@1", which lets a test check
    // timing and order in one comparison.
    void mark(const std::string& what) { log.push_back(what + "@" + std::to_string(Time::frameCount())); }

    Routine Frames() {
        mark("begin");
        co_await engine::nextFrame();
        mark("next");
        co_await engine::nextFrame();
        mark("end");
    }
    Routine Seconds(float s) {
        co_await engine::waitSeconds(s);
        mark("seconds");
    }
    Routine Realtime(float s) {
        co_await engine::waitRealtime(s);
        mark("realtime");
    }
    Routine Eof() {
        co_await engine::endOfFrame();
        mark("eof");
    }
    // The flag is read through the pointer during later frames, so it has to outlive the wait.
    Routine While(const bool* flag) {
        co_await engine::waitWhile([flag] { return *flag; });
        mark("while");
    }
    Routine OddCondition() {
        // Throws an int, which a handler for std::exception would not catch.
        co_await engine::waitUntil([]() -> bool { throw 3; });
        mark("never");
    }
    Routine Until(const bool* flag) {
        co_await engine::waitUntil([flag] { return *flag; });
        mark("until");
    }
    Routine Child() {
        mark("child start");
        co_await engine::waitSeconds(0.5f);
        mark("child end");
    }
    // Awaiting a routine directly runs it as a child; the parent goes on when the child has ended.
    Routine Parent() {
        mark("parent start");
        co_await Child();
        mark("parent after child");
    }
    Routine Instant() {
        mark("instant");
        co_return;
    }
    Routine ParentOfInstant() {
        co_await Instant();
        mark("parent went on at once");
    }
    // Has no end of its own. The tick comes before the wait, so starting it already counts one.
    Routine Forever() {
        for (;;) {
            ++ticks;
            co_await engine::nextFrame();
        }
    }
    Routine Throws() {
        co_await engine::nextFrame();
        throw std::runtime_error("routine broke");
    }
    // The last mark is reached although the child threw: a child's exception does not come out of
    // the co_await. A failed task, by contrast, does throw into the awaiting routine, as AwaitTask
    // shows.
    Routine ParentOfThrowing() {
        mark("parent start");
        co_await Throws();
        mark("parent after the failed child");
    }
    Routine AwaitOp(engine::AsyncOperation op) {
        co_await op;
        mark("op");
    }
    Routine AwaitTask(engine::Task<int> t) {
        try {
            int v = co_await std::move(t);
            mark("task " + std::to_string(v));
        } catch (const std::exception& e) {
            mark(std::string("task failed ") + e.what());
        }
    }
    // Nests to the given depth before anything is counted, then counts once per level on the way
    // back: depth 200 gives 201 ticks.
    Routine Chain(int depth) {
        if (depth > 0) co_await Chain(depth - 1);
        ++ticks;
    }
    Routine Tick() {
        ++ticks;
        co_return;
    }
    Routine ManyInstant(int n) {
        for (int i = 0; i < n; ++i) co_await Tick();
    }
    int ticks = 0;
};

class Routines : public ::testing::Test {
protected:
    // Steps of 0.1 seconds turn waits into frame counts: 0.5 seconds is five frames.
    Routines() : clock(0.1f) {}
    engine::VirtualClock clock;
    Host* host = GameObject::create("Host")->addComponent<Host>();
};

using Log = std::vector<std::string>;

TEST_F(Routines, RunsAtOnceToFirstWaitThenOncePerFrame) {
    host->startRoutine(host->Frames());
    EXPECT_EQ(host->log, (Log{"begin@0"}));
    clock.step();
    clock.step();
    clock.step();
    // Three steps but two waits: the routine ended in frame 2, and the third step adds nothing.
    EXPECT_EQ(host->log, (Log{"begin@0", "next@1", "end@2"}));
}

TEST_F(Routines, GameSecondsFollowTimeScaleRealtimeDoesNot) {
    host->startRoutine(host->Seconds(0.5f));
    host->startRoutine(host->Realtime(0.5f));
    clock.step(5);
    EXPECT_EQ(host->log, (Log{"seconds@5", "realtime@5"}));
    host->log.clear();
    Time::setTimeScale(0.5f);
    host->startRoutine(host->Seconds(0.5f));
    host->startRoutine(host->Realtime(0.5f));
    clock.step(10);
    // Both start at frame 5. Real time still needs 5 frames and ends at 10; game time now gains
    // 0.05 seconds a frame, so 0.5 seconds takes 10 frames and ends at 15.
    EXPECT_EQ(host->log, (Log{"realtime@10", "seconds@15"}));
}

TEST_F(Routines, TwoSecondsCostNoRealTime) {
    auto begin = std::chrono::steady_clock::now();
    host->startRoutine(host->Seconds(2.0f));
    host->startRoutine(host->Realtime(2.0f));
    clock.advance(2.0f);
    EXPECT_EQ(host->log.size(), 2u);
    // Two virtual seconds pass as stepped frames, so the wall clock must show far less; a wait
    // that really slept would fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(1));
}

TEST_F(Routines, EndOfFrameResumesInTheSameFrame) {
    clock.step();
    host->startRoutine(host->Eof());
    clock.step();
    // Started after frame 1, the routine goes on at the end of frame 2, not in frame 3.
    EXPECT_EQ(host->log, (Log{"eof@2"}));
}

TEST_F(Routines, WaitUntilChecksEveryFrame) {
    bool flag = false;
    host->startRoutine(host->Until(&flag));
    clock.step(3);
    EXPECT_TRUE(host->log.empty());
    flag = true;
    clock.step();
    // The condition is false in frames 1 to 3; the flag changes between frames and is noticed in
    // frame 4.
    EXPECT_EQ(host->log, (Log{"until@4"}));
}

TEST_F(Routines, NestedRoutineIsWaitedFor) {
    host->startRoutine(host->Parent());
    EXPECT_EQ(host->log, (Log{"parent start@0", "child start@0"}));
    clock.step(5);
    // The parent goes on in the frame in which its child ends, with no frame lost between them.
    EXPECT_EQ(host->log, (Log{"parent start@0", "child start@0", "child end@5", "parent after child@5"}));
    host->log.clear();
    host->startRoutine(host->ParentOfInstant());
    // A child that never waits costs no frame: both lines carry frame 5, without a step in
    // between.
    EXPECT_EQ(host->log, (Log{"instant@5", "parent went on at once@5"}));
}

TEST_F(Routines, LongLoopOfInstantNestedRoutinesDoesNotGrowTheStack) {
    // Each pass awaits a child that has finished at once. If resuming the parent nested a call
    // each time, 100000 passes could overflow the stack.
    host->startRoutine(host->ManyInstant(100000));
    EXPECT_EQ(host->ticks, 100000);
    host->ticks = 0;
    host->startRoutine(host->Chain(200));
    EXPECT_EQ(host->ticks, 201);
    EXPECT_EQ(engine::runningRoutineCount(), 0u);
}

TEST_F(Routines, WaitForStartedRoutineHandle) {
    class Waiter : public Component {
    public:
        bool done = false;
        Routine Wait(engine::RoutineHandle other) {
            co_await other;
            done = true;
        }
    };
    auto h = host->startRoutine(host->Seconds(0.3f));
    auto* w = host->gameObject()->addComponent<Waiter>();
    w->startRoutine(w->Wait(h));
    // The awaited routine needs 0.3 seconds, three frames: after two the waiter still waits, and
    // in the third both finish.
    clock.step(2);
    EXPECT_FALSE(w->done);
    clock.step();
    EXPECT_TRUE(w->done);
}

TEST_F(Routines, AsyncOperationWait) {
    engine::AsyncOperation op;
    // The operation is passed by value, yet completing the local one below wakes the routine:
    // copies share one state.
    host->startRoutine(host->AwaitOp(op));
    clock.step(3);
    EXPECT_TRUE(host->log.empty());
    op.complete();
    clock.step();
    EXPECT_EQ(host->log, (Log{"op@4"}));
}

TEST_F(Routines, TaskWaitDeliversValueOrError) {
    engine::TaskSource<int> okSource;
    engine::TaskSource<int> badSource;
    host->startRoutine(host->AwaitTask(okSource.task()));
    host->startRoutine(host->AwaitTask(badSource.task()));
    std::thread worker([&] {
        okSource.resolve(42);
        badSource.fail("no network");
    });
    // Both results are set before a frame runs, so the order in which the threads happen to run
    // cannot change the log.
    worker.join();
    clock.step(2);
    // Settled before frame 1, the tasks are seen in frame 2, one frame later than the plain
    // operation above, which was seen at the next step.
    EXPECT_EQ(host->log, (Log{"task 42@2", "task failed no network@2"}));
}

TEST_F(Routines, StopOneOrAll) {
    auto a = host->startRoutine(host->Forever());
    host->startRoutine(host->Frames());
    clock.step();
    int ticks = host->ticks;
    host->stopRoutine(a);
    EXPECT_FALSE(a.running());
    clock.step();
    // The tick count stays where it was when the routine was stopped, although another frame ran.
    EXPECT_EQ(host->ticks, ticks);
    EXPECT_EQ(host->log.size(), 3u);  // the other one went on
    host->startRoutine(host->Forever());
    host->stopAllRoutines();
    EXPECT_EQ(engine::runningRoutineCount(), 0u);
}

TEST_F(Routines, DisablingTheComponentDoesNotStopDeactivatingTheObjectDoes) {
    auto r = host->startRoutine(host->Forever());
    host->setEnabled(false);
    clock.step(2);
    EXPECT_TRUE(r.running());
    // One tick on starting plus two frames make 3: a disabled component's routines keep running.
    EXPECT_EQ(host->ticks, 3);
    host->gameObject()->setActive(false);
    EXPECT_FALSE(r.running());
    host->gameObject()->setActive(true);
    clock.step(2);
    EXPECT_EQ(host->ticks, 3);  // stopped routines do not come back
}

TEST_F(Routines, DestroyingTheOwnerStopsRoutinesAndFreesTheirLocals) {
    auto token = std::make_shared<int>(1);
    class Holder : public Component {
    public:
        Routine Hold(std::shared_ptr<int> keep) {
            (void)keep;
            for (;;) co_await engine::nextFrame();
        }
    };
    auto* holder = host->gameObject()->addComponent<Holder>();
    auto r = holder->startRoutine(holder->Hold(token));
    // One reference is the test's, the other lives in the suspended routine as its parameter.
    EXPECT_EQ(token.use_count(), 2);
    engine::destroy(host->gameObject());
    clock.step();
    EXPECT_FALSE(r.running());
    // The count is back to 1, so the routine's frame was really freed and not just marked as
    // stopped.
    EXPECT_EQ(token.use_count(), 1);
}

TEST_F(Routines, StartOnInactiveObjectIsRefused) {
    engine::LogCapture capture;
    host->gameObject()->setActive(false);
    auto r = host->startRoutine(host->Frames());
    EXPECT_FALSE(r.running());
    // Refusal comes before the first line of the routine runs; otherwise "begin@0" would be here.
    EXPECT_TRUE(host->log.empty());
    EXPECT_TRUE(capture.contains("routine not started"));
}

TEST_F(Routines, ExceptionEndsRoutineWithALogLine) {
    engine::LogCapture capture;
    auto r = host->startRoutine(host->Throws());
    clock.step();
    EXPECT_FALSE(r.running());
    EXPECT_EQ(capture.count("routine broke"), 1u);
}

TEST_F(Routines, ANestedRoutinesFailureIsLoggedOnceAndTheParentGoesOn) {
    engine::LogCapture capture;
    auto r = host->startRoutine(host->ParentOfThrowing());
    clock.step(2);
    EXPECT_EQ(capture.count("routine broke"), 1u);
    // The child throws in frame 1 and the parent goes on in that same frame. The single log line
    // shows that the failure is not reported again by the parent.
    EXPECT_EQ(host->log, (Log{"parent start@0", "parent after the failed child@1"}));
    EXPECT_FALSE(r.running());
}

TEST_F(Routines, RoutineDeactivatingItsOwnObjectStopsCleanly) {
    class SelfStopper : public Component {
    public:
        int after = 0;
        Routine Run() {
            co_await engine::nextFrame();
            // This stops the routine that is executing right now, so its frame must not be freed
            // until it next suspends.
            gameObject()->setActive(false);
            ++after;  // still runs: the routine ends at its next wait
            co_await engine::nextFrame();
            ++after;
        }
    };
    auto* s = host->gameObject()->addComponent<SelfStopper>();
    s->startRoutine(s->Run());
    clock.step(3);
    // Three steps leave the count at 1, since the second wait is never resumed.
    EXPECT_EQ(s->after, 1);
}

TEST_F(Routines, WaitWhileHoldsUntilTheConditionTurnsFalse) {
    bool busy = true;
    host->startRoutine(host->While(&busy));
    clock.step(3);
    EXPECT_TRUE(host->log.empty());
    busy = false;
    clock.step();
    EXPECT_EQ(host->log, (Log{"while@4"}));
}

TEST_F(Routines, AConditionThrowingAnythingStopsOnlyItsRoutine) {
    engine::LogCapture capture;
    auto odd = host->startRoutine(host->OddCondition());
    auto ticking = host->startRoutine(host->Forever());
    clock.step(3);
    EXPECT_FALSE(odd.running());
    EXPECT_TRUE(ticking.running());
    // One line for three frames: the condition is not asked again after it has thrown, and the
    // other routine keeps ticking.
    EXPECT_EQ(capture.count("routine wait condition failed; routine stopped"), 1u);
    EXPECT_TRUE(host->log.empty());
}

}  // namespace
