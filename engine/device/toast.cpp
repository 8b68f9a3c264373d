/*
 * Records each toast with the service clock's time and works out the visible one from that record
 * when asked. No timer runs and nothing is removed when a toast expires.
 */
#include "engine/device/toast.h"

#include <cmath>

#include "engine/core/detail/engine_state.h"
#include "engine/core/reset_hooks.h"
#include "engine/device/service_clock.h"

namespace engine::device {

ToastView& ToastView::instance() {
    static ToastView& view = [] () -> ToastView& {
        auto& made = detail::EngineState::adopt(new ToastView);
        ResetHooks::join("device: toasts", [&made] { made.reset(); }, ResetScope::Device);
        return made;
    }();
    return view;
}

void ToastView::show(std::string text, double seconds, Color background) {
    Toast toast;
    toast.text = std::move(text);
    // Infinity, like negative or not-a-number, becomes 0. Such a toast hides at the moment it
    // appears, yet still replaces the one before it.
    toast.seconds = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    toast.background = background;
    toast.shownAt = ServiceClock::now();
    // At 4096 entries the oldest 2048 go in one erase, so the costly shift of the rest is rare.
    if (history_.size() >= kHistoryLimit) history_.erase(history_.begin(), history_.begin() + kHistoryLimit / 2);
    history_.push_back(toast);
    if (listener_) listener_(history_.back());
}

std::optional<Toast> ToastView::current() const { return current(ServiceClock::now()); }

std::optional<Toast> ToastView::current(double time) const {
    // The toast on screen is the newest one shown by then: each replaces its predecessor.
    for (auto it = history_.rbegin(); it != history_.rend(); ++it) {
        // With toasts at 1 for 5 seconds and at 3 for 1 second, time 2 skips the second and finds
        // the first; time 4.5 finds none, though the first would have run until 6.
        if (it->shownAt > time) continue;
        if (time < it->hidesAt()) return *it;
        return std::nullopt;
    }
    return std::nullopt;
}

void ToastView::reset() { history_.clear(); }

}  // namespace engine::device
