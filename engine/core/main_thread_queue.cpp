/*
 * Hands work from one thread to another: post appends an action under the mutex, and drain moves
 * actions out one at a time and runs them with the mutex released. An action may therefore call
 * post, pending or discard itself without deadlocking.
 */
#include "engine/core/main_thread_queue.h"

#include <exception>
#include <string>

#include "engine/core/detail/engine_state.h"
#include "engine/core/frame_loop.h"
#include "engine/core/log.h"

namespace engine {

MainThreadQueue& MainThreadQueue::instance() {
    static MainThreadQueue& queue = detail::EngineState::adopt(new MainThreadQueue);
    return queue;
}

void MainThreadQueue::discard() {
    std::deque<Action> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(actions_);
    }
    // Destroyed outside the lock: an action's captures may post while they go.
}

void MainThreadQueue::post(Action action) {
    if (!action) return;
    std::lock_guard lock(mutex_);
    actions_.push_back(std::move(action));
}

std::size_t MainThreadQueue::drain() {
    std::size_t budget;
    {
        std::lock_guard lock(mutex_);
        // Fixed before the first action runs: with 3 queued and one of them posting a fourth, this
        // call runs 3 and leaves 1.
        budget = actions_.size();
    }
    std::size_t ran = 0;
    for (; ran < budget; ++ran) {
        Action action;
        {
            std::lock_guard lock(mutex_);
            // An earlier action may have called discard, leaving fewer than the budget.
            if (actions_.empty()) break;
            action = std::move(actions_.front());
            actions_.pop_front();
        }
        try {
            CallbackScope scope;
            action();
        } catch (...) {
            Log::error(failureText("main-thread action"));
        }
    }
    return ran;
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return actions_.size();
}

}  // namespace engine
