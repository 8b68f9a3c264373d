#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

namespace engine {

namespace detail {

template <class M>
struct MemberFunctionArg;
template <class R, class C, class A>
struct MemberFunctionArg<R (C::*)(A)> {
    using Class = C;
    using Arg = A;
};
template <class R, class C, class A>
struct MemberFunctionArg<R (C::*)(A) const> {
    using Class = C;
    using Arg = A;
};

template <class A>
inline constexpr bool isObjectPointerArg = std::is_pointer_v<std::remove_cvref_t<A>>&&
    std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<std::remove_cvref_t<A>>>>;

// Inside a catch block.
inline void reportListenerFailure() { Log::error(failureText("UI event listener")); }

}  // namespace detail

// The listener list of a widget event (a click, a value change).
//
// Two kinds of listener:
//  - runtime listeners, added by code with addListener(); removeAllListeners() drops them;
//  - scene listeners, the bindings a scene builder makes from a widget to a handler method of a
//    component, optionally with a fixed argument (int, float, bool, text or a scene object) or with
//    the event's own arguments. They survive removeAllListeners(), are copied when the widget's
//    object is instantiated (targets inside the template point at the copies), and are skipped
//    while their target is destroyed.
// invoke() calls the scene listeners, then the runtime ones, each in the order they were added.
// Listeners may add or remove listeners (or destroy objects) while the event runs: one added
// during a call waits for the next invoke(); one removed before its turn is not called. A
// listener bound to an owner object is skipped, and dropped, once that owner is destroyed. A
// listener that throws is logged and the others still run. Main thread only.
template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = std::uint64_t;

    UIEvent() : lists_(std::make_shared<Lists>()) {}
    // Copies keep the scene listeners only: runtime listeners belong to the code that added them.
    UIEvent(const UIEvent& other) : lists_(std::make_shared<Lists>()) { copySceneFrom(other); }
    UIEvent& operator=(const UIEvent& other) {
        if (this != &other) {
            removeAllListeners();
            removeSceneListeners();
            copySceneFrom(other);
        }
        return *this;
    }
    UIEvent(UIEvent&& other) : lists_(std::exchange(other.lists_, std::make_shared<Lists>())) {}
    UIEvent& operator=(UIEvent&& other) {
        if (this != &other) {
            removeAllListeners();
            removeSceneListeners();
            lists_ = std::exchange(other.lists_, std::make_shared<Lists>());
        }
        return *this;
    }
    ~UIEvent() = default;

