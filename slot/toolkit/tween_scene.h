#pragma once

// Where the tween engine meets the scene: the object a tween belongs to (held weakly) and the 3-vector.
// Provisional stand-ins until the engine's scene objects are in.

#include <memory>

namespace Spinwell {

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    friend bool operator==(const Vector3&, const Vector3&) = default;
};

struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
    friend bool operator==(const Color&, const Color&) = default;
};

struct SceneNode {
    Vector3 position;
};

class SceneObject {
public:
    SceneObject() = default;
    explicit SceneObject(const std::shared_ptr<SceneNode>& node) : node_(node), set_(true) {}

    bool empty() const { return !set_; }
    bool alive() const { return set_ && !node_.expired(); }
    void setWorldPosition(const Vector3& p) const {
        if (auto n = node_.lock()) n->position = p;
    }
    friend bool operator==(const SceneObject& a, const SceneObject& b) {
        return a.set_ == b.set_ && !a.node_.owner_before(b.node_) && !b.node_.owner_before(a.node_);
    }

private:
    std::weak_ptr<SceneNode> node_;
    bool set_ = false;
};

}  // namespace Spinwell
