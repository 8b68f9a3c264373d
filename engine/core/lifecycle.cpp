/*
 * Takes components through awake, onEnable, start, updates, onDisable and onDestroy. sync compares
 * a component's flags with the state it should be in and makes the callbacks that close the gap;
 * attachment, activation changes and released holds lead to it. The shared World keeps the update
 * lists, start queue, held objects and pending destroys. Callbacks can destroy objects, so the
 * queues and snapshots store handles that are looked up again before use. Destruction either dooms
 * the target until runPendingDestroys or runs at once, with nested requests put off until the
 * current one ends.
 */
#include "engine/core/game_object.h"

#include <algorithm>
#include <exception>
#include <typeinfo>

#include "engine/core/detail/engine_state.h"
#include "engine/core/detail/scene_access.h"
#include "engine/core/detail/world.h"
#include "engine/core/frame_loop.h"
#include "engine/core/log.h"

namespace engine {
namespace detail {

World& world() { return EngineState::slot<World>(); }

// The component remembers its slot in each list, so removeLive can clear it without a search.
void World::addLive(Component* c) {
    if (c->hasUpdate_) {
        c->updateIndex_ = static_cast<std::int32_t>(updates.size());
        updates.push_back(c);
    }
    if (c->hasLateUpdate_) {
        c->lateIndex_ = static_cast<std::int32_t>(lates.size());
        lates.push_back(c);
    }
}

// Slots are nulled instead of erased, so a running loop and the indices of other components stay
// valid. An index of -1 means not listed; a component in both lists leaves two tombstones.
void World::removeLive(Component* c) {
    if (c->updateIndex_ >= 0) {
        updates[static_cast<std::size_t>(c->updateIndex_)] = nullptr;
        c->updateIndex_ = -1;
        ++tombstones;
    }
    if (c->lateIndex_ >= 0) {
        lates[static_cast<std::size_t>(c->lateIndex_)] = nullptr;
        c->lateIndex_ = -1;
        ++tombstones;
    }
}

namespace {

// Closes the gaps while keeping the order: [A, null, B] becomes [A, B], and B's stored index goes
// from 2 to 1. The member pointer selects which of the two indices is rewritten.
void compactList(std::vector<Component*>& list, std::int32_t Component::*index) {
    std::size_t j = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (Component* c = list[i]) {
            c->*index = static_cast<std::int32_t>(j);
            list[j++] = c;
        }
    }
    list.resize(j);
}

}  // namespace

void World::compactLive() {
    // Moving entries during an update loop would make it skip components, so compaction waits
    // until no loop is running.
    if (iterating > 0 || tombstones == 0) return;
    compactList(updates, &Component::updateIndex_);
    compactList(lates, &Component::lateIndex_);
    tombstones = 0;
}

namespace {

std::string callbackName(const Component* c, const char* what) {
    return c->typeName() + "." + what + " on \"" + c->name() + "\"";
}

}  // namespace

void Lifecycle::call(Component* c, void (Component::*fn)(), const char* what) {
    // The name is read before the call: the callback may destroy its own component.
    Handle<Component> self(c);
    try {
        CallbackScope scope;
        (c->*fn)();
    } catch (...) {
        // A component that was destroyed before the exception got here can't be asked for its
        // name, so the message then holds just the callback name, as in "onDisable failed".
        Log::error(failureText(self.exists() ? callbackName(c, what) : std::string(what)));
    }
}

// Brings one component in line with its flags and its object's active state. It can be called
// repeatedly: when nothing has changed, no callback runs. Flags are set before each callback, so a
// nested sync from inside that callback sees the new state and doesn't repeat it.
void Lifecycle::sync(Component* c) {
    if (!c->lifecycle_ || c->destroyed_) return;
    GameObject* g = c->gameObject_;
    if (!g || g->destroying_) return;
    World& w = world();
    if (w.holdDepth > 0) {
        // The flag keeps an object to one entry in the held list, however many of its components
        // ask for a sync.
        if (!g->heldQueued_) {
            g->heldQueued_ = true;
            w.held.emplace_back(g);
        }
        return;
    }
    if (!g->activeInHierarchy_) {
        if (c->live_) {
            c->live_ = false;
            w.removeLive(c);
            Handle<Component> self(c);
            call(c, &Component::onDisable, "onDisable");
            if (!self.exists()) return;  // onDisable destroyed it at once: its routines went with it
        }
        // Routines stop here even if the component was not live. Disabling just the component, in
        // the last branch below, leaves them running.
        if (c->routineCount_ > 0) stopRoutinesOf(c);
        return;
    }
    // Tested after the inactive branch, so a doomed component can still get its onDisable but no
    // awake or onEnable.
    if (c->doomed_) return;
    // awake depends on the object being active, not on enabled_, so a disabled component on an
    // active object is still awoken.
    if (!c->awoken_) {
        c->awoken_ = true;
        Handle<Component> self(c);
        call(c, &Component::awake, "awake");
        if (self.exists()) sync(c);  // awake may have changed anything: start over from the new state
        return;
    }
    if (c->enabled_ && !c->live_) {
        c->live_ = true;
        w.addLive(c);
        // The component is listed and queued before onEnable, so an onEnable that disables it
        // again finds live_ set and can undo this. startQueued_ prevents a second entry when it is
        // toggled before its start.
        if (!c->started_ && !c->startQueued_) {
            c->startQueued_ = true;
            w.startQueue.emplace_back(c);
        }
        call(c, &Component::onEnable, "onEnable");
    } else if (!c->enabled_ && c->live_) {
        c->live_ = false;
        w.removeLive(c);
        call(c, &Component::onDisable, "onDisable");
    }
}

void Lifecycle::syncObject(GameObject* g) {
    // Callbacks may add or remove components, which would invalidate iterators into components_. A
    // component added meanwhile is synced by attach.
    std::vector<Handle<Component>> snapshot;
    snapshot.reserve(g->components_.size());
    for (const auto& c : g->components_)
        if (c->lifecycle_) snapshot.emplace_back(c.get());
    for (auto& h : snapshot)
        if (Component* c = h.get()) sync(c);
}

void Lifecycle::recompute(GameObject* g, bool parentActive, std::vector<Handle<GameObject>>& changed) {
    bool now = g->activeSelf_ && parentActive;
    // Descendants depend on this object only through its active flag, so an unchanged flag ends
    // the walk. If a parent is switched off above a child that was already inactive, the child's
    // subtree is not visited.
    if (now == g->activeInHierarchy_) return;
    g->activeInHierarchy_ = now;
    changed.emplace_back(g);
    for (const auto& child : g->children_) recompute(child.get(), now, changed);
}

// All flags in the subtree are updated before the first callback runs, so callbacks don't see a
// half-changed hierarchy.
void Lifecycle::refreshHierarchy(GameObject* g) {
    std::vector<Handle<GameObject>> changed;
    bool parentActive = g->parent_ ? g->parent_->activeInHierarchy_ : true;
    recompute(g, parentActive, changed);
    for (auto& h : changed)
        if (GameObject* o = h.get()) syncObject(o);
}

// Marks the whole subtree at once, which stops further starts and updates although the memory is
// freed later.
void Lifecycle::doom(GameObject* g) {
    g->doomed_ = true;
    for (const auto& c : g->components_) c->doomed_ = true;
    for (const auto& child : g->children_) doom(child.get());
}

// Passes ownership to the caller, or returns null if the object is not in its owner's list. The
// parent_ and scene_ fields are left as they were.
std::unique_ptr<GameObject> Lifecycle::detachFromOwner(GameObject* g) {
    auto& list = g->parent_ ? g->parent_->children_ : SceneAccess::roots(*g->scene_);
    auto it = std::find_if(list.begin(), list.end(), [g](const auto& p) { return p.get() == g; });
    if (it == list.end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    list.erase(it);
    return owned;
}

void Lifecycle::setSceneOf(GameObject* g, Scene* scene) {
    g->scene_ = scene;
    for (const auto& child : g->children_) setSceneOf(child.get(), scene);
}

void Lifecycle::collectSubtree(GameObject* g, std::vector<GameObject*>& out) {
    out.push_back(g);
    for (const auto& child : g->children_) collectSubtree(child.get(), out);
}

void Lifecycle::moveToScene(GameObject* root, Scene& scene) {
    if (root->scene_ == &scene) return;
    std::unique_ptr<GameObject> owned = detachFromOwner(root);
    if (!owned) return;
    // The scene changes only after detaching, because detachFromOwner uses the old scene_ to find
    // the list of roots.
    setSceneOf(root, &scene);
    SceneAccess::roots(scene).push_back(std::move(owned));
}

void Lifecycle::destroyObjectNow(GameObject* g) {
    if (g->destroying_) return;
    World& w = world();
    std::vector<GameObject*> all;
    collectSubtree(g, all);
    // The entire subtree is flagged before any callback, so sync ignores these objects and a
    // nested destroyObjectNow on one of them returns at once.
    for (GameObject* o : all) {
        o->destroying_ = true;
        o->doomed_ = true;
        for (const auto& c : o->components_) c->doomed_ = true;
    }
    // Every onDisable first, then every onDestroy, parents before children. Components added by
    // these callbacks go with the object without callbacks of their own.
    for (GameObject* o : all) {
        // Indexed access with a fresh size check, because a callback may attach a component and
        // reallocate the vector.
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->live_) {
                c->live_ = false;
                w.removeLive(c);
                call(c, &Component::onDisable, "onDisable");
            }
            if (c->routineCount_ > 0) stopRoutinesOf(c);
        }
    }
    for (GameObject* o : all) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            // onDestroy is paired with awake: a component whose object was never active gets
            // neither.
            if (c->lifecycle_ && c->awoken_ && !c->destroyed_) call(c, &Component::onDestroy, "onDestroy");
        }
    }
    for (GameObject* o : all) {
        for (const auto& c : o->components_) {
            c->destroyed_ = true;
            // Routines are stopped a second time because onDisable or onDestroy may have begun new
            // ones.
            if (c->routineCount_ > 0) stopRoutinesOf(c.get());
        }
    }
    std::unique_ptr<GameObject> owned = detachFromOwner(g);
    owned.reset();
}

