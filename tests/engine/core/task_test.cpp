/*
 * Runs coroutine tasks by hand on a virtual clock: clock.run pumps frames until one task has its
 * result or throws, while clock.step moves detached tasks along. TaskSource is the producing end,
 * so a test can park a coroutine at a chosen await, destroy an object around it, and only then
 * resolve. The detached tests read engine::detachedTaskCount to see whether a coroutine is still
 * suspended, and some use LogCapture to see whether its end was reported. Screen and Cache write
 * to their own fields after an await, which is what makes the owner check matter.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/virtual_clock.h"

namespace {

using engine::Task;
using engine::TaskSource;

Task<int> immediate(int v) { co_return v; }

// The source is taken by value so that a copy lives in the coroutine frame for as long as the task
// is suspended; copies share one result.
Task<int> addLater(TaskSource<int> source, int extra) {
    int v = co_await source.task();
    co_return v + extra;
}

Task<int> failing() {
    // Waiting a frame first means the throw happens on a later resume, so the exception has to
    // travel through the task to its awaiter and not through the original call.
    co_await engine::nextFrameTask();
    throw std::runtime_error("backend said no");
}

Task<std::string> caller() {
    try {
        co_await failing();
    } catch (const std::exception& e) {
        co_return std::string("caught: ") + e.what();
    }
    co_return "not reached";
}

class Tasks : public ::testing::Test {
protected:
    engine::VirtualClock clock;
};

TEST_F(Tasks, ValueFlowsThroughAwaits) {
    EXPECT_EQ(clock.run(immediate(5)), 5);
    TaskSource<int> source;
    // The worker resolves its own copy of the source. The short sleep makes it likely that
    // addLater is already suspended by then, so the value arrives from another thread: 40 + 2 =
    // 42.
    std::thread worker([source] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        source.resolve(40);
    });
    EXPECT_EQ(clock.run(addLater(source, 2)), 42);
    worker.join();
}

TEST_F(Tasks, FailurePropagatesToTheAwaiter) {
    EXPECT_EQ(clock.run(caller()), "caught: backend said no");
    // With no coroutine in between to catch it, the same exception comes out of clock.run itself.
    EXPECT_THROW(clock.run(failing()), std::runtime_error);
}

TEST_F(Tasks, ResumesOnTheMainThread) {
    auto mainId = std::this_thread::get_id();
    TaskSource<int> source;
    auto check = [](TaskSource<int> s, std::thread::id expected) -> Task<bool> {
        co_await s.task();
        co_return std::this_thread::get_id() == expected;
    };
    std::thread worker([source] { source.resolve(1); });
    // Joining first means the source is already resolved, by another thread, when the await
    // begins. The coroutine must still continue on the test's thread.
    worker.join();
    EXPECT_TRUE(clock.run(check(source, mainId)));
}

TEST_F(Tasks, FireAndForgetFailureEndsInOneLogLine) {
    engine::LogCapture capture;
    engine::startTask(failing(), "wallet refresh");
    // The failure needs one frame to happen; the spare frames would reveal a second log line,
    // since the count must be exactly one.
    clock.step(3);
    EXPECT_EQ(capture.count("task \"wallet refresh\" failed: backend said no"), 1u);
    EXPECT_EQ(engine::detachedTaskCount(), 0u);
}

class Screen : public engine::Component {
public:
    int shown = 0;
    // Nothing in this coroutine names an owner. The tie to the component comes from starting it
    // through screen->startTask.
    Task<void> refresh(TaskSource<int> reply) {
        int v = co_await reply.task();
        shown = v;  // would touch a freed screen if the owner check did not hold
    }
};

TEST_F(Tasks, OwnedTaskEndsSilentlyWhenOwnerIsGone) {
    auto* screen = engine::GameObject::create("Screen")->addComponent<Screen>();
    TaskSource<int> reply;
    screen->startTask(screen->refresh(reply));
    EXPECT_EQ(engine::detachedTaskCount(), 1u);
    engine::destroy(screen->gameObject());
    // A frame passes between the destroy and the resolve, so the coroutine is asked to resume when
    // its owner has already gone.
    clock.step();
    engine::LogCapture capture;
    reply.resolve(7);
    clock.step();
    EXPECT_EQ(engine::detachedTaskCount(), 0u);
    EXPECT_TRUE(capture.lines().empty());
}

TEST_F(Tasks, OwnedTaskRunsWhileOwnerLives) {
    auto* screen = engine::GameObject::create("Screen")->addComponent<Screen>();
    TaskSource<int> reply;
    screen->startTask(screen->refresh(reply));
    reply.resolve(7);
    clock.step();
    EXPECT_EQ(screen->shown, 7);
}

// A keep-alive service whose member task another screen awaits.
class Cache : public engine::Component {
public:
    int stored = 0;
    std::vector<std::string> steps;
    Task<int> fetch(TaskSource<int> reply) {
        // Binds this coroutine to the cache itself, whoever awaits it. It comes before the first
        // real wait; without it only the asker, which stays alive in the test, would be checked.
        co_await engine::ownedBy(*this);
        int v = co_await reply.task();
        stored = v;  // would touch a destroyed cache without the owner check
        steps.push_back("stored");
        co_return v;
    }
    // Awaits an unbound task and then writes to itself.
    Task<void> relay(TaskSource<int> reply) {
        co_await engine::ownedBy(*this);
        stored = co_await addLater(reply, 1);
        ++relayed;
    }
    // Static so that it can still be read after the object is destroyed. It is never reset, so the
    // test's zero relies on no relay having finished earlier in the process.
    static inline int relayed = 0;
};

class Asker : public engine::Component {
public:
    std::vector<std::string> steps;
    Task<void> ask(engine::Handle<Cache> cache, TaskSource<int> reply) {
        int v = co_await cache->fetch(reply);
        steps.push_back("got " + std::to_string(v));
    }
};

TEST_F(Tasks, AMemberTaskBoundToItsObjectEndsTheChainWhenThatObjectGoes) {
    auto* cache = engine::GameObject::create("Cache")->addComponent<Cache>();
    auto* asker = engine::GameObject::create("Asker")->addComponent<Asker>();
    TaskSource<int> reply;
    asker->startTask(asker->ask(cache, reply));
    engine::destroy(cache->gameObject());
    clock.step();
    engine::LogCapture capture;
    reply.resolve(7);
    // Two frames leave room for the inner task and then its awaiter to resume, if either wrongly
    // would.
    clock.step(2);
    EXPECT_TRUE(asker->steps.empty());  // the whole chain ended, silently
    EXPECT_EQ(engine::detachedTaskCount(), 0u);
    EXPECT_TRUE(capture.lines().empty());

    // While both live, the value flows.
    auto* second = engine::GameObject::create("Cache")->addComponent<Cache>();
    TaskSource<int> again;
    asker->startTask(asker->ask(second, again));
    again.resolve(9);
    clock.step(2);
    EXPECT_EQ(asker->steps, (std::vector<std::string>{"got 9"}));
    EXPECT_EQ(second->stored, 9);
}

TEST_F(Tasks, TheOwnerIsCheckedWhenAnAwaitedTaskFinishesToo) {
    // The inner task has no owner and finishes normally; its awaiter's owner went meanwhile.
    auto* cache = engine::GameObject::create("Cache")->addComponent<Cache>();
    TaskSource<int> reply;
    // Started through the free function, so the ownedBy call inside relay is the only thing that
    // ties this task to the cache.
    engine::startTask(cache->relay(reply), "relay");
    engine::destroy(cache->gameObject());
    clock.step();
    reply.resolve(4);
    clock.step(2);
    EXPECT_EQ(engine::detachedTaskCount(), 0u);
    EXPECT_EQ(Cache::relayed, 0);  // nothing ran after the await, against the destroyed cache
}

TEST_F(Tasks, AbandonedSourceFailsInsteadOfHanging) {
    auto t = engine::fromCallback<int>([](TaskSource<int>) { /* drops it */ });
    EXPECT_THROW(clock.run(std::move(t)), std::runtime_error);
}

