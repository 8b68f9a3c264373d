#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

class Scene;

namespace detail {
// Which per-frame hooks a component type overrides, so the frame loop only visits those.
struct HookProbe {
    template <class T>
    static constexpr bool ownsUpdate() {
        return !requires { requires std::is_same_v<decltype(&T::update), void (Component::*)()>; };
    }
    template <class T>
    static constexpr bool ownsLateUpdate() {
        return !requires { requires std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>; };
    }
    template <class T>
    static void mark(Component* c) {
        c->hasUpdate_ = ownsUpdate<T>();
        c->hasLateUpdate_ = ownsLateUpdate<T>();
        if constexpr (std::is_copy_constructible_v<T>) c->cloner_ = &cloneAs<T>;
    }
};
void attachComponent(GameObject* go, std::unique_ptr<Component> c);
void replaceTransform(GameObject* go, std::unique_ptr<Transform> t);
}  // namespace detail

// A node of a scene: a name, an own active flag, a transform holding the hierarchy, and the
// components that give it behaviour. Objects are owned by their parent (or their scene when they
// are a root); hold them through Handle<GameObject> wherever they may be destroyed first.
class GameObject : public Object {
public:
    // A new object in the scene being built, or the active scene; under `parent` when given
    // (keeping local placement at the origin).
    static GameObject* create(std::string name = "GameObject", Transform* parent = nullptr);
    static GameObject* create(std::string name, GameObject* parent) {
        return create(std::move(name), parent ? parent->transform() : nullptr);
    }
    ~GameObject() override;
    GameObject(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    // A label for finding objects by role ("MainCamera"); "Untagged" unless set.
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    // Layer 0..31, matched against the bit masks of queries (physics, cameras); 0 by default.
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Runs onEnable/onDisable (and first-time awake) down the hierarchy on real transitions.
    void setActive(bool active);

    bool isPendingDestroy() const { return doomed_; }

    // Adds a component; awake/onEnable run at once when the object is active (unless a scene or
    // copy is being built, then they run when it is complete). A Transform subclass replaces
    // the transform, keeping placement and children.
    template <class T, class... Args>
    T* addComponent(Args&&... args);

    template <class T> T* getComponent() const;
    template <class T> std::vector<T*> getComponents() const;
    // Self first, then children depth first in child order. Inactive objects are skipped unless asked.
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    // Self first, then up the parents.
    template <class T> T* getComponentInParent(bool includeInactive = false) const;
    template <class T> std::vector<T*> getComponentsInParent(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Active object by name or path ("Canvas/Panel/Ok", leading "/" for a root) in any loaded scene.
    static GameObject* find(std::string_view nameOrPath);
    // Every object with this name in the loaded scenes, inactive ones too (hierarchy order).
    static std::vector<GameObject*> findAll(std::string_view name, bool includeInactive = true);

    // Parent object or nullptr.
    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& childObjects() const { return children_; }

private:
    friend class Transform;
    friend class Scene;
    friend struct detail::World;
    friend struct detail::Lifecycle;
    friend void detail::attachComponent(GameObject*, std::unique_ptr<Component>);
    friend void detail::replaceTransform(GameObject*, std::unique_ptr<Transform>);

    explicit GameObject(std::string name);

    template <class T, class F>
    void visit(bool includeInactive, F&& f) const;

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;  // [0] is the transform
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool doomed_ = false;
    bool destroying_ = false;
    bool heldQueued_ = false;
};

// ---- Instantiate, destroy, keep-alive, find ---------------------------------------------------

// Deep copy of `original` (its components copied, references inside the copy remapped to the
// copies). Under `parent` when given: worldPositionStays=false keeps the template's local
// placement, true keeps its world placement. The copy is named "<name>(Clone)".
GameObject* instantiate(const GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* instantiate(const GameObject* original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
// Copies the component's whole object and returns the matching component of the copy.
template <class T>
    requires std::is_base_of_v<Component, T>
T* instantiate(const T* original, Transform* parent = nullptr, bool worldPositionStays = false);

// Destroys an object (with its children) or a component at the end of the frame, or once `delay`
// seconds of game time have passed. Safe to call twice or on nullptr.
void destroy(Object* target, float delaySeconds = 0.0f);
// Destroys now. Do not call on the object whose callback is running; use destroy() there.
void destroyImmediate(Object* target);
// Keeps a root object (and its children) alive across scene loads.
void dontDestroyOnLoad(GameObject* root);
void dontDestroyOnLoad(Component* c);

// Components of type T in the loaded scenes, in hierarchy order.
template <class T> std::vector<T*> findObjectsOfType(bool includeInactive = false);
template <class T> T* findObjectOfType(bool includeInactive = false);

// Holds awake/onEnable of everything created while it lives, then runs them in creation order.
// Scene builders and instantiate run inside one, so fields set right after addComponent are in
// place before awake() sees them.
class AwakeHold {
public:
    AwakeHold();
    ~AwakeHold();
    AwakeHold(const AwakeHold&) = delete;
    AwakeHold& operator=(const AwakeHold&) = delete;
};

// ---- templates ---------------------------------------------------------------------------------

template <class T, class... Args>
T* GameObject::addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "addComponent<T>: T must derive from engine::Component");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    detail::HookProbe::mark<T>(raw);
    if constexpr (std::is_base_of_v<Transform, T>) {
        detail::replaceTransform(this, std::move(owned));
    } else {
        detail::attachComponent(this, std::move(owned));
    }
    return raw;
}

template <class T>
T* GameObject::getComponent() const {
    for (const auto& c : components_)
        if (auto* p = dynamic_cast<T*>(c.get()); p && !c->destroyed_) return p;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* p = dynamic_cast<T*>(c.get()); p && !c->destroyed_) out.push_back(p);
    return out;
}

template <class T, class F>
void GameObject::visit(bool includeInactive, F&& f) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
        if (auto* p = dynamic_cast<T*>(c.get()); p && !c->destroyed_)
            if (!f(p)) return;
    for (const auto& child : children_) child->template visit<T>(includeInactive, f);
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    // Depth first in child order, stopping at the first hit.
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* p = getComponent<T>()) return p;
    for (const auto& child : children_)
        if (T* p = child->template getComponentInChildren<T>(includeInactive)) return p;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    visit<T>(includeInactive, [&](T* p) {
        out.push_back(p);
        return true;
    });
    return out;
}

