/*
 * Keeps the set of detached task chains and the rules for resuming or ending them, and builds a
 * few ready-made tasks from callbacks. A detached root has no Task object left to destroy its
 * frame, so the set is what lets resetTasks() free a chain that is still waiting. Waiters come
 * back through resumeChain(), which checks the owners first and ends the chain if one is gone.
 */
#include "engine/core/task.h"

#include <unordered_set>

#include "engine/core/detail/engine_state.h"
#include "engine/core/detail/time_state.h"
#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"

namespace engine {
namespace detail {
namespace {

struct Detached {
    std::unordered_set<TaskPromiseBase*> set;
};

std::unordered_set<TaskPromiseBase*>& detached() { return EngineState::slot<Detached>().set; }

}  // namespace

void registerDetached(TaskPromiseBase* p) { detached().insert(p); }
void unregisterDetached(TaskPromiseBase* p) { detached().erase(p); }

void reportDetachedFailure(const TaskPromiseBase& p) {
    std::string prefix = p.what.empty() ? std::string("task failed: ") : "task \"" + p.what + "\" failed: ";
    try {
        std::rethrow_exception(p.error);
    } catch (const std::exception& e) {
        Log::error(prefix + e.what());
    } catch (...) {
        Log::error(prefix + "unknown error");
    }
}

bool ownersAlive(TaskPromiseBase* p) {
    for (; p; p = p->parent)
        if (p->hasOwner && !p->owner.exists()) return false;
    return true;
}

void endChain(TaskPromiseBase* p) {
    TaskPromiseBase* root = p->root();
    if (!root->detached) return;  // its Task object still holds it and destroys it
    unregisterDetached(root);
    // The root's frame holds the Tasks it awaits, so destroying it frees the whole chain, `p`
    // included; nothing may touch `p` afterwards.
    root->self.destroy();
}

void resumeChain(std::coroutine_handle<> h, TaskPromiseBase* awaiting) {
    if (awaiting && !ownersAlive(awaiting)) {
        // An owner went away while this waited: end the whole chain without running it.
        endChain(awaiting);
        return;
    }
    CallbackScope scope;
    h.resume();
}

void postToMainThread(std::function<void()> action) { MainThreadQueue::instance().post(std::move(action)); }

void resetTasks() {
    for (int round = 0; round < 8 && !detached().empty(); ++round) {
        // Destroying a frame runs destructors that may start new detached tasks, so each round
        // works on a copy with the set already emptied.
        auto list = detached();
        detached().clear();
        for (TaskPromiseBase* p : list) p->self.destroy();
    }
}

}  // namespace detail

Task<void> delay(float seconds, TimeMode mode) {
    return fromCallback<void>([seconds, mode](TaskSource<void> done) {
        // The timer callback's copy of `done` keeps the source alive; losing the last copy would
        // fail the task as abandoned.
        callAfter(seconds, [done] { done.resolve(); }, mode);
    });
}

Task<void> nextFrameTask() { return delay(0.0f, TimeMode::Unscaled); }

Task<void> toTask(const AsyncOperation& op) {
    return fromCallback<void>([op](TaskSource<void> done) {
        op.onCompleted([done](const AsyncOperation& finished) {
            if (finished.failed())
                done.fail(finished.error());
            else
                done.resolve();
        });
    });
}

std::size_t detachedTaskCount() { return detail::detached().size(); }

}  // namespace engine
