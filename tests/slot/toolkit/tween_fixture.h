#pragma once

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "slot/toolkit/simple_tween.h"

namespace tweentest {

using Spinwell::SceneObject;
using Spinwell::SimpleTween;
using Spinwell::Vector3;
using Tw = SimpleTween::SimpleTweenObject;

// A fresh tween host per test, scene objects to own tweens, and frames of a chosen length.
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { SimpleTween::DestroyHost(); }
    void TearDown() override { SimpleTween::DestroyHost(); }

    SceneObject object() {
        nodes_.push_back(std::make_shared<Spinwell::SceneNode>());
        return SceneObject(nodes_.back());
    }
    void destroy(const SceneObject& obj) {
        for (auto& n : nodes_)
            if (SceneObject(n) == obj) n.reset();
    }
    Vector3 position(const SceneObject& obj) {
        for (auto& n : nodes_)
            if (n && SceneObject(n) == obj) return n->position;
        return {};
    }
    void frame(float dt) {
        if (SimpleTween* host = SimpleTween::Instance()) host->Step(dt);
    }
    void frames(int n, float dt) {
        for (int i = 0; i < n; ++i) frame(dt);
    }
    static std::size_t poolSize() { return SimpleTween::tweenObjects().size(); }

private:
    std::vector<std::shared_ptr<Spinwell::SceneNode>> nodes_;
};

}  // namespace tweentest
