/*
 * Keeps a list of named reset callbacks and runs them in joining order, either all or those of one
 * scope. Both run functions go through runHooks, which copies the list under the mutex and calls
 * the hooks with it released. A hook that joins during a run is first called by the next one.
 */
#include "engine/core/reset_hooks.h"

#include <mutex>

#include "engine/core/detail/engine_state.h"
#include "engine/core/log.h"

namespace engine {
namespace {

struct Hook {
    std::string name;
    std::function<void()> reset;
    ResetScope scope;
};

struct Registry {
    std::mutex mutex;
    std::vector<Hook> hooks;
};

Registry& registry() { return detail::EngineState::slot<Registry>(); }

}  // namespace

// Duplicates are not detected: a service that joins twice is reset twice.
void ResetHooks::join(std::string name, std::function<void()> reset, ResetScope scope) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.hooks.push_back({std::move(name), std::move(reset), scope});
}

namespace {

// A null `only` selects hooks of both scopes.
void runHooks(const ResetScope* only) {
    std::vector<Hook> hooks;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        hooks = r.hooks;  // a hook may join another service
    }
    for (const auto& h : hooks) {
        if (only && h.scope != *only) continue;
        try {
            h.reset();
        } catch (...) {
            // One throwing hook is logged and the rest still run.
            Log::error(failureText("reset of " + h.name));
        }
    }
}

}  // namespace

void ResetHooks::runAll() { runHooks(nullptr); }

void ResetHooks::run(ResetScope scope) { runHooks(&scope); }

std::vector<std::string> ResetHooks::names() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> out;
    for (const auto& h : r.hooks) out.push_back(h.name);
    return out;
}

}  // namespace engine
