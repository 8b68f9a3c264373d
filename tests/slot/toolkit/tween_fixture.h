#pragma once

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/virtual_clock.h"
#include "slot/toolkit/simple_tween.h"

namespace tweentest {

using Spinwell::SceneObject;
using Spinwell::SimpleTween;
using Spinwell::Vector3;
using Tw = SimpleTween::SimpleTweenObject;

// A fresh engine per test (the virtual clock resets it, keep-alive host included), scene objects to own
// tweens, and frames of a chosen length on the virtual clock.
class TweenTest : public ::testing::Test {
protected:
    engine::VirtualClock clock;

    SceneObject object(const char* name = "owner") { return SceneObject(engine::GameObject::create(name)); }
    static void destroy(const SceneObject& obj) { engine::destroyImmediate(obj.get()); }
    static Vector3 position(const SceneObject& obj) { return obj->transform()->position(); }
    void frame(float dt) { clock.stepFrame(dt); }
    void frames(int n, float dt) {
        for (int i = 0; i < n; ++i) frame(dt);
    }
    static std::size_t poolSize() { return SimpleTween::tweenObjects().size(); }
};

// Exact comparison (the engine's Vector3 equality is approximate).
inline bool same(const Vector3& a, const Vector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

}  // namespace tweentest
