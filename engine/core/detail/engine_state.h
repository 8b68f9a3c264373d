#pragma once

// The one owner of the engine's process-wide state. Not for use outside engine/.
//
// Every service keeps its state in a slot of the owner, made on first use (from any thread). The
// owner is never destroyed by static destruction: that would run the slots' destructors in reverse
// creation order, with components outliving the routine scheduler their destructors call. The
// engine is torn down instead by the run guard (engine/core/engine_run.h), in a fixed order, and the
// slots stay valid (emptied) for whatever still touches them while the process ends.

#include <memory>
#include <mutex>
#include <vector>

namespace engine::detail {

class EngineState {
public:
    // The slot of type T (default-constructed on first use).
    template <class T>
    static T& slot() {
        static T* const value = &adopt(new T);
        return *value;
    }

    // Takes `value` into the owner (for state whose constructor only its class may call).
    template <class T>
    static T& adopt(T* value) {
        auto& owner = instance();
        std::lock_guard lock(owner.mutex_);
        owner.slots_.push_back(std::unique_ptr<Base>(new Holder<T>(value)));
        return *value;
    }

private:
    struct Base {
        virtual ~Base() = default;
    };
    template <class T>
    struct Holder final : Base {
        explicit Holder(T* v) : value(v) {}
        std::unique_ptr<T> value;
    };

    static EngineState& instance() {
        static EngineState* const owner = new EngineState;  // never destroyed: see above
        return *owner;
    }

    std::mutex mutex_;
    std::vector<std::unique_ptr<Base>> slots_;
};

}  // namespace engine::detail
