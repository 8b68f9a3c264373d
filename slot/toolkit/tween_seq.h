#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Spinwell {

// A step of a sequence: an action handed a continuation, which it calls once when it has finished
// (usually from a tween's completion).
using TweenContinuation = std::function<void()>;
using TweenStep = std::function<void(TweenContinuation)>;

// Runs steps one after another. Copies share one sequence. A continuation that a step holds keeps the
// sequence alive until it is called, so a started sequence runs to its end even if nobody else holds it.
class TweenSeq {
public:
    using StepId = std::uint64_t;

    TweenSeq();

    // Appends a step; the returned id names it for Remove.
    StepId Add(TweenStep step);
    // Removes that step if it is still there; a chain already started keeps it.
    void Remove(StepId step);
    // Empties the steps and the prepared chain; a chain in flight stops at its next continuation.
    void Clear();

    void OnComplete(std::function<void()> action);

    // Runs the steps once; the completion action runs after the last step (at once with no steps).
    void Start();
    // Runs the steps in an endless loop, the completion action after each pass, until Break. A pass
    // that finishes in the frame it began starts the next pass on the next frame.
    void StartCycle();
    // Stops for good: pending continuations do nothing, the steps are dropped. Tweens already started by
    // a step keep running; cancel them next to the Break.
    void Break();

    bool IsComplete() const;
    std::size_t StepCount() const;

private:
    struct State;
    struct Chain;
    static void runLink(std::shared_ptr<State> s, std::shared_ptr<const Chain> chain, std::size_t k);
    static void passDone(std::shared_ptr<State> s, std::shared_ptr<const Chain> chain);
    static std::shared_ptr<const Chain> buildChain(State& s);

    std::shared_ptr<State> s_;
};

// Runs steps together and calls the completion action once all have called their continuation.
// Copies share one group. A group is started once.
class ParallelTween {
public:
    ParallelTween();
    void Add(TweenStep step);
    void Start(std::function<void()> completion);

private:
    struct State;
    std::shared_ptr<State> s_;
};

// Runs whole sequences one after another, then its own completion action. It replaces the completion
// actions of the sequences it holds.
class TweenSeqGruop {
public:
    TweenSeqGruop();
    void Add(const TweenSeq& seq);
    void OnComplete(std::function<void()> action);
    void Start();

private:
    struct State;
    std::shared_ptr<State> s_;
};

}  // namespace Spinwell
