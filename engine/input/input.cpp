#include "engine/input/input.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/core/detail/engine_state.h"
#include "engine/core/frame_loop.h"
#include "engine/core/reset_hooks.h"
#include "engine/core/time.h"

namespace engine {
namespace {

constexpr std::size_t kKeys = static_cast<std::size_t>(KeyCode::Tab) + 1;

// The frame in which each key was last down (0: never). A press made during frame N, or between
// frames N and N + 1, is down in frame N + 1. Frame counts start again after an engine reset, so
// presses of an earlier run are forgotten then (the "input" reset hook).
struct KeyFrames {
    std::array<int, kKeys> frames{};
};

std::array<int, kKeys>& downFrames() {
    static KeyFrames& keys = []() -> KeyFrames& {
        auto& k = detail::EngineState::slot<KeyFrames>();
        ResetHooks::join("input", [&k] { k.frames.fill(0); });
        return k;
    }();
    return keys.frames;
}

int downFrame(KeyCode key) {
    return downFrames()[static_cast<std::size_t>(key)];
}

}  // namespace

bool Input::getKeyDown(KeyCode key) {
    int f = downFrame(key);
    return f != 0 && Time::frameCount() == f;
}

bool Input::getKey(KeyCode key) {
    return getKeyDown(key);
}

bool Input::getKeyUp(KeyCode key) {
    int f = downFrame(key);
    return f != 0 && Time::frameCount() == f + 1;
}

void Input::pressKey(KeyCode key) {
    downFrames()[static_cast<std::size_t>(key)] = Time::frameCount() + 1;
}

void Input::reset() {
    downFrames().fill(0);
}

}  // namespace engine
