#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/color.h"

namespace engine::device {

enum class ToastPosition { BottomCentre };

// One short message shown over the screen.
struct Toast {
    std::string text;
    double seconds = 0;                      // how long it stays
    Color background = Color::black();
    ToastPosition position = ToastPosition::BottomCentre;
    double shownAt = 0;                      // service clock time it appeared

    double hidesAt() const { return shownAt + seconds; }
};

// The toast view: one toast on screen at a time, a newer one replacing the old. It belongs to the
// process, not to a scene, so a toast stays up across scene changes. Main thread only.
class ToastView {
public:
    static ToastView& instance();

    // Shows `text` for `seconds` (negative or not-a-number: not shown at all, but recorded).
    void show(std::string text, double seconds, Color background = Color::black());
    // The toast visible at the service clock's time / at `time`, if any.
    std::optional<Toast> current() const;
    std::optional<Toast> current(double time) const;
    // Every toast shown so far, oldest first (the oldest half is dropped past kHistoryLimit) (what tests and the front-end read).
    const std::vector<Toast>& history() const { return history_; }
    // Called with each toast as it is shown (the front-end prints it).
    void setListener(std::function<void(const Toast&)> listener) { listener_ = std::move(listener); }
    // Forgets the history and the visible toast (tests).
    void reset();

    static constexpr std::size_t kHistoryLimit = 4096;

private:
    std::vector<Toast> history_;
    std::function<void(const Toast&)> listener_;
};

}  // namespace engine::device
