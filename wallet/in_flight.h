#pragma once

#include <memory>
#include <string_view>

#include "engine/core/log.h"

namespace Quillnet {

// One request of a kind at a time: a second tap while the first is in flight is ignored, so one
// intent never moves money twice. The flag is shared, so a flow that outlives its screen (or is
// ended with it) still clears it.
class InFlight {
public:
    class Scope {
    public:
        explicit Scope(std::shared_ptr<bool> flag) : flag_(std::move(flag)) {}
        Scope(Scope&& other) noexcept = default;
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        Scope& operator=(Scope&&) = delete;
        ~Scope() {
            if (flag_) *flag_ = false;
        }

    private:
        std::shared_ptr<bool> flag_;
    };

    // Marks the kind as busy; false (after one log line naming `what`) when it already is.
    bool tryBegin(std::string_view what) {
        if (*flag_) {
            engine::Log::warning(std::string(what) + ": a request is already in flight; this tap is ignored");
            return false;
        }
        *flag_ = true;
        return true;
    }
    // Clears the busy mark when it goes (the flow's end, however it ends).
    Scope scope() const { return Scope(flag_); }
    bool busy() const { return *flag_; }

private:
    std::shared_ptr<bool> flag_ = std::make_shared<bool>(false);
};

}  // namespace Quillnet
