/*
 * Copies of a handle share one state, which is why const methods can change it. An operation ends
 * once, through complete() or fail(); callbacks waiting then run in the order they were added, and
 * later progress or completion calls are ignored.
 */
#include "engine/core/async_operation.h"

#include <exception>
#include <vector>

#include "engine/core/frame_loop.h"
#include "engine/core/log.h"

namespace engine {

struct AsyncOperation::State {
    float progress = 0.0f;
    bool done = false;
    bool failed = false;
    bool allowActivation = true;
    std::string error;
    std::vector<std::function<void(const AsyncOperation&)>> callbacks;
};

AsyncOperation::AsyncOperation() : state_(std::make_shared<State>()) {}

bool AsyncOperation::isDone() const { return state_->done; }
float AsyncOperation::progress() const { return state_->progress; }
bool AsyncOperation::failed() const { return state_->failed; }
const std::string& AsyncOperation::error() const { return state_->error; }
bool AsyncOperation::allowSceneActivation() const { return state_->allowActivation; }
void AsyncOperation::setAllowSceneActivation(bool allow) const { state_->allowActivation = allow; }

void AsyncOperation::onCompleted(std::function<void()> callback) const {
    if (!callback) return;
    // The explicit function type selects the other overload, which holds the logic for finished
    // operations.
    onCompleted(std::function<void(const AsyncOperation&)>([cb = std::move(callback)](const AsyncOperation&) { cb(); }));
}

void AsyncOperation::onCompleted(std::function<void(const AsyncOperation&)> callback) const {
    if (!callback) return;
    if (state_->done) {
        callback(*this);
        return;
    }
    state_->callbacks.push_back(std::move(callback));
}

void AsyncOperation::setProgress(float progress) const {
    if (!state_->done) state_->progress = progress;
}

void AsyncOperation::complete() const {
    if (state_->done) return;
    state_->done = true;
    state_->progress = 1.0f;
    // Done is already set, so a callback added while these run is called at once and never joins
    // the list.
    auto callbacks = std::move(state_->callbacks);
    state_->callbacks.clear();
    // While this scope lives, Application::shutdown() only requests a quit.
    CallbackScope scope;
    for (auto& cb : callbacks) {
        // Caught per callback so that one failure does not keep the rest from running.
        try {
            cb(*this);
        } catch (...) {
            Log::error(failureText("async operation callback"));
        }
    }
}

void AsyncOperation::fail(std::string error) const {
    if (state_->done) return;
    // Set before complete() so callbacks can see the failure. Progress still ends at 1.
    state_->failed = true;
    state_->error = std::move(error);
    complete();
}

}  // namespace engine
