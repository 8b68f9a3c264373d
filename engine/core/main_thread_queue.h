#pragma once

#include <deque>
#include <functional>
#include <mutex>

namespace engine {

// The only road from other threads to scene objects: any thread posts, the frame loop drains
// on the main thread. Actions posted while draining run on the next drain (no starvation of the frame).
class MainThreadQueue {
public:
    using Action = std::function<void()>;

    static MainThreadQueue& instance();

    void post(Action action);
    // Runs the actions queued before the call, each outside the lock. Returns how many ran.
    std::size_t drain();
    std::size_t pending() const;
    // Drops every queued action unrun (the engine's teardown: they belong to a world that is gone).
    void discard();

private:
    mutable std::mutex mutex_;
    std::deque<Action> actions_;
};

}  // namespace engine
