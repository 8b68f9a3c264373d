#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/async_operation.h"
#include "engine/core/component.h"
#include "engine/core/frame_loop.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

template <class T = void> class Task;
template <class T = void> class TaskSource;

namespace detail {

struct TaskPromiseBase {
    std::coroutine_handle<> continuation;
    TaskPromiseBase* parent = nullptr;  // the task awaiting this one
    std::coroutine_handle<> self;
    std::exception_ptr error;
    bool inlineRun = false;  // being run from the awaiter: the awaiter continues, not final_suspend
    // Set on the root of a fire-and-forget chain.
    bool detached = false;
    bool hasOwner = false;
    Handle<Object> owner;
    std::string what;

    TaskPromiseBase* root() {
        TaskPromiseBase* p = this;
        while (p->parent) p = p->parent;
        return p;
    }
};

void registerDetached(TaskPromiseBase* p);
void unregisterDetached(TaskPromiseBase* p);
void reportDetachedFailure(const TaskPromiseBase& p);
// True when every owner bound along the chain from `p` up to its root still exists.
bool ownersAlive(TaskPromiseBase* p);
// Ends the chain of `p` without running any more of it (an owner is gone): a detached root is
// destroyed with every task it awaits.
void endChain(TaskPromiseBase* p);
// Resumes a suspended task chain from the main thread, unless its owner is gone (then the chain
// is destroyed instead).
void resumeChain(std::coroutine_handle<> h, TaskPromiseBase* awaiting);

struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
        TaskPromiseBase& p = h.promise();
        if (p.detached) {
            if (p.error) reportDetachedFailure(p);
            unregisterDetached(&p);
            h.destroy();
            return std::noop_coroutine();
        }
        if (p.inlineRun || !p.continuation) return std::noop_coroutine();
        // The awaiting task resumes only while its owners live; else its chain ends here, silently.
        if (p.parent && !ownersAlive(p.parent)) {
            endChain(p.parent);
            return std::noop_coroutine();
        }
        return p.continuation;
    }
    void await_resume() const noexcept {}
};

template <class T>
struct TaskPromise : TaskPromiseBase {
    std::optional<T> value;
    template <class U>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
    T take() { return std::move(*value); }
};

template <>
struct TaskPromise<void> : TaskPromiseBase {
    void return_void() noexcept {}
    void take() {}
};

template <class T>
struct ResultSlot {
    bool done = false;
    std::optional<T> value;
    std::exception_ptr error;
};
template <>
struct ResultSlot<void> {
    bool done = false;
    std::exception_ptr error;
};

}  // namespace detail

// An asynchronous operation with a result (or an error), written as a coroutine and awaited with
// co_await from another Task or a Routine. Lazy: it starts when awaited or started. It resumes on
// the main thread; a failure inside rethrows in the awaiter. Start and await tasks on the main
// thread only. As with routines, a coroutine lambda must capture nothing (pass parameters).
//
// Owners: a task is bound to an owner by startTask(owner, ...), Component::startTask, or by
// `co_await engine::ownedBy(*this);` inside it (a member task of another object). The owners along
// a chain are checked at every resume: after each wait, and when a task it awaits finishes. When
// one is gone the whole chain ends silently, as a routine does, and no line of it runs against the
// destroyed object.
//
//   engine::Task<Profile> load() {
//       Reply r = co_await http.post(...);        // suspends; resumes on the main thread
//       if (r.code != 200) throw std::runtime_error(r.message);
//       co_return Profile{r};
//   }
//   startTask(this, load(), "profile load");      // fire and forget, bound to this component
template <class T>
class [[nodiscard]] Task {
public:
    struct promise_type : detail::TaskPromise<T> {
        Task get_return_object() {
            auto h = std::coroutine_handle<promise_type>::from_promise(*this);
            this->self = h;
            return Task(h);
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        detail::FinalAwaiter final_suspend() noexcept { return {}; }
        void unhandled_exception() noexcept { this->error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (handle_) handle_.destroy();
    }

    bool valid() const { return static_cast<bool>(handle_); }
    bool isDone() const { return handle_ && handle_.done(); }

    // Awaiting: the child runs inline up to its first suspension; a child that is already done
    // does not suspend the awaiter (no stack growth on long chains of quick tasks).
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    template <class P>
    bool await_suspend(std::coroutine_handle<P> awaiting) {
        auto& p = handle_.promise();
        p.continuation = awaiting;
        if constexpr (std::is_base_of_v<detail::TaskPromiseBase, P>) p.parent = &awaiting.promise();
        p.inlineRun = true;
        handle_.resume();
        p.inlineRun = false;
        return !handle_.done();
    }
    T await_resume() {
        if (!handle_) throw std::logic_error("awaited an empty Task");
        auto& p = handle_.promise();
        if (p.error) std::rethrow_exception(p.error);
        return p.take();
    }

    // Gives up ownership of the coroutine (used to detach it).
    Handle release() { return std::exchange(handle_, {}); }

private:
    explicit Task(Handle h) : handle_(h) {}
    Handle handle_;
};

namespace detail {

template <class T>
void detach(Task<T> task, const Object* owner, std::string what) {
    auto h = task.release();
    if (!h) return;
    auto& p = h.promise();
    p.detached = true;
    p.what = std::move(what);
    if (owner) {
        p.hasOwner = true;
        p.owner = Handle<Object>(const_cast<Object*>(owner));
    }
    registerDetached(&p);
    CallbackScope scope;
    h.resume();  // a task that completes at once destroys itself in final_suspend
}

template <class T>
Task<void> forwardInto(std::shared_ptr<ResultSlot<T>> slot, Task<T> task) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
        } else {
            T v = co_await std::move(task);
            slot->value.emplace(std::move(v));
        }
    } catch (...) {
        slot->error = std::current_exception();
    }
    slot->done = true;
}