TEST_F(Tasks, FromCallbackDeliversLaterCompletion) {
    std::function<void(int)> pending;
    auto t = engine::fromCallback<int>([&](TaskSource<int> done) {
        // Storing a copy of the source keeps it from being abandoned, which would fail the task as
        // in the test above.
        pending = [done](int v) { done.resolve(v); };
    });
    clock.step(2);
    pending(9);
    EXPECT_EQ(clock.run(std::move(t)), 9);
}

TEST_F(Tasks, DelayUsesGameTime) {
    clock.setFrameLength(0.1f);
    bool done = false;
    auto flow = [](bool* flag) -> Task<void> {
        co_await engine::delay(1.0f);
        *flag = true;
    };
    engine::startTask(flow(&done));
    // Nine frames of 0.1 make 0.9 seconds, short of the delay; the tenth reaches 1.0.
    clock.step(9);
    EXPECT_FALSE(done);
    clock.step(1);
    EXPECT_TRUE(done);
}

Task<int> countDown(int n) {
    int total = 0;
    // Each awaited task is finished without ever waiting for a frame. If every completion resumed
    // the loop through a nested call, 200000 of them would exhaust the stack.
    for (int i = 0; i < n; ++i) total += co_await immediate(1);
    co_return total;
}

TEST_F(Tasks, LongChainOfQuickAwaitsDoesNotGrowTheStack) {
    EXPECT_EQ(clock.run(countDown(200000)), 200000);
}

TEST_F(Tasks, ResetEndsSuspendedDetachedTasks) {
    TaskSource<int> never;
    auto keep = never;  // keep a copy so it is not abandoned
    // The lambda object dies at the end of this statement while its coroutine stays suspended, so
    // the source is passed as a parameter, which is copied into the frame. A capture would dangle.
    engine::startTask([](TaskSource<int> s) -> Task<void> { co_await s.task(); }(never));
    EXPECT_EQ(engine::detachedTaskCount(), 1u);
    engine::FrameLoop::reset();
    EXPECT_EQ(engine::detachedTaskCount(), 0u);
}

}  // namespace