void Lifecycle::destroyComponentNow(Component* c) {
    if (!c->lifecycle_) {
        Log::error("a Transform cannot be destroyed on its own; destroy its GameObject \"" + c->name() + "\"");
        return;
    }
    // destroyed_ is set after the callbacks and before the erase.
    if (c->destroyed_) return;
    GameObject* g = c->gameObject_;
    World& w = world();
    c->doomed_ = true;
    if (c->live_) {
        c->live_ = false;
        w.removeLive(c);
        call(c, &Component::onDisable, "onDisable");
    }
    if (c->routineCount_ > 0) stopRoutinesOf(c);
    if (c->awoken_) call(c, &Component::onDestroy, "onDestroy");
    c->destroyed_ = true;
    if (c->routineCount_ > 0) stopRoutinesOf(c);
    auto& list = g->components_;
    // The component is looked up after the callbacks, since they may have changed the vector and
    // any earlier position in it.
    auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
}

void Lifecycle::destroyNow(Object* target) {
    World& w = world();
    if (w.destroyDepth > 0) {
        // A destroy inside another destroy's callbacks: run it once the current one is complete,
        // so nothing is freed under a callback that is still running.
        w.destroyAfterCurrent.emplace_back(target);
        return;
    }
    // While the depth is 1, a callback that destroys B during the destruction of A just queues B.
    // Once A is complete the depth returns to 0 and the loop below destroys B, unless its handle
    // has become empty by then.
    ++w.destroyDepth;
    if (auto* g = dynamic_cast<GameObject*>(target)) {
        destroyObjectNow(g);
    } else if (auto* c = dynamic_cast<Component*>(target)) {
        destroyComponentNow(c);
    }
    --w.destroyDepth;
    while (w.destroyDepth == 0 && !w.destroyAfterCurrent.empty()) {
        // The batch is moved out first, because destroying its entries can add new ones to the
        // member list.
        auto list = std::move(w.destroyAfterCurrent);
        w.destroyAfterCurrent.clear();
        for (auto& h : list)
            if (Object* o = h.get()) destroyNow(o);
    }
}

