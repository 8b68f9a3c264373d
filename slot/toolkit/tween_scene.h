#pragma once

// Where the tween engine meets the scene: the object a tween belongs to, held as a weak handle, and
// the vector and colour types the tweens carry.

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"

namespace Spinwell {

using Vector3 = engine::Vector3;
using Color = engine::Color;
using SceneObject = engine::Handle<engine::GameObject>;

namespace tweenscene {

// No object was given (a tween may run without one).
inline bool isEmpty(const SceneObject& obj) {
    return !obj.wasSet();
}

// The object exists and is not on its way out (destroy() called, gone at the end of the frame).
inline bool isAlive(const SceneObject& obj) {
    const engine::GameObject* go = obj.get();
    return go != nullptr && !go->isPendingDestroy();
}

// An object was given and has been destroyed (or is on its way out).
inline bool isGone(const SceneObject& obj) {
    return !isEmpty(obj) && !isAlive(obj);
}

inline void setWorldPosition(const SceneObject& obj, const Vector3& p) {
    if (engine::GameObject* go = obj.get()) go->transform()->setPosition(p);
}

}  // namespace tweenscene
}  // namespace Spinwell
