/*
 * Creates the nodes of the scene tree, ties components to them and looks objects up by name or
 * path. A new object is owned by its parent's child list or by a scene's root list, and takes its
 * starting activity from there. setActive and setEnabled only record a flag here; Lifecycle then
 * works out which callbacks follow. The searches walk the loaded scenes' roots in hierarchy order.
 */
#include "engine/core/game_object.h"

#include <algorithm>
#include <exception>
#include <typeinfo>

#include "engine/core/detail/scene_access.h"
#include "engine/core/detail/world.h"
#include "engine/core/frame_loop.h"
#include "engine/core/log.h"

namespace engine {

// ---- Component -----------------------------------------------------------------------------------

Component::Component() = default;

// Leaves out the owner, the live-list positions and the routine count: they belong to the
// original, and the copy must be attached and go live by itself.
Component::Component(const Component& other)
    : Object(other),
      cloner_(other.cloner_),
      enabled_(other.enabled_),
      lifecycle_(other.lifecycle_),
      hasUpdate_(other.hasUpdate_),
      hasLateUpdate_(other.hasLateUpdate_) {}

// The live lists hold raw pointers, so a component still listed must take itself out before its
// memory goes. A negative index means not listed.
Component::~Component() {
    if (updateIndex_ >= 0 || lateIndex_ >= 0) detail::world().removeLive(this);
    if (routineCount_ > 0) detail::stopRoutinesOf(this);
}

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const {
    // Gives an unattached component a lasting string to return by reference.
    static const std::string none;
    return gameObject_ ? gameObject_->name() : none;
}

void Component::setEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    if (gameObject_) detail::Lifecycle::sync(this);
}

// Null for types that cannot be copied, as HookProbe::mark sets a cloner only for
// copy-constructible ones.
std::unique_ptr<Component> Component::clone() const { return cloner_ ? cloner_(*this) : nullptr; }

// ---- GameObject ----------------------------------------------------------------------------------

GameObject::GameObject(std::string name) : name_(std::move(name)) {
    // Added directly so the transform is components_[0] and transform_ is set before anyone sees
    // the object.
    auto t = std::make_unique<Transform>();
    t->gameObject_ = this;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Children first, then own components, so nothing sees a half-gone parent.
    children_.clear();
    components_.clear();
}

GameObject* GameObject::create(std::string name, Transform* parent) {
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
    GameObject* g = owned.get();
    if (parent && parent->gameObject()->destroying_) {
        Log::warning("GameObject \"" + g->name_ + "\": its parent is being destroyed; created at the root");
        parent = nullptr;
    }
    if (parent) {
        GameObject* p = parent->gameObject();
        g->parent_ = p;
        g->scene_ = p->scene_;
        // A new object's own flag is on, so its activity in the hierarchy is simply the parent's.
        g->activeInHierarchy_ = p->activeInHierarchy_;
        p->children_.push_back(std::move(owned));
    } else {
        Scene& s = detail::creationScene();
        g->scene_ = &s;
        g->activeInHierarchy_ = true;
        SceneAccess::roots(s).push_back(std::move(owned));
    }
    return g;
}

// Under an inactive parent, setActive(true) changes only the own flag; the activity in the
// hierarchy stays off.
void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // During destruction the flag is stored, but no callbacks are started.
    if (destroying_) return;
    detail::Lifecycle::refreshHierarchy(this);
}

namespace {

// Drops empty parts: "/A//B/" gives A and B. The views point into the caller's string, which must
// outlive them.
void splitPath(std::string_view path, std::vector<std::string_view>& out) {
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        if (slash > start) out.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
}

void preorder(GameObject* g, std::vector<GameObject*>& out) {
    out.push_back(g);
    for (const auto& c : g->childObjects()) preorder(c.get(), out);
}

}  // namespace

GameObject* GameObject::find(std::string_view nameOrPath) {
    if (nameOrPath.empty()) return nullptr;
    // A leading slash limits the first part to root objects; without it, the first part may match
    // at any depth.
    bool fromRoot = nameOrPath.front() == '/';
    std::vector<std::string_view> parts;
    splitPath(nameOrPath, parts);
    if (parts.empty()) return nullptr;
    std::vector<GameObject*> candidates;
    for (GameObject* root : detail::loadedRoots()) {
        if (fromRoot)
            candidates.push_back(root);
        else
            preorder(root, candidates);
    }
    // Joined again from the parts, so "Canvas//Panel/Ok" searches below Canvas for "Panel/Ok".
    std::string rest;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (!rest.empty()) rest += '/';
        rest.append(parts[i]);
    }
    // A name match whose remaining path is missing or inactive does not end the search; a later
    // object of the same name may still fit.
    for (GameObject* c : candidates) {
        if (!c->activeInHierarchy_ || c->name_ != parts[0]) continue;
        if (parts.size() == 1) return c;
        Transform* t = c->transform_->find(rest);
        if (t && t->gameObject()->activeInHierarchy_) return t->gameObject();
    }
    return nullptr;
}

// Compares the whole name, so a slash is not treated as a path here.
std::vector<GameObject*> GameObject::findAll(std::string_view name, bool includeInactive) {
    std::vector<GameObject*> all, out;
    for (GameObject* root : detail::loadedRoots()) preorder(root, all);
    for (GameObject* g : all)
        if (g->name_ == name && (includeInactive || g->activeInHierarchy_)) out.push_back(g);
    return out;
}

}  // namespace engine
