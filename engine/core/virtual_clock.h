#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>

#include "engine/core/task.h"

namespace engine {

// Test driver: frames of a chosen length on a virtual clock, so a 2-second wait costs no real
// time. Constructing one resets the engine (FrameLoop::reset) and switches Time to the virtual
// clock; destroying it resets the world again (the device services keep their records, as after
// the application's shutdown) and switches back to the real clock.
//
//   engine::VirtualClock clock;            // 1/60 s frames
//   clock.advance(2.0f);                   // 120 frames, at once
//   clock.pumpUntil([&] { return gotReply; });   // for replies from other threads, in real time
class VirtualClock {
public:
    explicit VirtualClock(float frameSeconds = 1.0f / 60.0f);
    ~VirtualClock();
    VirtualClock(const VirtualClock&) = delete;
    VirtualClock& operator=(const VirtualClock&) = delete;

    float frameLength() const { return frame_; }
    void setFrameLength(float seconds);

    // `frames` frames of the current length.
    void step(int frames = 1);
    // One frame of a chosen length.
    void stepFrame(float seconds);
    // Frames of the current length until at least `seconds` have passed.
    void advance(float seconds);
    // Steps frames until `condition` holds; false if `maxSeconds` of virtual time pass first.
    bool runUntil(const std::function<bool()>& condition, float maxSeconds = 60.0f);
    // Steps frames until `condition` holds, letting real time pass too (work on other threads:
    // sockets, HTTP); false after `timeout` of real time. Game time follows the real time that
    // passes meanwhile (each frame lasts the real time since the previous one; the maximum delta
    // time still applies), so socket timers and game-time animations keep the order they have on a
    // device. A wait on a long animation alone is quicker with step/advance/runUntil.
    bool pumpUntil(const std::function<bool()>& condition,
                   std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

    // Runs a task to its end by pumping frames; returns its value or rethrows its error.
    // Throws std::runtime_error when it does not end within `timeout` of real time.
    template <class T>
    T run(Task<T> task, std::chrono::milliseconds timeout = std::chrono::milliseconds(10000)) {
        auto slot = std::make_shared<detail::ResultSlot<T>>();
        startTask(detail::forwardInto<T>(slot, std::move(task)));
        if (!slot->done && !pumpUntil([&] { return slot->done; }, timeout))
            throw std::runtime_error("task did not finish in time");
        if (slot->error) std::rethrow_exception(slot->error);
        if constexpr (!std::is_void_v<T>) return std::move(*slot->value);
    }

private:
    float frame_;
};

}  // namespace engine
