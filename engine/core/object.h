#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace engine {

// Base of everything that lives in a scene (objects and components). Each one owns a slot in a
// generation-checked table, so weak handles can tell a live target from a destroyed one without
// ever touching freed memory. Main thread only.
class Object {
public:
    virtual ~Object();
    Object& operator=(const Object&) = delete;

    // Unique among live objects; reused only with a new generation.
    std::uint32_t instanceId() const { return slot_; }
    std::uint32_t generation() const { return generation_; }

protected:
    Object();
    // A copy is a new object with its own slot (Instantiate copies components this way).
    Object(const Object&);

private:
    template <class T> friend class Handle;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

// Thrown when code goes through a handle whose target has been destroyed. The frame loop catches
// it per callback and logs it; the process keeps running.
class MissingReference : public std::logic_error {
public:
    explicit MissingReference(const std::string& what) : std::logic_error(what) {}
};

namespace detail {
Object* lookupObject(std::uint32_t slot, std::uint32_t generation);
[[noreturn]] void throwMissingReference(const char* typeName);
}  // namespace detail

// Weak reference to an Object (or a subclass). Turns false when the target is destroyed;
// get() then returns nullptr. Copyable across threads, but only dereference on the main thread.
// Every reference that can outlive its target (callbacks, continuations, static instances,
// tween targets, fields pointing at other scene objects) should be one of these.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}  // NOLINT: implicit, so `Handle<T> h = nullptr` reads naturally
    Handle(T* target) {        // NOLINT: implicit, so fields can be assigned from pointers
        if (target) {
            const Object* o = target;
            slot_ = o->slot_;
            generation_ = o->generation_;
        }
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Handle(const Handle<U>& other)  // NOLINT: upcast is always safe
        : Handle(static_cast<T*>(other.get())) {
        if (!other.get()) {
            slot_ = other.rawSlot();
            generation_ = other.rawGeneration();
        }
    }

    // Target, or nullptr when it was destroyed (or never set).
    T* get() const {
        static_assert(std::is_base_of_v<Object, T>, "Handle targets are engine objects");
        if (slot_ == 0) return nullptr;
        Object* o = detail::lookupObject(slot_, generation_);
        return o ? static_cast<T*>(o) : nullptr;
    }
    bool exists() const { return get() != nullptr; }
    explicit operator bool() const { return exists(); }
    // Throws MissingReference instead of touching a destroyed target.
    T* operator->() const {
        T* p = get();
        if (!p) detail::throwMissingReference(typeid(T).name());
        return p;
    }
    T& operator*() const { return *operator->(); }

    void reset() { slot_ = generation_ = 0; }
    // True when it once pointed at something (even if that is gone now).
    bool wasSet() const { return slot_ != 0; }

    // Same target identity (a destroyed target still equals its own old handles).
    template <class U>
    bool operator==(const Handle<U>& o) const {
        return slot_ == o.rawSlot() && generation_ == o.rawGeneration();
    }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return !exists(); }

    std::uint32_t rawSlot() const { return slot_; }
    std::uint32_t rawGeneration() const { return generation_; }

private:
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

template <class T>
Handle<T> makeHandle(T* target) {
    return Handle<T>(target);
}

// Downcast a handle; empty when the target is not a U (or is gone).
template <class U, class T>
Handle<U> handleCast(const Handle<T>& h) {
    return Handle<U>(dynamic_cast<U*>(h.get()));
}

// Wraps a callback so it does nothing once `owner` is destroyed: for listeners, replies and
// timers that may fire after the screen that asked for them is gone.
//   button.onClick(engine::bound(this, [this] { submit(); }));
template <class F>
auto bound(const Object* owner, F&& fn) {
    return [owner = Handle<Object>(const_cast<Object*>(owner)), fn = std::forward<F>(fn)](auto&&... args) mutable {
        if (owner.exists()) fn(std::forward<decltype(args)>(args)...);
    };
}

// Number of live engine objects (leak checks in tests).
std::size_t liveObjectCount();

}  // namespace engine
