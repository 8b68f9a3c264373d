#include "engine/core/reset_hooks.h"

#include <mutex>

#include "engine/core/detail/engine_state.h"
#include "engine/core/log.h"

namespace engine {
namespace {

struct Hook {
    std::string name;
    std::function<void()> reset;
};

struct Registry {
    std::mutex mutex;
    std::vector<Hook> hooks;
};

Registry& registry() { return detail::EngineState::slot<Registry>(); }

}  // namespace

void ResetHooks::join(std::string name, std::function<void()> reset) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.hooks.push_back({std::move(name), std::move(reset)});
}

void ResetHooks::runAll() {
    std::vector<Hook> hooks;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        hooks = r.hooks;  // a hook may join another service
    }
    for (const auto& h : hooks) {
        try {
            h.reset();
        } catch (...) {
            Log::error(failureText("reset of " + h.name));
        }
    }
}

std::vector<std::string> ResetHooks::names() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> out;
    for (const auto& h : r.hooks) out.push_back(h.name);
    return out;
}

}  // namespace engine
