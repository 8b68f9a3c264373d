/*
 * Keeps one process-wide queue of callables behind a mutex, shared by the static functions and by
 * the update of each dispatcher component. Work goes in at the back and comes out at the front, so
 * it starts in the order it was queued. An action runs on whichever thread calls Drain.
 */
#include "foundation/main_thread_dispatcher.h"

#include <deque>
#include <exception>
#include <mutex>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace Quillnet {
namespace {

struct Queue {
    std::mutex mutex;
    std::deque<MainThreadDispatcher::Action> actions;
};

// Never destroyed: actions may still be enqueued from other threads while the process ends.
Queue& queue() {
    static Queue* q = new Queue;
    return *q;
}

}  // namespace

void MainThreadDispatcher::Enqueue(Action action) {
    if (!action) return;
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    q.actions.push_back(std::move(action));
}

std::size_t MainThreadDispatcher::Drain() {
    Queue& q = queue();
    std::size_t ran = 0;
    for (;;) {
        Action action;
        {
            // The lock ends with this block, before the action runs. An action may itself call
            // Enqueue, which locks the same non-recursive mutex.
            std::lock_guard lock(q.mutex);
            if (q.actions.empty()) break;
            action = std::move(q.actions.front());
            q.actions.pop_front();
        }
        ++ran;
        // A throwing action is logged and still counted, and the ones behind it run.
        try {
            action();
        } catch (const std::exception& e) {
            engine::Log::error(std::string("MainThreadDispatcher: an action failed: ") + e.what());
        } catch (...) {
            engine::Log::error("MainThreadDispatcher: an action failed");
        }
    }
    return ran;
}

std::size_t MainThreadDispatcher::Pending() {
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    return q.actions.size();
}

void MainThreadDispatcher::Clear() {
    Queue& q = queue();
    // Swapped out so that the actions, and whatever their captures destroy, go after the lock is
    // released.
    std::deque<Action> dropped;
    {
        std::lock_guard lock(q.mutex);
        dropped.swap(q.actions);
    }
}

void MainThreadDispatcher::awake() {
    if (!Instance) {
        Instance = this;
        engine::dontDestroyOnLoad(this);
    }
}

void MainThreadDispatcher::update() { Drain(); }

}  // namespace Quillnet
