/*
 * Pairs picture requests with answers in whichever order they arrive. A callback without an answer
 * sits in waiting_, an answer without a request in queuedAnswers_, and both are taken from the
 * front. One mutex guards the shared state, but posting an answer and calling the listener happen
 * after it is released.
 */
#include "engine/device/gallery.h"

#include "engine/core/detail/engine_state.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/reset_hooks.h"

namespace engine::device {

GalleryPicker& GalleryPicker::instance() {
    static GalleryPicker& picker = [] () -> GalleryPicker& {
        auto& made = detail::EngineState::adopt(new GalleryPicker);
        ResetHooks::join("device: gallery", [&made] { made.reset(); }, ResetScope::Device);
        return made;
    }();
    return picker;
}

void GalleryPicker::deliver(Callback callback, GalleryAnswer answer) {
    // A request made without a callback still uses up its answer; there is just nothing to post.
    if (!callback) return;
    MainThreadQueue::instance().post(
        [callback = std::move(callback), answer = std::move(answer)] { callback(answer); });
}

void GalleryPicker::pickImage(Callback callback, std::string title, std::string mimeType) {
    GalleryRequest request{std::move(title), std::move(mimeType)};
    std::function<void(const GalleryRequest&)> listener;
    {
        std::unique_lock lock(mutex_);
        requests_.push_back(request);
        if (!queuedAnswers_.empty()) {
            GalleryAnswer answer = std::move(queuedAnswers_.front());
            queuedAnswers_.pop_front();
            lock.unlock();
            deliver(std::move(callback), std::move(answer));
            return;
        }
        // The callback must be in waiting_ before the listener runs, or a listener that calls
        // answer() at once would not find this request.
        waiting_.push_back(std::move(callback));
        // Copied under the lock and called after it: answer() takes the same non-recursive mutex,
        // so calling the listener while holding it would deadlock.
        listener = listener_;
    }
    if (listener) listener(request);
}

void GalleryPicker::queueAnswer(GalleryAnswer answer) {
    std::lock_guard lock(mutex_);
    queuedAnswers_.push_back(std::move(answer));
}

bool GalleryPicker::answer(GalleryAnswer answer) {
    Callback callback;
    {
        std::lock_guard lock(mutex_);
        if (waiting_.empty()) {
            queuedAnswers_.push_back(std::move(answer));
            return false;
        }
        callback = std::move(waiting_.front());
        waiting_.pop_front();
    }
    deliver(std::move(callback), std::move(answer));
    return true;
}

void GalleryPicker::setRequestListener(std::function<void(const GalleryRequest&)> listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

std::size_t GalleryPicker::waiting() const {
    std::lock_guard lock(mutex_);
    return waiting_.size();
}

std::vector<GalleryRequest> GalleryPicker::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void GalleryPicker::reset() {
    // The listener is kept, so the front-end need not set it again after a reset.
    std::lock_guard lock(mutex_);
    waiting_.clear();
    queuedAnswers_.clear();
    requests_.clear();
}

}  // namespace engine::device