void Lifecycle::runStarts() {
    World& w = world();
    // Index loop: a start() may enable more components, which start in this same phase.
    for (std::size_t i = 0; i < w.startQueue.size(); ++i) {
        Component* c = w.startQueue[i].get();
        if (!c) continue;
        // Cleared before the checks, so a component that is disabled now can be queued again when
        // it is next enabled.
        c->startQueued_ = false;
        if (c->started_ || !c->live_ || c->doomed_) continue;
        c->started_ = true;
        call(c, &Component::start, "start");
    }
    w.startQueue.clear();
}

// Runs one update pass over the entries present at its start. Removal during the pass leaves null
// slots, and the raised iterating count holds off compaction, so positions do not shift.
void Lifecycle::runUpdates(bool late) {
    World& w = world();
    std::vector<Component*>& list = late ? w.lates : w.updates;
    ++w.iterating;
    // Components that go live during the loop wait for their start() next frame. The guard sits
    // outside the loop so the common path is a plain virtual call.
    std::size_t n = list.size();
    std::size_t i = 0;
    while (i < n) {
        try {
            for (; i < n; ++i) {
                Component* c = list[i];
                if (!c || !c->started_ || c->doomed_) continue;
                if (late)
                    c->lateUpdate();
                else
                    c->update();
            }
        } catch (...) {
            // A component that destroyed itself before throwing has left the list (nullptr).
            Component* c = list[i];
            Log::error(failureText(c ? callbackName(c, late ? "lateUpdate" : "update")
                                     : std::string(late ? "lateUpdate" : "update")));
            // Steps past the component that threw and re-enters the loop. With three entries and a
            // throw at index 1, i becomes 2 and the last one is still updated in this frame.
            ++i;
        }
    }
    --w.iterating;
    w.compactLive();
}

