#pragma once

#include <string_view>

#include "engine/core/component.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

enum class Space { Self, World };

// Placement of an object: local position, rotation and scale relative to the parent, and the
// hierarchy itself (parent, ordered children). Every GameObject has exactly one; a subclass
// (a UI rect) replaces it through addComponent<Subclass>().
class Transform : public Component {
public:
    Transform();
    Transform(const Transform& other);

    // Local placement.
    Vector3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vector3 p) { localPosition_ = p; }
    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(Quaternion q) { localRotation_ = q; }
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(Vector3 s) { localScale_ = s; }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vector3 deg) { localRotation_ = Quaternion::Euler(deg); }

    // World placement (computed through the parents).
    Vector3 position() const;
    void setPosition(Vector3 p);
    Quaternion rotation() const;
    void setRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vector3 deg) { setRotation(Quaternion::Euler(deg)); }
    // World scale, ignoring skew from rotated, non-uniform parents.
    Vector3 lossyScale() const;
    void setPositionAndRotation(Vector3 p, Quaternion q) {
        setPosition(p);
        setRotation(q);
    }

    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 forward() const { return rotation() * Vector3::forward(); }

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vector3 transformPoint(Vector3 p) const { return localToWorldMatrix().multiplyPoint3x4(p); }
    Vector3 inverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().multiplyPoint3x4(p); }
    Vector3 transformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 inverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 transformVector(Vector3 v) const { return localToWorldMatrix().multiplyVector(v); }
    Vector3 inverseTransformVector(Vector3 v) const { return worldToLocalMatrix().multiplyVector(v); }

    // Moves by `delta` along this object's own axes (Space::Self) or the world's.
    void translate(Vector3 delta, Space relativeTo = Space::Self);
    // Rotates by Euler degrees about this object's own axes (Space::Self) or the world's.
    void rotate(Vector3 eulerDeg, Space relativeTo = Space::Self);
    void rotateAround(Vector3 point, Vector3 axis, float deg);

    // Hierarchy.
    Transform* parent() const;
    Transform* root() const;
    int childCount() const;
    Transform* getChild(int index) const;  // nullptr (and a log line) when out of range
    // Child by name or slash path ("A/B/C"), inactive ones included; nullptr when absent.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform* ancestor) const;  // true for itself too
    int getSiblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling();
    // worldPositionStays keeps the world placement; otherwise the local values are kept.
    void setParent(Transform* parent, bool worldPositionStays = true);
    void detachChildren();

    // Children in order, for range-for.
    std::vector<Transform*> children() const;

private:
    friend class GameObject;
    friend struct detail::Lifecycle;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_ = Vector3::one();
};

}  // namespace engine
