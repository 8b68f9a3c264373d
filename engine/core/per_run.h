#pragma once

#include <string>
#include <typeinfo>

#include "engine/core/detail/engine_state.h"
#include "engine/core/reset_hooks.h"

namespace engine::detail {

std::string demangle(const char* name);  // object.cpp

// Process-wide state that starts over at each engine reset: kept by the engine's owner, and set
// back to a fresh T by the world's reset hook it joins on first use. One instance per type (wrap
// the state in its own struct). Main thread only.
template <class T>
T& perRun() {
    static T& value = []() -> T& {
        T& made = EngineState::slot<T>();
        ResetHooks::join(demangle(typeid(T).name()), [&made] { made = T{}; });
        return made;
    }();
    return value;
}

}  // namespace engine::detail
