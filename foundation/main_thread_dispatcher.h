#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace Quillnet {

// The queue through which code off the main thread hands work back to it. Any thread enqueues;
// every dispatcher component drains the one queue each frame. An action enqueued while a drain
// runs (from another thread or by a running action) runs in the same drain.
class MainThreadDispatcher : public engine::Component {
public:
    using Action = std::function<void()>;

    // The first dispatcher; later ones stay in their scenes and drain as well.
    static inline engine::Handle<MainThreadDispatcher> Instance;

    static void Enqueue(Action action);
    // Runs queued actions one at a time, each outside the lock, until the queue is empty.
    // Returns how many ran.
    static std::size_t Drain();
    static std::size_t Pending();
    // Forgets everything queued (tests).
    static void Clear();

protected:
    void awake() override;
    void update() override;
};

}  // namespace Quillnet
