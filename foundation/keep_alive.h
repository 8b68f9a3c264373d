#pragma once

#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace Quillnet {

// The rule of the app's keep-alive services: the first one becomes `instance` and survives scene
// changes; a later one destroys its own scene object. Returns whether `self` is the instance.
template <class T>
bool KeepFirstInstance(engine::Handle<T>& instance, T* self) {
    if (instance && instance.get() != self) {
        engine::destroy(self->gameObject());
        return false;
    }
    instance = self;
    engine::dontDestroyOnLoad(self);
    return true;
}

}  // namespace Quillnet
