#pragma once

// Engine-internal state shared by the core's translation units. Not for use outside engine/core.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"

namespace engine::detail {

struct World {
    // Live components that override update() / lateUpdate(), in the order they went live;
    // nullptr marks a removed entry (compacted once no loop runs over the list).
    std::vector<Component*> updates;
    std::vector<Component*> lates;
    std::size_t tombstones = 0;
    int iterating = 0;

    std::vector<Handle<Component>> startQueue;
    std::vector<Handle<Object>> pendingDestroy;

    int holdDepth = 0;
    std::vector<Handle<GameObject>> held;

    int destroyDepth = 0;
    std::vector<Handle<Object>> destroyAfterCurrent;

    void addLive(Component* c);
    void removeLive(Component* c);
    void compactLive();
};

World& world();

// Lifecycle transitions with access to the private state of components and objects.
struct Lifecycle {
    // Makes a component's callbacks match its object's activity and its enabled flag.
    static void sync(Component* c);
    static void syncObject(GameObject* g);
    // Recomputes active-in-hierarchy below g and syncs every object whose flag changed.
    static void refreshHierarchy(GameObject* g);
    static void doom(GameObject* g);
    static void doomComponent(Component* c) { c->doomed_ = true; }
    static void destroyNow(Object* target);
    static void runStarts();
    static void runUpdates(bool late);
    static void runPendingDestroys();
    static void broadcastPause(bool paused);
    static void broadcastQuit();
    static void releaseHold();
    static void call(Component* c, void (Component::*fn)(), const char* what);

    // Hierarchy plumbing.
    static void recompute(GameObject* g, bool parentActive, std::vector<Handle<GameObject>>& changed);
    static std::unique_ptr<GameObject> detachFromOwner(GameObject* g);
    static void setSceneOf(GameObject* g, Scene* scene);
    static void collectSubtree(GameObject* g, std::vector<GameObject*>& out);
    static void destroyObjectNow(GameObject* g);
    static void destroyComponentNow(Component* c);
    static GameObject* copyTree(const GameObject* src, Transform* parent, Remap& map,
                                std::vector<Component*>& copies);
    static void moveToScene(GameObject* root, Scene& scene);
    static void attach(GameObject* go, std::unique_ptr<Component> c);
    static void swapTransform(GameObject* go, std::unique_ptr<Transform> t);
    static GameObject* instantiateTree(const GameObject* original, Transform* parent, bool worldPositionStays,
                                       Remap* mapOut);
    static void reparent(Transform* t, Transform* parent, bool worldPositionStays);
    static void setSiblingIndex(GameObject* g, int index);
};

// Called by the routine scheduler.
void stopRoutinesOf(Component* c);
void adjustRoutineCount(Component* c, int delta);
bool componentCanRun(const Component* c);

}  // namespace engine::detail
