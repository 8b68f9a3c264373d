/*
 * Checks the order in which step chains, parallel groups and groups of sequences start, advance
 * and complete. A step is a function that receives a continuation and calls it when it has
 * finished; that call starts the next step or counts towards a group's completion. ManualSteps
 * parks continuations so that a test can end steps by hand, while other tests hand them to tweens
 * that end as frames pass. Continuations act synchronously, so the log can be checked right after
 * Start() or finish(); a cycle of instant steps is the case that waits for a frame.
 */
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "slot/toolkit/tween_seq.h"
#include "tests/slot/toolkit/tween_fixture.h"

namespace tweentest {
namespace {

using Spinwell::ParallelTween;
using Spinwell::TweenContinuation;
using Spinwell::TweenSeq;
using Spinwell::TweenSeqGruop;
using Spinwell::TweenStep;
using ::testing::ElementsAre;

// Steps whose continuations the test calls by hand, to control exactly when each step ends.
struct ManualSteps {
    // Step names in the order in which the steps started, not ended.
    std::vector<std::string> log;
    // Continuations of started steps, oldest first. An entry stays until finish() takes it out,
    // even if its sequence has been broken in the meantime.
    std::vector<std::pair<std::string, TweenContinuation>> pending;

    TweenStep step(std::string name) {
        // The step keeps a pointer to this object, so the ManualSteps must outlive any run that
        // can still start its steps.
        return [this, name](TweenContinuation next) {
            log.push_back(name);
            pending.emplace_back(name, std::move(next));
        };
    }
    TweenStep instant(std::string name) {
        return [this, name](TweenContinuation next) {
            log.push_back(name);
            // Ends the step while it is still on the call stack.
            next();
        };
    }
    // One step per name, in order, added to a sequence or a parallel group.
    template <class Target>
    void addTo(Target& target, std::initializer_list<const char*> names) {
        for (const char* name : names) target.Add(step(name));
    }
    // Ends the oldest pending step of that name.
    void finish(const std::string& name) {
        for (auto it = pending.begin(); it != pending.end(); ++it) {
            if (it->first != name) continue;
            // Move out and erase before the call: next() can start another step, whose
            // emplace_back into pending would invalidate the iterator.
            TweenContinuation next = std::move(it->second);
            pending.erase(it);
            next();
            return;
        }
        // Records a failure without ending the test, so the checks after it still run.
        ADD_FAILURE() << "no pending step " << name;
    }
};

using TweenSeqTest = TweenTest;

TEST_F(TweenSeqTest, StepsRunOneAfterAnother) {
    ManualSteps m;
    TweenSeq seq;
    int done = 0;
    m.addTo(seq, {"A", "B", "C"});
    seq.OnComplete([&] { ++done; });
    seq.Start();
    EXPECT_THAT(m.log, ElementsAre("A"));
    EXPECT_FALSE(seq.IsComplete());
    // finish() runs A's continuation, which starts B before it returns.
    m.finish("A");
    EXPECT_THAT(m.log, ElementsAre("A", "B"));
    m.finish("B");
    EXPECT_FALSE(seq.IsComplete());
    m.finish("C");
    EXPECT_TRUE(seq.IsComplete());
    EXPECT_EQ(done, 1);
}

TEST_F(TweenSeqTest, AContinuationCalledTwiceActsOnce) {
    ManualSteps m;
    TweenSeq seq;
    int done = 0;
    // The second call must be ignored, or it would advance the chain once more.
    seq.Add([&](TweenContinuation next) {
        m.log.push_back("A");
        next();
        next();
    });
    m.addTo(seq, {"B"});
    seq.OnComplete([&] { ++done; });
    seq.Start();
    EXPECT_THAT(m.log, ElementsAre("A", "B"));
    // Called in place rather than through finish(), which would remove the entry and leave nothing
    // to call a second time.
    m.pending.back().second();
    m.pending.back().second();
    EXPECT_EQ(done, 1);

    // In a parallel group a step that calls twice still counts as one of them.
    ParallelTween group;
    int groupDone = 0;
    group.Add([](TweenContinuation next) {
        next();
        next();
    });
    group.Add(m.step("slow"));
    // If the double call counted as two, this group of two would complete here with "slow" still
    // pending.
    group.Start([&] { ++groupDone; });
    EXPECT_EQ(groupDone, 0);
    m.finish("slow");
    EXPECT_EQ(groupDone, 1);
}

TEST_F(TweenSeqTest, StepsBackedByTweensAdvanceFrameByFrame) {
    TweenSeq seq;
    std::vector<std::string> log;
    const SceneObject owner = object();
    auto tweenStep = [&](std::string name, float time) {
        // The name and time are copied because they are parameters of the outer lambda and gone by
        // the time the step runs; log and owner are locals of the test and can be held by
        // reference.
        return [&, name, time](TweenContinuation next) {
            log.push_back(name);
            SimpleTween::Value(owner, 0.0f, 1.0f, time).AddCompleteCallBack(std::move(next));
        };
    };
    seq.Add(tweenStep("fade out", 0.5f));
    seq.Add(tweenStep("fade in", 0.25f));
    seq.Add([&](TweenContinuation next) {
        log.push_back("last");
        next();
    });
    seq.Start();
    // "fade out" ends in the second frame, at 0.5 s, and its completion callback starts "fade in"
    // during that same frame.
    frames(2, 0.25f);
    EXPECT_THAT(log, ElementsAre("fade out", "fade in"));
    // "fade in" ends at 0.75 s, and the instant last step follows in the same frame and completes
    // the sequence.
    frame(0.25f);
    EXPECT_THAT(log, ElementsAre("fade out", "fade in", "last"));
    EXPECT_TRUE(seq.IsComplete());
}

TEST_F(TweenSeqTest, EmptySequenceCompletesAtOnce) {
    TweenSeq seq;
    int done = 0;
    seq.OnComplete([&] { ++done; });
    // With no step to wait for, Start() itself runs the completion.
    seq.Start();
    EXPECT_TRUE(seq.IsComplete());
    EXPECT_EQ(done, 1);
}

TEST_F(TweenSeqTest, BreakWhileAStepRunsStopsForGood) {
    ManualSteps m;
    TweenSeq seq;
    int done = 0;
    m.addTo(seq, {"A", "B", "C"});
    seq.OnComplete([&] { ++done; });
    seq.Start();
    m.finish("A");
    // Break marks the sequence complete and empties it without calling the completion. B has
    // already started, but its continuation no longer has any effect.
    seq.Break();
    EXPECT_TRUE(seq.IsComplete());
    EXPECT_EQ(seq.StepCount(), 0u);
    m.finish("B");
    EXPECT_THAT(m.log, ElementsAre("A", "B"));
    EXPECT_EQ(done, 0);
    // Broken: a cycle does nothing; a start completes at once.
    seq.StartCycle();
    EXPECT_EQ(done, 0);
    // The completion callback survives Break, and with no steps left this is the empty case again.
    seq.Start();
    EXPECT_EQ(done, 1);
}

TEST_F(TweenSeqTest, CycleRepeatsThePassesAndReportsEachOne) {
    ManualSteps m;
    TweenSeq seq;
    int passes = 0;
    m.addTo(seq, {"A", "B"});
    seq.OnComplete([&] {
        ++passes;
        m.log.push_back("pass");
    });
    seq.StartCycle();
    for (int i = 0; i < 3; ++i) {
        frame(0.1f);  // a pass that takes frames restarts at once when it ends
        m.finish("A");
        frame(0.1f);
        m.finish("B");
    }
    // The next pass starts before the completion is called: ending B logs "A" and only then
    // "pass".
    EXPECT_THAT(m.log, ElementsAre("A", "B", "A", "pass", "B", "A", "pass", "B", "A", "pass"));
    EXPECT_EQ(passes, 3);
    EXPECT_FALSE(seq.IsComplete());
    seq.Break();
    // A of the fourth pass was already running; ending it after Break neither starts B nor reports
    // a pass.
    m.finish("A");
    EXPECT_EQ(passes, 3);
    EXPECT_TRUE(seq.IsComplete());
}

TEST_F(TweenSeqTest, CycleOfInstantStepsRunsOnePassPerFrame) {
    ManualSteps m;
    TweenSeq seq;
    int passes = 0;
    seq.Add(m.instant("A"));
    seq.Add(m.instant("B"));
    seq.OnComplete([&] { ++passes; });
    seq.StartCycle();  // returns: the next pass waits for the next frame
    EXPECT_THAT(m.log, ElementsAre("A", "B"));
    EXPECT_EQ(passes, 1);
    // One pass ran inside StartCycle and each frame adds one: 1 + 3 = 4 passes of two log entries,
    // 8 in total.
    frames(3, 0.1f);
    EXPECT_EQ(passes, 4);
    EXPECT_EQ(m.log.size(), 8u);
    seq.Break();
    frames(3, 0.1f);
    EXPECT_EQ(passes, 4);
}

TEST_F(TweenSeqTest, CycleOfZeroTimeTweensDoesNotSpinWithinAFrame) {
    // Zero-length tweens that reuse free slots later in the pool could end within the frame they start.
    TweenSeq seq;
    const SceneObject owner = object();
    for (int i = 0; i < 8; ++i) SimpleTween::Value(owner, 0.0f, 1.0f, 0.0f);
    frame(0.1f);  // eight free slots
    int passes = 0;
    seq.Add([&](TweenContinuation next) { SimpleTween::Value(owner, 0.0f, 1.0f, 0.0f).AddCompleteCallBack(next); });
    seq.Add([&](TweenContinuation next) { SimpleTween::Value(owner, 0.0f, 1.0f, 0.0f).AddCompleteCallBack(next); });
    seq.OnComplete([&] { ++passes; });
    seq.StartCycle();
    for (int f = 0; f < 20; ++f) frame(0.1f);
    // Bounds instead of an exact count, since the slot a tween lands in can decide whether it ends
    // in the frame it starts. The upper bound is one pass per frame over 20 frames.
    EXPECT_GT(passes, 0);
    EXPECT_LE(passes, 20);
    seq.Break();
}

TEST_F(TweenSeqTest, DroppedInstantCycleStops) {
    int passes = 0;
    {
        TweenSeq seq;
        seq.Add([](TweenContinuation next) { next(); });
        seq.OnComplete([&] { ++passes; });
        // The first pass runs here and the second waits for a frame. Destroying the sequence must
        // drop that waiting pass, or the cycle would go on with no holder left to break it.
        seq.StartCycle();
    }
    frames(3, 0.1f);
    EXPECT_EQ(passes, 1);
}

TEST_F(TweenSeqTest, StartedSequenceRunsOnWithoutItsHolder) {
    ManualSteps m;
    int done = 0;
    {
        TweenSeq seq;
        m.addTo(seq, {"A", "B"});
        seq.OnComplete([&] { ++done; });
        // A is pending when the holder goes, and its continuation still has to reach B and the
        // completion. ManualSteps and the counter live outside the block because the run uses them
        // after it.
        seq.Start();
    }
    m.finish("A");
    m.finish("B");
    EXPECT_EQ(done, 1);
}

TEST_F(TweenSeqTest, RestartIgnoresContinuationsOfTheEarlierRun) {
    ManualSteps m;
    TweenSeq seq;
    int done = 0;
    m.addTo(seq, {"A", "B"});
    seq.OnComplete([&] { ++done; });
    seq.Start();
    seq.Break();
    // Break dropped A and B, so the new run consists of C alone while A's old continuation is
    // still pending.
    seq.Add(m.step("C"));
    seq.Start();
    m.finish("A");  // from the broken run: must not start B
    EXPECT_THAT(m.log, ElementsAre("A", "C"));
    m.finish("C");
    EXPECT_EQ(done, 1);
}

TEST_F(TweenSeqTest, ChainIsTheStepsAtStartTime) {
    ManualSteps m;
    TweenSeq seq;
    seq.Add(m.step("A"));
    const auto b = seq.Add(m.step("B"));
    seq.Start();
    // The running chain was fixed at Start, so Remove and Add change only what the next Start
    // runs: B still follows A now, and the second run goes from A to "late".
    seq.Remove(b);
    seq.Add(m.step("late"));
    m.finish("A");
    EXPECT_THAT(m.log, ElementsAre("A", "B"));
    m.finish("B");
    EXPECT_TRUE(seq.IsComplete());
    seq.Start();
    EXPECT_THAT(m.log, ElementsAre("A", "B", "A"));
    m.finish("A");
    EXPECT_THAT(m.log, ElementsAre("A", "B", "A", "late"));
}

TEST_F(TweenSeqTest, ClearStopsTheChainInFlight) {
    ManualSteps m;
    TweenSeq seq;
    m.addTo(seq, {"A", "B"});
    seq.Start();
    // Unlike Remove, Clear also ends the run in progress, so A's continuation does not start B.
    seq.Clear();
    EXPECT_EQ(seq.StepCount(), 0u);
    m.finish("A");
    EXPECT_THAT(m.log, ElementsAre("A"));
}

TEST_F(TweenSeqTest, StepMayBreakItsOwnSequence) {
    TweenSeq seq;
    int done = 0;
    std::vector<std::string> log;
    seq.Add([&](TweenContinuation next) {
        log.push_back("A");
        // Breaks the sequence from inside its own Start(), with the step still executing. The
        // next() that follows must be ignored: no B and no completion.
        seq.Break();
        next();
    });
    seq.Add([&](TweenContinuation) { log.push_back("B"); });
    seq.OnComplete([&] { ++done; });
    seq.Start();
    EXPECT_THAT(log, ElementsAre("A"));
    EXPECT_EQ(done, 0);
}

TEST_F(TweenSeqTest, CompletionMayStartTheSequenceAgain) {
    ManualSteps m;
    TweenSeq seq;
    int done = 0;
    seq.Add(m.step("A"));
    seq.OnComplete([&] {
        // The restart happens inside the completion, so the old run must already be over at this
        // point. Completions 1 and 2 restart the sequence and the third does not, which leaves one
        // pending A for each finish below.
        if (++done < 3) seq.Start();
    });
    seq.Start();
    m.finish("A");
    m.finish("A");
    m.finish("A");
    EXPECT_EQ(done, 3);
    EXPECT_THAT(m.log, ElementsAre("A", "A", "A"));
    EXPECT_TRUE(seq.IsComplete());
}

// ---- ParallelTween ------------------------------------------------------------------------------

TEST_F(TweenSeqTest, ParallelCompletesOnceAfterTheLastContinuationInAnyOrder) {
    // Each of the three names comes last in one of the orders, so completion cannot hinge on one
    // particular step.
    const std::vector<std::vector<std::string>> orders = {{"A", "B", "C"}, {"C", "A", "B"}, {"B", "C", "A"}};
    for (const auto& order : orders) {
        ManualSteps m;
        ParallelTween par;
        int done = 0;
        m.addTo(par, {"A", "B", "C"});
        par.Start([&] { ++done; });
        EXPECT_THAT(m.log, ElementsAre("A", "B", "C"));  // all started together
        m.finish(order[0]);
        m.finish(order[1]);
        EXPECT_EQ(done, 0);
        m.finish(order[2]);
        EXPECT_EQ(done, 1);
    }
}

TEST_F(TweenSeqTest, EmptyParallelCompletesAtOnce) {
    ParallelTween par;
    int done = 0;
    par.Start([&] { ++done; });
    EXPECT_EQ(done, 1);
    ParallelTween quiet;
    quiet.Start(nullptr);  // no completion: fine
}

TEST_F(TweenSeqTest, ParallelOfInstantStepsAndTweens) {
    ParallelTween par;
    int done = 0;
    const SceneObject owner = object();
    par.Add([](TweenContinuation next) { next(); });
    par.Add([&](TweenContinuation next) { SimpleTween::Value(owner, 0.0f, 1.0f, 0.5f).AddCompleteCallBack(next); });
    par.Add([&](TweenContinuation next) { SimpleTween::Value(owner, 0.0f, 1.0f, 0.25f).AddCompleteCallBack(next); });
    // The instant step ends during Start, and that must not complete the group early. The 0.25 s
    // tween ends in the first frame and the 0.5 s one in the second.
    par.Start([&] { ++done; });
    frame(0.25f);
    EXPECT_EQ(done, 0);
    frame(0.25f);
    EXPECT_EQ(done, 1);
}

// ---- TweenSeqGruop ------------------------------------------------------------------------------

TEST_F(TweenSeqTest, GroupRunsSequencesInTurnAndReplacesTheirCompletions) {
    ManualSteps m;
    TweenSeq first;
    TweenSeq second;
    int ownCompletions = 0;
    int groupDone = 0;
    m.addTo(first, {"1a", "1b"});
    second.Add(m.step("2a"));
    // Set before the sequences join the group, to show that these callbacks are replaced:
    // ownCompletions stays 0 to the end.
    first.OnComplete([&] { ++ownCompletions; });
    second.OnComplete([&] { ++ownCompletions; });
    TweenSeqGruop group;
    group.Add(first);
    group.Add(second);
    group.OnComplete([&] { ++groupDone; });
    group.Start();
    EXPECT_THAT(m.log, ElementsAre("1a"));
    m.finish("1a");
    // Ending "1b" completes the first sequence, and that starts "2a" within the same call.
    m.finish("1b");
    EXPECT_THAT(m.log, ElementsAre("1a", "1b", "2a"));
    // The caller's own object shows the completion, so the group shares the sequence's state
    // instead of running an independent copy.
    EXPECT_TRUE(first.IsComplete());
    EXPECT_EQ(groupDone, 0);
    m.finish("2a");
    EXPECT_EQ(groupDone, 1);
    EXPECT_EQ(ownCompletions, 0);
}

TEST_F(TweenSeqTest, EmptyGroupDoesNotComplete) {
    TweenSeqGruop group;
    int done = 0;
    group.OnComplete([&] { ++done; });
    // Unlike an empty sequence or an empty parallel group, an empty group of sequences does not
    // call its completion. Code that waits for one has to add at least one sequence.
    group.Start();
    EXPECT_EQ(done, 0);
}

}  // namespace
}  // namespace tweentest
