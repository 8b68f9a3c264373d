/*
 * Copies an object tree in two passes. The first clones objects and components depth first and
 * records each original with its copy in a Remap; the second lets the copied components translate
 * their references through the finished map. An AwakeHold spans both passes, so awake and onEnable
 * wait until the copy has its name, place and references. A component that cannot be cloned is
 * logged and left out while the rest of the copy goes on.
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
namespace detail {

GameObject* Lifecycle::copyTree(const GameObject* src, Transform* parent, Remap& map,
                                std::vector<Component*>& copies) {
    GameObject* g = GameObject::create(src->name_, parent);
    g->tag_ = src->tag_;
    g->layer_ = src->layer_;
    g->activeSelf_ = src->activeSelf_;
    // Parents are copied before their children, so the parent's flag is already settled here. An
    // object with no parent is treated as if it had an active one.
    g->activeInHierarchy_ = g->activeSelf_ && (g->parent_ ? g->parent_->activeInHierarchy_ : true);
    const Transform* st = src->transform_;
    // typeid compares dynamic types, so only a class derived from Transform is cloned. If that
    // clone throws or comes back null, the object keeps its plain transform and the copy
    // continues.
    if (typeid(*st) != typeid(Transform)) {
        std::unique_ptr<Component> t;
        try {
            t = st->clone();
        } catch (...) {
            Log::error(failureText("instantiate: copying the transform of \"" + src->name_ + "\""));
        }
        if (auto* tt = dynamic_cast<Transform*>(t.get())) {
            // Ownership passes from the Component pointer to the Transform pointer; without the
            // release both would delete the object.
            t.release();
            replaceTransform(g, std::unique_ptr<Transform>(tt));
        }
    }
    // Set after any replacement, because replaceTransform overwrites the clone's local values with
    // those of the transform it removes.
    g->transform_->localPosition_ = st->localPosition_;
    g->transform_->localRotation_ = st->localRotation_;
    g->transform_->localScale_ = st->localScale_;
    map.add(src, g);
    map.add(st, g->transform_);
    // Slot 0 holds the transform, which was handled above.
    for (std::size_t i = 1; i < src->components_.size(); ++i) {
        const Component* c = src->components_[i].get();
        if (c->destroyed_) continue;
        std::unique_ptr<Component> copy;
        try {
            copy = c->clone();
        } catch (...) {
            Log::error(failureText("instantiate: copying " + c->typeName() + " on \"" + src->name_ + "\""));
        }
        if (!copy) {
            Log::error("instantiate: " + c->typeName() + " on \"" + src->name_ +
                       "\" cannot be copied (no copy constructor or clone()); left out of the copy");
            continue;
        }
        map.add(c, copy.get());
        copies.push_back(copy.get());
        attachComponent(g, std::move(copy));
    }
    for (const auto& child : src->children_) copyTree(child.get(), g->transform_, map, copies);
    return g;
}

GameObject* instantiateTree(const GameObject* original, Transform* parent, bool worldPositionStays, Remap* mapOut) {
    return Lifecycle::instantiateTree(original, parent, worldPositionStays, mapOut);
}

GameObject* Lifecycle::instantiateTree(const GameObject* original, Transform* parent, bool worldPositionStays,
                                       Remap* mapOut) {
    if (!original) {
        Log::error("instantiate: the template object is missing");
        return nullptr;
    }
    if (parent && parent->gameObject()->destroying_) {
        Log::warning("instantiate: the parent \"" + parent->name() + "\" is being destroyed; copy made at the root");
        // Clearing the parent also makes the placement test below succeed, so the copy takes the
        // original's world position.
        parent = nullptr;
    }
    Remap localMap;
    Remap& map = mapOut ? *mapOut : localMap;
    std::vector<Component*> copies;
    GameObject* copy = nullptr;
    {
        AwakeHold hold;
        // Copied into its own subtree, the copy would be copied again as it grows: build it at the
        // root, then move it under the parent (keeping its local placement, as if made there).
        bool intoItself = parent && parent->isChildOf(original->transform_);
        copy = copyTree(original, intoItself ? nullptr : parent, map, copies);
        if (intoItself) reparent(copy->transform_, parent, false);
        copy->name_ = original->name_ + "(Clone)";
        Transform* t = copy->transform_;
        const Transform* st = original->transform_;
        // With worldPositionStays false, a local offset of 1 under a parent at 10 lands at 11,
        // given no rotation or scale. Without a parent, the original's world placement is used
        // instead.
        if (!parent || worldPositionStays) {
            t->setPosition(st->position());
            t->setRotation(st->rotation());
        }
        // Remapping waits for the whole tree, since a component on the root may refer to one on a
        // child copied later.
        for (Component* c : copies) {
            try {
                c->remapReferences(map);
            } catch (...) {
                Log::error(failureText("instantiate: remapping " + c->typeName()));
            }
        }
    }
    return copy;
}

}  // namespace detail

// ---- instantiate ---------------------------------------------------------------------------------

GameObject* instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    return detail::instantiateTree(original, parent, worldPositionStays, nullptr);
}

GameObject* instantiate(const GameObject* original, Vector3 position, Quaternion rotation, Transform* parent) {
    // Placement is set before awake runs, so awake sees the requested position.
    if (!original) {
        Log::error("instantiate: the template object is missing");
        return nullptr;
    }
    // This outer hold keeps the depth at 1 when the inner one ends, which delays the callbacks
    // until after the placement below.
    AwakeHold hold;
    GameObject* copy = detail::instantiateTree(original, parent, false, nullptr);
    if (copy) copy->transform()->setPositionAndRotation(position, rotation);
    return copy;
}

}  // namespace engine
