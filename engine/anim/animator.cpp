/*
 * Reads animator descriptions from text and plays their states over time. Enabling an animator
 * registers it in a per-run list and starts the default state; a shared frame hook then advances
 * the listed animators by the scaled frame time. Each advance moves the state's clock, fires the
 * events it passed and reports the end of a state that does not loop. Event handlers may restart,
 * swap or destroy the animator in the middle of a step, so the stepping code works from handles
 * and saved copies and checks them after each event.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/per_run.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"

namespace engine {
namespace {

// Handles let the list notice animators that were destroyed, where raw pointers would dangle.
struct Animators {
    std::vector<Handle<Animator>> live;
    FrameHook hook;
};

Animators& animators() { return detail::perRun<Animators>(); }

// The words are views into the caller's text and must not outlive it. Carriage returns count as
// blanks, so text with CRLF line ends reads the same.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        // Without this test, blanks at the end of a line would add an empty word.
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// The whole word has to be a finite number: "1.5s" fails because characters are left over, and
// "inf" fails the last test. A failed call may still have written to out.
bool number(std::string_view w, float& out) {
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
    return ec == std::errc() && end == w.data() + w.size() && std::isfinite(out);
}

}  // namespace

// The pointer leads into the states vector, so adding a state can invalidate it.
const AnimatorState* AnimatorController::find(std::string_view state) const {
    for (const auto& s : states)
        if (s.name == state) return &s;
    return nullptr;
}

std::shared_ptr<AnimatorController> AnimatorController::parse(std::string_view text, std::string* error) {
    auto c = std::make_shared<AnimatorController>();
    int lineNo = 0;
    // lineNo is captured by reference, so the message names the line being read when the failure
    // occurs.
    auto bad = [&](const std::string& why) -> std::shared_ptr<AnimatorController> {
        if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
        return nullptr;
    };
    while (!text.empty()) {
        ++lineNo;
        auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        // A '#' cuts the line even in the middle of a word. Without one, find returns npos and
        // substr keeps the whole line.
        auto w = words(line.substr(0, line.find('#')));
        if (w.empty()) continue;
        if (w[0] == "state") {
            AnimatorState s;
            // The size test comes first so that w[2] is read only when it exists. A length of 0 is
            // accepted.
            if (w.size() < 3 || !number(w[2], s.length) || s.length < 0) return bad("state NAME LENGTH [loop] [speed S]");
            s.name = std::string(w[1]);
            for (std::size_t i = 3; i < w.size(); ++i) {
                if (w[i] == "loop") {
                    s.loop = true;
                } else if (w[i] == "speed" && i + 1 < w.size() && number(w[i + 1], s.speed)) {
                    ++i;
                } else {
                    return bad("unknown word " + std::string(w[i]));
                }
            }
            if (c->find(s.name)) return bad("the state " + s.name + " is described twice");
            c->states.push_back(std::move(s));
        } else if (w[0] == "event") {
            AnimationEvent e;
            if (w.size() < 4 || !number(w[2], e.time) || e.time < 0) return bad("event STATE TIME FUNCTION [TEXT]");
            auto it = std::find_if(c->states.begin(), c->states.end(), [&](const AnimatorState& s) { return s.name == w[1]; });
            if (it == c->states.end()) return bad("no state " + std::string(w[1]) + " above");
            e.functionName = std::string(w[3]);
            if (w.size() > 4) e.stringParameter = std::string(w[4]);
            it->events.push_back(std::move(e));
            // Events must stay in time order because advance() fires them in list order; the
            // stable sort keeps events of equal time in the order they were written.
            std::stable_sort(it->events.begin(), it->events.end(),
                             [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        } else if (w[0] == "default" && w.size() == 2) {
            // The name is checked only after the last line, so a default may come before its
            // state. A later default line replaces an earlier one.
            c->defaultState = std::string(w[1]);
        } else {
            return bad("unknown line");
        }
    }
    if (c->defaultState.empty() && !c->states.empty()) c->defaultState = c->states.front().name;
    if (!c->defaultState.empty() && !c->find(c->defaultState)) return bad("no default state " + c->defaultState);
    return c;
}

Animator::Animator(const Animator& other)
    : Component(other), controller_(other.controller_), speed_(other.speed_) {}  // a copy starts afresh

void Animator::play(std::string_view state, float normalizedTime) {
    if (!gameObject()->activeInHierarchy()) {
        Log::warning("Animator on " + name() + ": cannot play \"" + std::string(state) +
                     "\" while the object is inactive");
        return;
    }
    const AnimatorState* s = controller_ ? controller_->find(state) : nullptr;
    if (controller_ && !s) {
        Log::warning("Animator on " + name() + ": no state \"" + std::string(state) + "\"");
        return;
    }
    state_ = std::string(state);
    // The start is a share of the length: 0.5 of a 2 second state begins at 1 second. Negative
    // values start at 0.
    time_ = s ? Mathf::Max(0.0f, normalizedTime) * s->length : 0.0f;
    ended_ = false;
    // The count lets advance() notice a restart even when the same state is played again.
    ++plays_;
}

float Animator::stateLength() const {
    const AnimatorState* s = controller_ ? controller_->find(state_) : nullptr;
    return s ? s->length : 0.0f;
}

float Animator::normalizedTime() const {
    const AnimatorState* s = controller_ ? controller_->find(state_) : nullptr;
    if (!s) return 0.0f;
    if (s->length <= 0.0f) return 1.0f;
    float n = time_ / s->length;
    // A looping state keeps only the fraction, so 2.5 cycles read as 0.5.
    return s->loop ? n - std::floor(n) : n;
}

void Animator::fire(const AnimationEvent& e) {
    // Receivers are gathered before any is called, because a handler may add or destroy components
    // and upset a walk over the live list.
    std::vector<Handle<Component>> receivers;
    for (const auto& c : gameObject()->components())
        if (dynamic_cast<AnimationEventReceiver*>(c.get()) && c->isActiveAndEnabled()) receivers.emplace_back(c.get());
    CallbackScope scope;
    for (const auto& h : receivers) {
        Component* c = h.get();
        if (!c) continue;
        try {
            dynamic_cast<AnimationEventReceiver*>(c)->onAnimationEvent(e);
        } catch (...) {
            // A handler that throws is logged and the remaining receivers still get the event.
            Log::error(failureText("animation event " + e.functionName + " on \"" + c->name() + "\""));
        }
    }
}

void Animator::advance(float seconds) {
    const AnimatorState* s = controller_ ? controller_->find(state_) : nullptr;
    if (!s || ended_ || !(seconds > 0.0f)) return;
    Handle<Animator> self(this);
    // s and the events being walked live inside the controller, so this reference must last until
    // the function returns.
    std::shared_ptr<const AnimatorController> keep = controller_;  // events may swap it
    const std::string playing = state_;
    const int plays = plays_;
    float from = time_;
    float to = time_ + seconds * speed_ * s->speed;
    // A speed product of zero or less leaves the state where it is and fires nothing.
    if (!(to > from)) return;
    // The time moves before any event fires, so handlers see the new position and a play() made by
    // one is not overwritten afterwards.
    time_ = to;
    // Events whose time passed, cycle by cycle for a looping state (at most 100 cycles a step).
    float len = s->length;
    // exists() has to come first: after an event destroys the animator, its members must not be
    // read.
    auto stillPlaying = [&] { return self.exists() && plays_ == plays && state_ == playing; };
    if (s->loop && len > 0.0f) {
        float cycle = std::floor(from / len);
        for (int n = 0; n < 100 && cycle * len <= to; ++n, cycle += 1.0f) {
            for (const auto& e : s->events) {
                float at = cycle * len + e.time;
                // The range excludes from and includes to, so an event on a step boundary fires
                // once. With length 2, a step from 3.5 to 4.5 fires an event at 0.5 in cycle 2, at
                // 4.5. The extra case lets an event at time 0 fire on the first step.
                bool passed = (at > from || (from == 0.0f && at == 0.0f)) && at <= to;
                if (passed) fire(e);
                if (!stillPlaying()) return;
            }
        }
        return;
    }
    for (const auto& e : s->events) {
        // An event placed beyond the state's length does not fire here.
        bool passed = (e.time > from || (from == 0.0f && e.time == 0.0f)) && e.time <= to && e.time <= len;
        if (passed) fire(e);
        if (!stillPlaying()) return;
    }
    // A looping state of length 0 also comes this way and ends on its first step.
    if (to >= len) {
        // Set before the listeners run, so one that calls play() clears it again and the new state
        // can advance.
        ended_ = true;
        onStateEnd.invoke(playing);
    }
}

void Animator::onEnable() {
    Animators& a = animators();
    // The first animator enabled installs the one hook that serves them all; it is made again only
    // if it is no longer active.
    if (!a.hook.active()) a.hook = FrameHook("animators", [] { Animator::stepAll(Time::deltaTime()); });
    a.live.emplace_back(this);
    if (controller_ && !controller_->defaultState.empty()) play(controller_->defaultState);
}

void Animator::onDisable() {
    std::erase_if(animators().live, [this](const Handle<Animator>& h) { return h == this || !h.exists(); });
}

void Animator::stepAll(float scaledDelta) {
    std::vector<Handle<Animator>> live = animators().live;  // events may enable or destroy animators
    // An earlier animator's events may have destroyed or disabled this one since the copy was
    // made. Animators enabled during the step are not in the copy and wait for the next one.
    for (const auto& h : live)
        if (Animator* a = h.get(); a && a->isActiveAndEnabled()) a->advance(scaledDelta);
}

}  // namespace engine