template <class T>
struct SourceState {
    struct Waiter {
        std::coroutine_handle<> handle;
        TaskPromiseBase* promise = nullptr;
        bool linked = false;
    };
    std::mutex mutex;
    bool done = false;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    std::exception_ptr error;
    std::vector<Waiter*> waiters;
};

void postToMainThread(std::function<void()> action);

template <class T>
void wakeWaiters(const std::shared_ptr<SourceState<T>>& s) {
    for (;;) {
        typename SourceState<T>::Waiter* w = nullptr;
        {
            std::lock_guard lock(s->mutex);
            if (s->waiters.empty()) return;
            w = s->waiters.front();
            s->waiters.erase(s->waiters.begin());
            w->linked = false;
        }
        resumeChain(w->handle, w->promise);
    }
}

template <class T>
struct SourceAwaiter {
    std::shared_ptr<SourceState<T>> state;
    typename SourceState<T>::Waiter node;

    explicit SourceAwaiter(std::shared_ptr<SourceState<T>> s) : state(std::move(s)) {}
    SourceAwaiter(const SourceAwaiter&) = delete;
    ~SourceAwaiter() {
        std::lock_guard lock(state->mutex);
        if (node.linked) {
            auto& w = state->waiters;
            for (auto it = w.begin(); it != w.end(); ++it)
                if (*it == &node) {
                    w.erase(it);
                    break;
                }
        }
    }
    bool await_ready() {
        std::lock_guard lock(state->mutex);
        return state->done;
    }
    template <class P>
    bool await_suspend(std::coroutine_handle<P> h) {
        std::lock_guard lock(state->mutex);
        if (state->done) return false;
        node.handle = h;
        if constexpr (std::is_base_of_v<TaskPromiseBase, P>) node.promise = &h.promise();
        node.linked = true;
        state->waiters.push_back(&node);
        return true;
    }
    T await_resume() {
        std::lock_guard lock(state->mutex);
        if (state->error) std::rethrow_exception(state->error);
        if constexpr (!std::is_void_v<T>) {
            if constexpr (std::is_copy_constructible_v<T>)
                return *state->value;
            else
                return std::move(*state->value);
        }
    }
};

template <class T>
Task<T> awaitSource(std::shared_ptr<SourceState<T>> state) {
    SourceAwaiter<T> awaiter(std::move(state));
    if constexpr (std::is_void_v<T>) {
        co_await awaiter;
    } else {
        T v = co_await awaiter;
        co_return v;
    }
}

}  // namespace detail

// The producer side of a Task: resolve or reject it from any thread; the awaiting task resumes on
// the main thread (through MainThreadQueue). When every copy is gone without a result, the task
// fails with "operation abandoned", so no awaiter hangs forever.
template <class T>
class TaskSource {
    using State = detail::SourceState<T>;
    struct Token {
        std::shared_ptr<State> state;
        ~Token() {
            finish(state, [](State& st) {
                st.error = std::make_exception_ptr(std::runtime_error("operation abandoned"));
            });
        }
    };

public:
    TaskSource() : token_(std::make_shared<Token>()) { token_->state = std::make_shared<State>(); }

