#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/ui_event.h"

namespace engine {

// A moment of a state at which the animator tells its object (an animation event).
struct AnimationEvent {
    float time = 0.0f;  // seconds into the state
    std::string functionName;
    std::string stringParameter;
    float floatParameter = 0.0f;
    int intParameter = 0;
};

struct AnimatorState {
    std::string name;
    float length = 1.0f;  // seconds at speed 1
    bool loop = false;
    float speed = 1.0f;
    std::vector<AnimationEvent> events;
};

// The states an animator can play. Described in text, one item a line ("#" starts a comment):
//   state NAME LENGTH [loop] [speed S]
//   event STATE TIME FUNCTION [TEXT]
//   default NAME
// The first state is the default unless a default line names another.
struct AnimatorController {
    std::string name;
    std::vector<AnimatorState> states;
    std::string defaultState;

    const AnimatorState* find(std::string_view state) const;
    // nullptr (and the reason in `error`) for a description that does not read.
    static std::shared_ptr<AnimatorController> parse(std::string_view description, std::string* error = nullptr);
};

// Components on an animator's object that take its animation events.
struct AnimationEventReceiver {
    virtual ~AnimationEventReceiver() = default;
    virtual void onAnimationEvent(const AnimationEvent& event) = 0;
};

// Plays the states of a controller over game time. Nothing moves on screen: the animator keeps
// which state plays, how far it is (normalized time: 1 at the end of a state's length), sends
// the state's events to the AnimationEventReceivers on its object as their times pass, and
// raises onStateEnd once when a state that does not loop reaches its end.
//
// Timing: every live animator steps once per frame in the service-hook phase (after the
// components' lateUpdate), by the frame's scaled time times speed and the state's speed. Each
// enable starts the controller's default state from its beginning. Without a controller a play
// only records the state asked for.
class Animator : public Component {
public:
    Animator() = default;
    Animator(const Animator& other);

    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }
    void setController(std::shared_ptr<const AnimatorController> c) { controller_ = std::move(c); }

    // Starts `state` at `normalizedTime`. Ignored with a log line while the object is inactive
    // (there is nothing to play on) or when the controller has no such state.
    void play(std::string_view state, float normalizedTime = 0.0f);
    // The state last started, empty before the first play().
    const std::string& currentState() const { return state_; }
    bool isInState(std::string_view state) const { return state_ == state; }
    // How many plays were taken.
    int playCount() const { return plays_; }
    // Seconds into the state over its length (grows past 1 for a state that does not loop; a
    // looping one wraps); 0 without a controller.
    float normalizedTime() const;
    float stateLength() const;
    // A state that does not loop has reached its end.
    bool hasEnded() const { return ended_; }

    float speed() const { return speed_; }
    void setSpeed(float s) { speed_ = s; }

    // The name of a state that reached its end.
    UIEvent<std::string> onStateEnd;

    // Advances by `seconds` at once (tests), as the frame step does.
    void advance(float seconds);
    static void stepAll(float scaledDelta);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void fire(const AnimationEvent& e);

    std::shared_ptr<const AnimatorController> controller_;
    std::string state_;
    float time_ = 0.0f;  // seconds into the state (unwrapped)
    bool ended_ = false;
    int plays_ = 0;
    float speed_ = 1.0f;
};

}  // namespace engine