    // Adds a runtime listener; the id removes it again.
    ListenerId addListener(Listener listener) { return add(Handle<Object>(), std::move(listener)); }
    // A runtime listener that lives only as long as `owner` (usually the component whose state the
    // listener touches): once the owner is destroyed it is never called again.
    ListenerId addListener(const Object* owner, Listener listener) {
        return add(Handle<Object>(const_cast<Object*>(owner)), std::move(listener));
    }
    // Removes one runtime listener; false when the id is unknown (or already removed).
    bool removeListener(ListenerId id) {
        auto& runtime = lists_->runtime;
        for (auto it = runtime.begin(); it != runtime.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->removed = true;
                runtime.erase(it);
                return true;
            }
        }
        return false;
    }
    // Removes every runtime listener; scene listeners stay.
    void removeAllListeners() {
        for (auto& r : lists_->runtime) r->removed = true;
        lists_->runtime.clear();
    }

    // Scene binding to `method` of `target`: a method taking nothing, or taking the event's arguments.
    template <class T, class M>
    requires std::is_base_of_v<Object, T> && std::is_member_function_pointer_v<M>
    void addSceneListener(T* target, M method) {
        auto s = std::make_shared<SceneListener>();
        s->target = Handle<Object>(target);
        if constexpr (std::is_invocable_v<M, T*, Args...>) {
            s->call = [method](Object* t, Object*, Args... args) {
                if (auto* p = dynamic_cast<T*>(t)) std::invoke(method, p, args...);
            };
        } else {
            static_assert(std::is_invocable_v<M, T*>,
                          "a scene listener takes no argument, the event's arguments, or a fixed one");
            s->call = [method](Object* t, Object*, Args...) {
                if (auto* p = dynamic_cast<T*>(t)) std::invoke(method, p);
            };
        }
        lists_->scene.push_back(std::move(s));
    }
    // Scene binding to a one-argument `method` of `target`, always called with `value` (an int,
    // float, bool, text, or a scene object held weakly: a destroyed object arrives as nullptr).
    template <class T, class M, class V>
    requires std::is_base_of_v<Object, T> && std::is_member_function_pointer_v<M>
    void addSceneListener(T* target, M method, V&& value) {
        using Arg = typename detail::MemberFunctionArg<M>::Arg;
        auto s = std::make_shared<SceneListener>();
        s->target = Handle<Object>(target);
        if constexpr (detail::isObjectPointerArg<Arg>) {
            using U = std::remove_cv_t<std::remove_pointer_t<std::remove_cvref_t<Arg>>>;
            const U* object = value;
            s->argument = Handle<Object>(static_cast<Object*>(const_cast<U*>(object)));
            s->call = [method](Object* t, Object* arg, Args...) {
                if (auto* p = dynamic_cast<T*>(t)) std::invoke(method, p, dynamic_cast<U*>(arg));
            };
        } else {
            std::remove_cvref_t<Arg> stored(std::forward<V>(value));
            s->call = [method, stored](Object* t, Object*, Args...) {
                if (auto* p = dynamic_cast<T*>(t)) std::invoke(method, p, stored);
            };
        }
        lists_->scene.push_back(std::move(s));
    }
    // Drops the scene bindings too (a screen that rebinds a widget from scratch).
    void removeSceneListeners() {
        for (auto& s : lists_->scene) s->removed = true;
        lists_->scene.clear();
    }

    std::size_t listenerCount() const { return lists_->runtime.size(); }
    std::size_t sceneListenerCount() const { return lists_->scene.size(); }

    void invoke(Args... args) {
        // Work on snapshots of lists that stay alive on their own: listeners may change the lists,
        // or destroy the widget that owns this event, while it runs.
        std::shared_ptr<Lists> lists = lists_;
        const auto scene = lists->scene;
        const auto runtime = lists->runtime;
        CallbackScope scope;  // a scene load asked for by a listener waits for the frame's load phase
        for (const auto& s : scene) {
            if (s->removed) continue;
            Object* target = s->target.get();
            if (!target) continue;
            try {
                s->call(target, s->argument.get(), args...);
            } catch (...) {
                detail::reportListenerFailure();
            }
        }
        bool ownerGone = false;
        for (const auto& r : runtime) {
            if (r->removed) continue;
            if (r->owner.wasSet() && !r->owner.exists()) {
                ownerGone = true;
                continue;
            }
            try {
                r->fn(args...);
            } catch (...) {
                detail::reportListenerFailure();
            }
        }
        if (ownerGone) {
            std::erase_if(lists->runtime, [](const std::shared_ptr<Runtime>& r) {
                bool gone = r->owner.wasSet() && !r->owner.exists();
                if (gone) r->removed = true;
                return gone;
            });
        }
    }

    // After an instantiate: scene listeners that pointed into the template point at the copies.
    void remap(const Remap& remap) {
        for (auto& s : lists_->scene) {
            remap(s->target);
            remap(s->argument);
        }
    }

private:
    struct SceneListener {
        Handle<Object> target;
        Handle<Object> argument;
        std::function<void(Object*, Object*, Args...)> call;
        bool removed = false;
    };
    struct Runtime {
        ListenerId id = 0;
        Handle<Object> owner;
        Listener fn;
        bool removed = false;
    };
    struct Lists {
        std::vector<std::shared_ptr<SceneListener>> scene;
        std::vector<std::shared_ptr<Runtime>> runtime;
        ListenerId nextId = 0;
    };

    ListenerId add(Handle<Object> owner, Listener fn) {
        auto r = std::make_shared<Runtime>();
        r->id = ++lists_->nextId;
        r->owner = owner;
        r->fn = std::move(fn);
        lists_->runtime.push_back(r);
        return r->id;
    }
    void copySceneFrom(const UIEvent& other) {
        for (const auto& s : other.lists_->scene)
            lists_->scene.push_back(std::make_shared<SceneListener>(*s));
    }

    std::shared_ptr<Lists> lists_;
};

}  // namespace engine
