#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/core/async_operation.h"

namespace engine {

class Component;
template <class T> class Task;
namespace detail {
struct RoutineState;
}

// Waits a routine can co_await. Game-time waits follow Time::timeScale; real-time ones do not.
struct NextFrame {};
struct WaitSeconds {
    float seconds;
};
struct WaitRealtime {
    float seconds;
};
struct EndOfFrame {};
struct WaitUntil {
    std::function<bool()> condition;
};
struct WaitWhile {
    std::function<bool()> condition;
};

inline NextFrame nextFrame() { return {}; }
inline WaitSeconds waitSeconds(float seconds) { return {seconds}; }
inline WaitRealtime waitRealtime(float seconds) { return {seconds}; }
inline EndOfFrame endOfFrame() { return {}; }
// Checked once per frame in the routine phase.
inline WaitUntil waitUntil(std::function<bool()> condition) { return {std::move(condition)}; }
inline WaitWhile waitWhile(std::function<bool()> condition) { return {std::move(condition)}; }

class RoutineHandle;

// Return type of a routine: a coroutine started with Component::startRoutine(). Write routines as
// member functions of the component that runs them (the routine ends before the component goes,
// so `this` stays valid). A coroutine lambda must capture nothing: its captures die with the
// lambda object, before the routine resumes; pass what it needs as parameters (by value).
//
//   engine::Routine Fill() {
//       while (progress < 1) { progress += 0.1f; co_await engine::nextFrame(); }
//       co_await engine::waitSeconds(2);
//       co_await Blink();                  // a nested routine: waits until it ends
//       co_await std::move(someTask);      // a Task<T>: its value, or its error rethrown here
//   }
//
// Failures: a routine that throws ends with one error log line. A nested routine's failure ends
// the nested routine only: the routine awaiting it carries on as when it ends normally (a routine
// has no result to carry an error back; a Task does, so a Task's failure is rethrown in its
// awaiter instead). Check state the child was to set up, or await a Task, when it matters.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct WaitAwaiter {
        bool ready = false;
        bool await_ready() const noexcept { return ready; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept {}
    };

    struct ChildAwaiter {
        detail::RoutineState* parent;
        std::shared_ptr<detail::RoutineState> child;
        bool await_ready() const noexcept { return !child; }
        bool await_suspend(std::coroutine_handle<>);
        void await_resume() const noexcept {}
    };

    template <class T>
    struct TaskAwaiter;

    struct promise_type {
        detail::RoutineState* state = nullptr;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception();

        WaitAwaiter await_transform(NextFrame);
        WaitAwaiter await_transform(WaitSeconds w);
        WaitAwaiter await_transform(WaitRealtime w);
        WaitAwaiter await_transform(EndOfFrame);
        WaitAwaiter await_transform(WaitUntil w);
        WaitAwaiter await_transform(WaitWhile w);
        WaitAwaiter await_transform(AsyncOperation op);
        WaitAwaiter await_transform(RoutineHandle other);
        ChildAwaiter await_transform(Routine&& nested);
        template <class T>
        TaskAwaiter<T> await_transform(Task<T>&& task);  // defined in task.h
        template <class U>
        WaitAwaiter await_transform(U&&) {
            static_assert(!std::is_same_v<U, U>,
                          "a routine can co_await nextFrame(), waitSeconds(), waitRealtime(), endOfFrame(), "
                          "waitUntil(), waitWhile(), an AsyncOperation, a RoutineHandle, a Routine or a Task "
                          "(pass a Task with std::move)");
            return {};
        }
    };

    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

private:
    friend class Component;
    friend struct detail::RoutineState;
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// Names one started routine, to stop it or wait for it. Empty when the start was refused.
class RoutineHandle {
public:
    RoutineHandle() = default;
    // Started and neither finished nor stopped.
    bool running() const;
    explicit operator bool() const { return running(); }
    void stop() const;

private:
    friend class Component;
    friend struct Routine::promise_type;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineState> s) : state_(std::move(s)) {}
    std::weak_ptr<detail::RoutineState> state_;
};

// Routines currently running (benchmarks, leak checks).
std::size_t runningRoutineCount();

}  // namespace engine
