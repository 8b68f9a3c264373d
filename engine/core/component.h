#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class GameObject;
class Component;
class Transform;
class Routine;
class RoutineHandle;
template <class T> class Task;
class Remap;

namespace detail {
struct World;
struct Lifecycle;
struct HookProbe;
std::string demangle(const char* name);
void adjustRoutineCount(Component* c, int delta);
bool componentCanRun(const Component* c);
}  // namespace detail

// Base of every behaviour attached to a GameObject. Subclass it and override the lifecycle hooks
// you need; the engine calls them on the main thread:
//   awake()       once, when the object is first active in the hierarchy (even if this is disabled)
//   onEnable()    on each real transition to live (object active in hierarchy AND enabled)
//   start()       once, before the first update(), at the start of the next frame phase
//   update()      every frame while live;  lateUpdate() after routines, every frame while live
//   onDisable()   on each real transition away from live (also before onDestroy)
//   onDestroy()   once, when destroyed, only if awake() ran
//   onApplicationPause(bool), onApplicationQuit()
// A component copies with its copy constructor when its object is instantiated; override
// remapReferences() to point Handle fields that target the template at the copies.
class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    // Name of the owning object.
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool value);
    // Enabled and the object active in the hierarchy: what update() needs.
    bool isActiveAndEnabled() const { return live_; }

    template <class T> T* getComponent() const;
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent(bool includeInactive = false) const;

    // Weak handle to this component (typed: makeHandle(this) inside the subclass).
    Handle<Component> handle() { return Handle<Component>(this); }

    // Routines run on this component: the first part runs at once, the rest resumed by the frame
    // loop. They stop when the object is deactivated or destroyed, not when only this is disabled.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(const RoutineHandle& routine);
    void stopAllRoutines();

    // Fire-and-forget task owned by this component: if the component is gone when the task would
    // resume, the task ends silently instead. A failure ends in one log line naming `what`.
    template <class T> void startTask(Task<T> task, std::string what = {});

    // Readable type name for log lines.
    std::string typeName() const { return detail::demangle(typeid(*this).name()); }

    bool isDestroyed() const { return destroyed_; }
    // destroy() was called on this or its object; it goes at the end of the frame and gets no more
    // callbacks except onDisable/onDestroy.
    bool isPendingDestroy() const { return doomed_; }

protected:
    Component();
    Component(const Component& other);

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationPause(bool paused) { (void)paused; }
    virtual void onApplicationQuit() {}

    // Copy for Instantiate. The default uses the copy constructor when the type has one (recorded by
    // addComponent). Return nullptr to leave this component out of copies.
    virtual std::unique_ptr<Component> clone() const;
    // After a copy: swap references into the template for their copies (remap(field) per field).
    virtual void remapReferences(const Remap& remap) { (void)remap; }

private:
    friend class GameObject;
    friend class Transform;
    friend struct detail::World;
    friend struct detail::Lifecycle;
    friend struct detail::HookProbe;
    friend void detail::adjustRoutineCount(Component*, int);
    friend bool detail::componentCanRun(const Component*);

    using Cloner = std::unique_ptr<Component> (*)(const Component&);

    GameObject* gameObject_ = nullptr;
    Cloner cloner_ = nullptr;
    std::int32_t updateIndex_ = -1;  // slots in the world's per-frame lists
    std::int32_t lateIndex_ = -1;
    std::int32_t routineCount_ = 0;
    bool enabled_ = true;
    bool lifecycle_ = true;  // false for transforms: no callbacks, never in the update list
    bool hasUpdate_ = true;  // the type overrides update() / lateUpdate() (found by addComponent)
    bool hasLateUpdate_ = true;
    bool awoken_ = false;
    bool live_ = false;  // onEnable called, onDisable not yet
    bool started_ = false;
    bool startQueued_ = false;
    bool doomed_ = false;
    bool destroyed_ = false;
};

template <class T>
std::unique_ptr<Component> cloneAs(const Component& c) {
    return std::make_unique<T>(static_cast<const T&>(c));
}

// Maps objects of an instantiated template to their copies. Used inside remapReferences():
// references to things outside the template stay as they are.
class Remap {
public:
    template <class T>
    void operator()(Handle<T>& h) const {
        if (T* p = h.get()) h = Handle<T>(mapped(p));
    }
    template <class T>
    void operator()(T*& p) const {
        p = mapped(p);
    }
    template <class T>
    void operator()(std::vector<Handle<T>>& list) const {
        for (auto& h : list) (*this)(h);
    }
    template <class T>
    T* mapped(T* p) const {
        if (!p) return p;
        auto it = map_.find(static_cast<const Object*>(p));
        return it == map_.end() ? p : static_cast<T*>(it->second);
    }
    void add(const Object* original, Object* copy) { map_[original] = copy; }

private:
    std::unordered_map<const Object*, Object*> map_;
};

}  // namespace engine

#include "engine/core/game_object.h"
