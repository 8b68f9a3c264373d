#pragma once

#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace engine {

// Plays named animation states. Nothing moves on screen: the animator records which state was
// asked for, so screens and tests can see it.
class Animator : public Component {
public:
    Animator() = default;
    Animator(const Animator&) = default;

    // Starts `state` from its beginning. Ignored (with a log line) while the animator's object
    // is inactive, as there is nothing to play on.
    void play(std::string_view state);
    // The state last started, empty before the first play().
    const std::string& currentState() const { return state_; }
    // How many times play() was taken.
    int playCount() const { return plays_; }

    float speed() const { return speed_; }
    void setSpeed(float s) { speed_ = s; }

private:
    std::string state_;
    int plays_ = 0;
    float speed_ = 1.0f;
};

}  // namespace engine