    // Each call makes a Task that completes with the result.
    Task<T> task() const { return detail::awaitSource<T>(token_->state); }
    bool isDone() const {
        std::lock_guard lock(token_->state->mutex);
        return token_->state->done;
    }

    // The first result wins; later ones are ignored.
    template <class U = T>
        requires(!std::is_void_v<U>)
    void resolve(U value) const {
        finish(token_->state, [&value](State& st) { st.value.emplace(std::move(value)); });
    }
    template <class U = T>
        requires std::is_void_v<U>
    void resolve() const {
        finish(token_->state, [](State&) {});
    }
    void reject(std::exception_ptr error) const {
        finish(token_->state, [&error](State& st) { st.error = std::move(error); });
    }
    void fail(const std::string& message) const { reject(std::make_exception_ptr(std::runtime_error(message))); }

private:
    template <class Fill>
    static void finish(const std::shared_ptr<State>& s, Fill&& fill) {
        if (!s) return;
        {
            std::lock_guard lock(s->mutex);
            if (s->done) return;
            s->done = true;
            fill(*s);
        }
        detail::postToMainThread([s] { detail::wakeWaiters<T>(s); });
    }

    std::shared_ptr<Token> token_;
};

// A Task over a callback-style operation: `start` runs at once with the source to complete.
//   Task<Reply> send(Request r) {
//       return engine::fromCallback<Reply>([&](engine::TaskSource<Reply> done) {
//           transport.send(r, [done](Reply reply) { done.resolve(std::move(reply)); });
//       });
//   }
template <class T>
Task<T> fromCallback(const std::function<void(TaskSource<T>)>& start) {
    TaskSource<T> source;
    Task<T> task = source.task();
    try {
        start(source);
    } catch (...) {
        source.reject(std::current_exception());
    }
    return task;
}

// Binds the task that awaits it to `owner` (see "Owners" above); it does not suspend.
struct OwnedBy {
    Handle<Object> owner;
    bool await_ready() const noexcept { return false; }
    template <class P>
    bool await_suspend(std::coroutine_handle<P> h) noexcept {
        static_assert(std::is_base_of_v<detail::TaskPromiseBase, P>, "ownedBy() is for tasks; a routine has its owner");
        h.promise().hasOwner = true;
        h.promise().owner = owner;
        return false;
    }
    void await_resume() const noexcept {}
};
inline OwnedBy ownedBy(const Object& owner) { return {Handle<Object>(const_cast<Object*>(&owner))}; }

// Fire-and-forget: runs the task; a failure ends in one error log line naming `what`.
template <class T>
void startTask(Task<T> task, std::string what = {}) {
    detail::detach(std::move(task), nullptr, std::move(what));
}
// Same, bound to an owner: if the owner is destroyed when the task would resume, the task is
// ended silently instead (no continuation runs against a destroyed screen).
template <class T>
void startTask(const Object* owner, Task<T> task, std::string what = {}) {
    detail::detach(std::move(task), owner, std::move(what));
}

template <class T>
void Component::startTask(Task<T> task, std::string what) {
    engine::startTask(this, std::move(task), what.empty() ? typeName() : std::move(what));
}

// Completes after `seconds` of game time (or unscaled time).
Task<void> delay(float seconds, TimeMode mode = TimeMode::Scaled);
// Completes in the next frame.
Task<void> nextFrameTask();
// Completes when the operation does; fails when it failed.
Task<void> toTask(const AsyncOperation& op);

// Fire-and-forget tasks still suspended (leak checks in tests).
std::size_t detachedTaskCount();

// ---- routines awaiting tasks ---------------------------------------------------------------------

template <class T>
struct Routine::TaskAwaiter {
    std::shared_ptr<detail::ResultSlot<T>> slot;
    bool await_ready() const noexcept { return slot->done; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    T await_resume() {
        if (slot->error) std::rethrow_exception(slot->error);
        if constexpr (!std::is_void_v<T>) return std::move(*slot->value);
    }
};

namespace detail {
Component* routineOwner(const Routine::promise_type& p);
void routineWaitFor(Routine::promise_type& p, std::function<bool()> condition);
}  // namespace detail

template <class T>
Routine::TaskAwaiter<T> Routine::promise_type::await_transform(Task<T>&& task) {
    auto slot = std::make_shared<detail::ResultSlot<T>>();
    detail::detach(detail::forwardInto<T>(slot, std::move(task)), detail::routineOwner(*this), "routine task");
    if (!slot->done) detail::routineWaitFor(*this, [slot] { return slot->done; });
    return TaskAwaiter<T>{slot};
}

}  // namespace engine
