#include "slot/toolkit/tween_seq.h"

#include <algorithm>
#include <utility>

#include "engine/core/time.h"
#include "slot/toolkit/simple_tween.h"

namespace Spinwell {

// ---- TweenSeq -----------------------------------------------------------------------------------

// The steps as they were when a start prepared the chain. Each start (and Clear) opens a new run;
// continuations of an older run do nothing, so a restarted sequence never runs two chains at once.
struct TweenSeq::Chain {
    std::vector<TweenStep> links;
    std::uint64_t run = 0;
    bool cycle = false;
};

struct TweenSeq::State {
    std::vector<std::pair<StepId, TweenStep>> seqL;
    std::shared_ptr<const Chain> callBackL;
    std::function<void()> complCallBack;
    bool breakSeq = false;
    bool isComplete = false;
    std::uint64_t run = 0;
    StepId nextStepId = 1;
    int passFrame = 0;  // frame in which the current pass began

    bool live(const Chain& chain) const { return !breakSeq && run == chain.run; }
};

TweenSeq::TweenSeq() : s_(std::make_shared<State>()) {}

TweenSeq::StepId TweenSeq::Add(TweenStep step) {
    const StepId id = s_->nextStepId++;
    s_->seqL.emplace_back(id, std::move(step));
    return id;
}

void TweenSeq::Remove(StepId step) {
    auto& steps = s_->seqL;
    auto it = std::find_if(steps.begin(), steps.end(), [step](const auto& p) { return p.first == step; });
    if (it != steps.end()) steps.erase(it);
}

void TweenSeq::Clear() {
    s_->seqL.clear();
    s_->callBackL.reset();
    ++s_->run;
}

void TweenSeq::OnComplete(std::function<void()> action) {
    s_->complCallBack = std::move(action);
}

bool TweenSeq::IsComplete() const {
    return s_->isComplete;
}

std::size_t TweenSeq::StepCount() const {
    return s_->seqL.size();
}

std::shared_ptr<const TweenSeq::Chain> TweenSeq::buildChain(State& s) {
    auto chain = std::make_shared<Chain>();
    chain->links.reserve(s.seqL.size());
    for (const auto& [id, step] : s.seqL) chain->links.push_back(step);
    chain->run = s.run;
    return chain;
}

// Parameters by value: a step may Clear or Break the sequence, which drops the chain it runs from.
void TweenSeq::runLink(std::shared_ptr<State> s, std::shared_ptr<const Chain> chain, std::size_t k) {
    if (!s->live(*chain)) return;
    if (k == 0) s->passFrame = engine::Time::frameCount();
    // A step that calls its continuation twice still moves the chain on once.
    TweenContinuation next = [s, chain, k, called = std::make_shared<bool>(false)]() {
        if (*called) return;
        *called = true;
        if (!s->live(*chain)) return;
        if (k + 1 < chain->links.size()) {
            runLink(s, chain, k + 1);
        } else {
            passDone(s, chain);
        }
    };
    chain->links[k](std::move(next));
}

void TweenSeq::passDone(std::shared_ptr<State> s, std::shared_ptr<const Chain> chain) {
    if (!chain->cycle) {
        s->isComplete = true;
    } else if (engine::Time::frameCount() == s->passFrame) {
        // Every step of this pass finished within the frame it began in: looping at once would never
        // return. The next pass starts on the next frame, and only while someone still holds the sequence.
        std::weak_ptr<State> weak = s;
        SimpleTween::NextFrame([weak, chain] {
            if (auto st = weak.lock()) runLink(st, chain, 0);
        });
    } else {
        runLink(s, chain, 0);
    }
    if (!s->live(*chain)) return;
    // A copy: the action may replace itself through OnComplete.
    if (std::function<void()> done = s->complCallBack) done();
}

void TweenSeq::Start() {
    s_->breakSeq = false;
    s_->isComplete = false;
    ++s_->run;
    if (s_->seqL.empty()) {
        s_->callBackL.reset();
        s_->isComplete = true;
        if (std::function<void()> done = s_->complCallBack) done();
        return;
    }
    auto chain = buildChain(*s_);
    s_->callBackL = chain;
    runLink(s_, chain, 0);
}

void TweenSeq::StartCycle() {
    if (s_->seqL.empty()) return;
    ++s_->run;
    auto chain = std::const_pointer_cast<Chain>(buildChain(*s_));
    chain->cycle = true;
    s_->callBackL = chain;
    runLink(s_, chain, 0);
}

void TweenSeq::Break() {
    s_->breakSeq = true;
    s_->callBackL.reset();
    s_->seqL.clear();
    s_->isComplete = true;
}

// ---- ParallelTween ------------------------------------------------------------------------------

struct ParallelTween::State {
    std::vector<TweenStep> seqL;
    std::int32_t count = 0;
    std::int32_t ended = 0;
};

ParallelTween::ParallelTween() : s_(std::make_shared<State>()) {}

void ParallelTween::Add(TweenStep step) {
    s_->seqL.push_back(std::move(step));
    ++s_->count;
}

void ParallelTween::Start(std::function<void()> completion) {
    if (s_->seqL.empty()) {
        if (completion) completion();
        return;
    }
    auto s = s_;
    auto done = std::make_shared<std::function<void()>>(std::move(completion));
    // A copy of the list: a step may add to the group while it runs.
    const std::vector<TweenStep> steps = s->seqL;
    for (const TweenStep& step : steps) {
        // Each step counts once, however often it calls its continuation.
        step([s, done, called = std::make_shared<bool>(false)]() {
            if (*called) return;
            *called = true;
            ++s->ended;
            if (s->ended == s->count && *done) (*done)();
        });
    }
}

// ---- TweenSeqGruop ------------------------------------------------------------------------------

struct TweenSeqGruop::State {
    std::vector<TweenSeq> tSqL;
    // Boxed so that the last sequence can reach it without holding the group (no ownership cycle).
    std::shared_ptr<std::function<void()>> complCallBack = std::make_shared<std::function<void()>>();
};

TweenSeqGruop::TweenSeqGruop() : s_(std::make_shared<State>()) {}

void TweenSeqGruop::Add(const TweenSeq& seq) {
    s_->tSqL.push_back(seq);
}

void TweenSeqGruop::OnComplete(std::function<void()> action) {
    *s_->complCallBack = std::move(action);
}

void TweenSeqGruop::Start() {
    auto& seqs = s_->tSqL;
    if (seqs.empty()) return;
    for (std::size_t k = 0; k + 1 < seqs.size(); ++k) {
        seqs[k].OnComplete([next = seqs[k + 1]]() mutable { next.Start(); });
    }
    seqs.back().OnComplete([box = s_->complCallBack]() {
        if (std::function<void()> done = *box) done();
    });
    TweenSeq first = seqs.front();
    first.Start();
}

}  // namespace Spinwell