void Lifecycle::runPendingDestroys() {
    World& w = world();
    // Callbacks may queue more destroys, which are handled in the next round. The limit of 64 ends
    // a chain that keeps feeding itself; what is left stays queued for the next call.
    for (int round = 0; round < 64 && !w.pendingDestroy.empty(); ++round) {
        auto list = std::move(w.pendingDestroy);
        w.pendingDestroy.clear();
        for (auto& h : list)
            if (Object* o = h.get()) destroyNow(o);
    }
    w.compactLive();
}

namespace {

template <class F>
void forEachAwakeComponent(F&& f) {
    // Targets are gathered before the first callback, since callbacks may change the hierarchy
    // being walked.
    std::vector<Handle<Component>> targets;
    for (GameObject* root : loadedRoots()) {
        for (Component* c : root->getComponentsInChildren<Component>(false)) targets.emplace_back(c);
    }
    for (auto& h : targets)
        if (Component* c = h.get()) f(c);
}

}  // namespace

void Lifecycle::broadcastPause(bool paused) {
    forEachAwakeComponent([paused](Component* c) {
        if (!c->lifecycle_ || !c->awoken_ || c->doomed_) return;
        // The name is built beforehand because the component may be gone when an exception is
        // caught.
        std::string where = callbackName(c, "onApplicationPause");
        try {
            CallbackScope scope;
            c->onApplicationPause(paused);
        } catch (...) {
            Log::error(failureText(where));
        }
    });
}

void Lifecycle::broadcastQuit() {
    forEachAwakeComponent([](Component* c) {
        if (!c->lifecycle_ || !c->awoken_ || c->doomed_) return;
        call(c, &Component::onApplicationQuit, "onApplicationQuit");
    });
}