template <class T>
T* GameObject::getComponentInParent(bool includeInactive) const {
    for (const GameObject* g = this; g; g = g->parent_) {
        if (!includeInactive && !g->activeInHierarchy_) continue;
        if (T* p = g->getComponent<T>()) return p;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponentsInParent(bool includeInactive) const {
    std::vector<T*> out;
    for (const GameObject* g = this; g; g = g->parent_) {
        if (!includeInactive && !g->activeInHierarchy_) continue;
        for (T* p : g->getComponents<T>()) out.push_back(p);
    }
    return out;
}

template <class T>
T* Component::getComponent() const {
    return gameObject_->getComponent<T>();
}
template <class T>
T* Component::getComponentInChildren(bool includeInactive) const {
    return gameObject_->getComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::getComponentsInChildren(bool includeInactive) const {
    return gameObject_->getComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::getComponentInParent(bool includeInactive) const {
    return gameObject_->getComponentInParent<T>(includeInactive);
}

namespace detail {
// Roots of the loaded scenes, active scene first.
std::vector<GameObject*> loadedRoots();
GameObject* instantiateTree(const GameObject* original, Transform* parent, bool worldPositionStays,
                            Remap* mapOut);
}  // namespace detail

template <class T>
std::vector<T*> findObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (GameObject* root : detail::loadedRoots()) {
        for (T* p : root->getComponentsInChildren<T>(includeInactive)) out.push_back(p);
    }
    return out;
}

template <class T>
T* findObjectOfType(bool includeInactive) {
    for (GameObject* root : detail::loadedRoots())
        if (T* p = root->getComponentInChildren<T>(includeInactive)) return p;
    return nullptr;
}

template <class T>
    requires std::is_base_of_v<Component, T>
T* instantiate(const T* original, Transform* parent, bool worldPositionStays) {
    if (!original) {
        Log::error("instantiate: the template component is missing");
        return nullptr;
    }
    Remap map;
    GameObject* copy = detail::instantiateTree(original->gameObject(), parent, worldPositionStays, &map);
    if (!copy) return nullptr;
    return map.mapped(const_cast<T*>(original));
}

}  // namespace engine
