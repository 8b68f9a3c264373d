#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

// Progress of work that spans frames (a scene load, a request): a shared, copyable handle.
// Routines and tasks can co_await it. Main thread only; other threads complete it through
// MainThreadQueue.
class AsyncOperation {
public:
    AsyncOperation();

    bool isDone() const;
    // 0..1. A scene load whose activation is held stops at 0.9.
    float progress() const;
    bool failed() const;
    const std::string& error() const;

    // Scene loads only: false holds the new scene back at 0.9 until it is set again.
    bool allowSceneActivation() const;
    void setAllowSceneActivation(bool allow) const;

    // Runs when the operation completes (at once when it already has).
    void onCompleted(std::function<void()> callback) const;
    void onCompleted(std::function<void(const AsyncOperation&)> callback) const;

    // Producer side.
    void setProgress(float progress) const;
    void complete() const;
    void fail(std::string error) const;

    bool operator==(const AsyncOperation& o) const { return state_ == o.state_; }

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace engine