void Lifecycle::releaseHold() {
    World& w = world();
    auto list = std::move(w.held);
    w.held.clear();
    for (auto& h : list) {
        if (GameObject* g = h.get()) {
            // Cleared before the sync, so a callback that opens another AwakeHold can queue this
            // object again.
            g->heldQueued_ = false;
            syncObject(g);
        }
    }
}

// ---- free functions used by the templates ------------------------------------------------------

void Lifecycle::attach(GameObject* go, std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = go;
    // The object owns the component before sync runs, so awake can already find it there. A
    // component added to a doomed object is doomed too and gets no awake.
    go->components_.push_back(std::move(c));
    if (go->doomed_) raw->doomed_ = true;
    sync(raw);
}

void Lifecycle::swapTransform(GameObject* go, std::unique_ptr<Transform> t) {
    Transform* old = go->transform_;
    // The old values are read first: assigning slot 0 at the end deletes the old transform. The
    // object's pointer is likewise set before t is moved from.
    t->localPosition_ = old->localPosition_;
    t->localRotation_ = old->localRotation_;
    t->localScale_ = old->localScale_;
    t->gameObject_ = go;
    t->lifecycle_ = false;
    go->transform_ = t.get();
    go->components_[0] = std::move(t);
}

void attachComponent(GameObject* go, std::unique_ptr<Component> c) { Lifecycle::attach(go, std::move(c)); }

void replaceTransform(GameObject* go, std::unique_ptr<Transform> t) { Lifecycle::swapTransform(go, std::move(t)); }

std::vector<GameObject*> loadedRoots() {
    std::vector<GameObject*> out;
    for (Scene* s : loadedScenes())
        for (const auto& r : SceneAccess::roots(*s)) out.push_back(r.get());
    return out;
}

}  // namespace detail

// ---- destroy, keep alive, awake hold ------------------------------------------------------------

void destroy(Object* target, float delaySeconds) {
    if (!target) return;
    if (delaySeconds > 0.0f) {
        // The delayed call captures a handle instead of a pointer, so it does nothing if the
        // target is gone when the delay ends.
        Handle<Object> h(target);
        callAfter(delaySeconds, [h] {
            if (Object* o = h.get()) destroy(o);
        });
        return;
    }
    auto& w = detail::world();
    if (auto* g = dynamic_cast<GameObject*>(target)) {
        // A repeated request is dropped here, which keeps the object from being queued twice.
        if (g->isPendingDestroy()) return;
        detail::Lifecycle::doom(g);
        w.pendingDestroy.emplace_back(g);
    } else if (auto* c = dynamic_cast<Component*>(target)) {
        if (c->isPendingDestroy() || c->isDestroyed()) return;
        if (dynamic_cast<Transform*>(c)) {
            Log::error("a Transform cannot be destroyed on its own; destroy its GameObject \"" + c->name() + "\"");
            return;
        }
        detail::Lifecycle::doomComponent(c);
        w.pendingDestroy.emplace_back(c);
    }
}

void destroyImmediate(Object* target) {
    if (!target) return;
    detail::Lifecycle::destroyNow(target);
}

void dontDestroyOnLoad(GameObject* root) {
    if (!root) return;
    // moveToScene places the object in the list of scene roots, so a child must not get that far.
    if (root->parent()) {
        Log::warning("dontDestroyOnLoad: \"" + root->name() + "\" is not a root object; it stays in its scene");
        return;
    }
    detail::Lifecycle::moveToScene(root, SceneManager::keepAliveScene());
}

void dontDestroyOnLoad(Component* c) {
    if (c) dontDestroyOnLoad(c->gameObject());
}

AwakeHold::AwakeHold() { ++detail::world().holdDepth; }

AwakeHold::~AwakeHold() {
    // Holds nest by counting, and the outermost one releases the queue. The depth is already 0 by
    // then, so the syncs it triggers run instead of being queued again.
    if (--detail::world().holdDepth == 0) detail::Lifecycle::releaseHold();
}

}  // namespace engine
