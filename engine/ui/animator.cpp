/*
 * Stores the state asked for and counts it, even when it repeats the current one; an inactive
 * object changes neither.
 */
#include "engine/ui/animator.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

void Animator::play(std::string_view state) {
    if (!gameObject()->activeInHierarchy()) {
        Log::warning("Animator on " + name() + ": cannot play \"" + std::string(state) +
                     "\" while the object is inactive");
        return;
    }
    state_ = std::string(state);
    ++plays_;
}

}  // namespace engine
