/*
 * Drives the pooled tweens through SimpleTween's static calls, moving time with the fixture's
 * frame(dt) and frames(n, dt) and reading back callback records, IsFree flags and the pool size. A
 * tween that ends or is cancelled stays in the pool as a free object, and the next start takes the
 * first free one. A Tw reference can therefore come to mean another tween, and the ID tells them
 * apart. Many tests turn on order inside one frame, where the host walks the pool from front to
 * back while callbacks start, cancel or remove tweens. The later ones destroy owners, scenes and
 * the host itself.
 */
#include <algorithm>
#include <random>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "slot/toolkit/simple_tween.h"
#include "tests/slot/toolkit/tween_fixture.h"

namespace tweentest {
namespace {

using Spinwell::EaseAnim;
using ::testing::ElementsAre;
using CC = SimpleTween::CancelCondition;

// Asking for the instance does not create the host; the first start does. The pool size can be
// read before there is a host.
TEST_F(TweenTest, HostAndPoolAppearWithTheFirstTween) {
    EXPECT_EQ(SimpleTween::Instance(), nullptr);
    EXPECT_EQ(poolSize(), 0u);
    SimpleTween::Value(object(), 0.0f, 1.0f, 1.0f);
    ASSERT_NE(SimpleTween::Instance(), nullptr);
    EXPECT_EQ(poolSize(), 1u);
}

// From 2 to 12 in 1 s, each frame of 0.25 s adds 2.5. The last frame reports 12, runs the
// completion and frees the tween, and the frame after it must add nothing. The steps are exact in
// binary, so the values can be compared for equality.
TEST_F(TweenTest, FloatTweenReportsEachStepThenCompletesAndFrees) {
    std::vector<float> seen;
    int done = 0;
    Tw& t = SimpleTween::Value(object(), 2.0f, 12.0f, 1.0f)
                .SetOnUpdate([&](float v) { seen.push_back(v); })
                .AddCompleteCallBack([&] { ++done; });
    EXPECT_FALSE(t.IsFree);
    frames(3, 0.25f);
    EXPECT_THAT(seen, ElementsAre(4.5f, 7.0f, 9.5f));
    EXPECT_EQ(done, 0);
    frame(0.25f);
    EXPECT_THAT(seen, ElementsAre(4.5f, 7.0f, 9.5f, 12.0f));
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(t.IsFree);
    frame(0.25f);
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(done, 1);
}

// The second frame brings the time to 0.5 s of 0.35 s. The reported value has to be the end value
// itself, because evaluating EaseOutBack past its end or rounding the sum could miss 0.3f.
TEST_F(TweenTest, OvershootingTheDurationReportsTheEndValueExactly) {
    std::vector<float> seen;
    SimpleTween::Value(object(), 0.0f, 0.3f, 0.35f).SetEase(EaseAnim::EaseOutBack).SetOnUpdate([&](float v) {
        seen.push_back(v);
    });
    frames(2, 0.25f);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], 0.3f);
}

// With a duration of 0 the progress would be 0 / 0, so the step goes straight to the end value.
// Report, completion and freeing all happen in the first frame.
TEST_F(TweenTest, ZeroTimeTweenEndsInItsFirstStep) {
    std::vector<float> seen;
    int done = 0;
    Tw& t = SimpleTween::Value(object(), 5.0f, 9.0f, 0.0f)
                .SetEase(EaseAnim::EaseInOutBounce)  // never evaluated at zero length
                .SetOnUpdate([&](float v) { seen.push_back(v); })
                .AddCompleteCallBack([&] { ++done; });
    frame(0.1f);
    EXPECT_THAT(seen, ElementsAre(9.0f));
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(t.IsFree);
}

TEST_F(TweenTest, DelayWaitsWholeFramesAndDropsTheOvershoot) {
    std::vector<float> seen;
    SimpleTween::Value(object(), 0.0f, 1.0f, 1.0f).SetDelay(0.5f).SetOnUpdate([&](float v) { seen.push_back(v); });
    frames(4, 0.125f);
    // The fourth frame brings the delay to exactly 0, yet it still counts as waiting and reports
    // nothing.
    EXPECT_TRUE(seen.empty());
    frame(0.125f);  // the delay is used up exactly; the tween starts from 0 in this frame
    EXPECT_THAT(seen, ElementsAre(0.125f));
    // A frame longer than the remaining delay still only ends the wait.
    std::vector<float> second;
    SimpleTween::Value(object(), 0.0f, 1.0f, 1.0f).SetDelay(0.1f).SetOnUpdate([&](float v) { second.push_back(v); });
    frame(0.25f);
    EXPECT_TRUE(second.empty());
    frame(0.25f);
    // The 0.15 s by which the first frame overran the delay is dropped: the first report is 0.25,
    // not 0.4.
    EXPECT_THAT(second, ElementsAre(0.25f));
}

TEST_F(TweenTest, DelayCountsDownInSinglePrecision) {
    // 0.5f minus five 0.1f frames leaves 1.5e-8 s: still above zero, so a sixth frame waits.
    int steps = 0;
    SimpleTween::Value(object(), 0.0f, 1.0f, 1.0f).SetDelay(0.5f).SetOnUpdate([&](float) { ++steps; });
    frames(6, 0.1f);
    EXPECT_EQ(steps, 0);
    frame(0.1f);
    EXPECT_EQ(steps, 1);
}

// A second SetOnUpdate takes the place of the first, while completions queue up and run in the
// order they were added. A null completion is passed over without disturbing the ones around it.
TEST_F(TweenTest, CallbackListsAppendAndStepCallbacksReplace) {
    std::vector<std::string> log;
    SimpleTween::Value(object(), 0.0f, 1.0f, 0.0f)
        .SetOnUpdate([&](float) { log.push_back("first update"); })
        .SetOnUpdate([&](float) { log.push_back("second update"); })
        .AddCompleteCallBack([&] { log.push_back("done 1"); })
        .AddCompleteCallBack(nullptr)
        .AddCompleteCallBack([&] { log.push_back("done 2"); });
    frame(0.1f);
    EXPECT_THAT(log, ElementsAre("second update", "done 1", "done 2"));
}

// EaseInQuad at half time gives 0.25, applied to each component by itself: x is 0 + 4 * 0.25 = 1,
// z is -4 + 8 * 0.25 = -2, and y stays 10 because its ends are equal.
TEST_F(TweenTest, VectorTweenEasesEachComponent) {
    std::vector<Vector3> seen;
    const SceneObject owner = object();
    SimpleTween::Value(owner, Vector3{0, 10, -4}, Vector3{4, 10, 4}, 1.0f)
        .SetEase(EaseAnim::EaseInQuad)
        .SetOnUpdate([&](const Vector3& p) { seen.push_back(p); });
    frames(2, 0.5f);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(same(seen[0], Vector3{1.0f, 10.0f, -2.0f}));
    EXPECT_TRUE(same(seen[1], Vector3{4.0f, 10.0f, 4.0f}));
    EXPECT_TRUE(same(position(owner), Vector3{}));  // a value tween never moves its object
}

// The callback reads the object's position instead of its argument, so the test fails if the tween
// reports before it moves the object.
TEST_F(TweenTest, MoveTweenSetsTheWorldPositionBeforeReporting) {
    const SceneObject owner = object();
    std::vector<Vector3> atReport;
    SimpleTween::Move(owner, Vector3{0, 0, 0}, Vector3{8, -8, 2}, 1.0f).SetOnUpdate([&](const Vector3&) {
        atReport.push_back(position(owner));
    });
    frames(2, 0.5f);
    EXPECT_THAT(atReport, ElementsAre(Vector3{4, -4, 1}, Vector3{8, -8, 2}));
}

// Values outside the enum are stored in easeAnim as given, but EaseFunc becomes the linear curve.
// EaseFunc therefore always has something to call, and easeAnim alone does not tell which curve
// runs.
TEST_F(TweenTest, SetEaseKeepsTheGivenValueAndFallsBackToLinear) {
    Tw& t = SimpleTween::Value(object(), 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(t.EaseFunc, &Tw::EaseLinear);
    t.SetEase(EaseAnim::EaseInCubic);
    EXPECT_EQ(t.EaseFunc, &Tw::EaseInCubic);
    t.SetEase(static_cast<EaseAnim>(31));
    EXPECT_EQ(t.easeAnim, static_cast<EaseAnim>(31));
    EXPECT_EQ(t.EaseFunc, &Tw::EaseLinear);
    t.SetEase(static_cast<EaseAnim>(-1));
    EXPECT_EQ(t.easeAnim, static_cast<EaseAnim>(-1));
    EXPECT_EQ(t.EaseFunc, &Tw::EaseLinear);
}

// The shared counter is raised before it is handed out: from 1 the next two tweens get 2 and 3,
// and lastID keeps the last one given.
TEST_F(TweenTest, IdsCountUpFromTheLastOne) {
    Tw::lastID = 1;
    EXPECT_EQ(SimpleTween::Value(object(), 0.0f, 1.0f, 1.0f).ID(), 2);
    EXPECT_EQ(SimpleTween::Value(object(), 0.0f, 1.0f, 1.0f).ID(), 3);
    EXPECT_EQ(Tw::lastID, 3);
}

TEST_F(TweenTest, FreeObjectIsReusedWithANewIdAndALinearCurve) {
    int oldCompleted = 0;
    std::vector<float> oldSeen;
    Tw& first = SimpleTween::Value(object(), 0.0f, 1.0f, 0.25f)
                    .SetEase(EaseAnim::EaseOutBounce)
                    .SetOnUpdate([&](float v) { oldSeen.push_back(v); })
                    .AddCompleteCallBack([&] { ++oldCompleted; });
    // The ID is saved now because first and second turn out to be the same object, which by then
    // carries the new ID.
    const int oldId = first.ID();
    frame(0.25f);
    ASSERT_TRUE(first.IsFree);

    // A reused object starts with empty callbacks and the linear function. Without that, the old
    // tween's callbacks would be called with the new tween's values.
    Tw& second = SimpleTween::Value(object(), 10.0f, 20.0f, 1.0f);
    EXPECT_EQ(&second, &first);
    EXPECT_EQ(poolSize(), 1u);
    EXPECT_NE(second.ID(), oldId);
    EXPECT_EQ(second.EaseFunc, &Tw::EaseLinear);
    EXPECT_EQ(second.easeAnim, EaseAnim::EaseOutBounce);  // a rebuild leaves the stored value
    EXPECT_FALSE(second.UpdateCallBack);
    EXPECT_TRUE(second.completeCallBack.empty());

    SimpleTween::Cancel(oldId, true);  // the old tween is gone: nothing happens
    EXPECT_FALSE(second.IsFree);
    frame(0.5f);
    // 10 + 10 * 0.5 = 15, so the new tween runs undisturbed by the cancel that used the old ID.
    // The old callbacks keep their counts of one.
    EXPECT_EQ(second.currValue, 15.0f);
    EXPECT_EQ(oldCompleted, 1);
    EXPECT_EQ(oldSeen.size(), 1u);
}

// Two frames make one cycle of 0.5 s, so six frames give three. Each restart begins again from 0
// without repeating the delay, and the tween keeps its ID, which is why an ID saved at the start
// can still cancel it.
TEST_F(TweenTest, CycledTweenRestartsAndCompletesEveryCycle) {
    std::vector<float> seen;
    int cycles = 0;
    Tw& t = SimpleTween::Value(object(), 0.0f, 1.0f, 0.5f)
                .SetDelay(0.25f)
                .SetCycled()
                .SetOnUpdate([&](float v) { seen.push_back(v); })
                .AddCompleteCallBack([&] { ++cycles; });
    const int id = t.ID();
    frame(0.25f);  // the delay, once
    frames(6, 0.25f);
    EXPECT_THAT(seen, ElementsAre(0.5f, 1.0f, 0.5f, 1.0f, 0.5f, 1.0f));
    EXPECT_EQ(cycles, 3);
    EXPECT_FALSE(t.IsFree);
    EXPECT_EQ(t.ID(), id);
    EXPECT_EQ(t.delay, 0.0f);

    SimpleTween::Cancel(id, false);
    EXPECT_TRUE(t.IsFree);
    // The cancel has to clear the cycle flag too, and no further cycle may be counted afterwards.
    EXPECT_FALSE(t.IsCycled);
    frames(4, 0.25f);
    EXPECT_EQ(cycles, 3);
}

// After 0.25 s the value is 8 * 0.25 = 2. The cancel reports that value once more, which is why v2
// appears twice, and then runs the completion because it was asked to. Further cancels find the
// tween free and call nothing.
TEST_F(TweenTest, CancelReportsOnceThenRunsTheCompletionWhenAsked) {
    const SceneObject owner = object();
    std::vector<std::string> log;
    Tw& t = SimpleTween::Value(owner, 0.0f, 8.0f, 1.0f)
                .SetOnUpdate([&](float v) { log.push_back("v" + std::to_string(static_cast<int>(v))); })
                .AddCompleteCallBack([&] { log.push_back("done"); });
    frame(0.25f);
    SimpleTween::Cancel(owner, true);
    EXPECT_THAT(log, ElementsAre("v2", "v2", "done"));
    EXPECT_TRUE(t.IsFree);
    SimpleTween::Cancel(owner, true);  // a free tween: nothing
    t.Cancel(true);
    frame(0.25f);
    EXPECT_EQ(log.size(), 3u);
}

// After a quarter of the way from 1 to 5 the value is 2. The condition picks what the closing
// report carries: the start value 1, the end value 5, or the 2 reached so far. The completion
// stays silent because the first flag is false.
TEST_F(TweenTest, CancelConditionsChooseTheFinalValue) {
    struct Case {
        CC condition;
        float reported;
    } cases[] = {{CC::SetStartValue, 1.0f}, {CC::SetEndValue, 5.0f}, {CC::AsIs, 2.0f}};
    for (const Case& c : cases) {
        const SceneObject owner = object();
        std::vector<float> seen;
        int done = 0;
        Tw& t = SimpleTween::Value(owner, 1.0f, 5.0f, 1.0f)
                    .SetOnUpdate([&](float v) { seen.push_back(v); })
                    .AddCompleteCallBack([&] { ++done; });
        frame(0.25f);
        SimpleTween::Cancel(owner, false, c.condition);
        EXPECT_THAT(seen, ElementsAre(2.0f, c.reported));
        EXPECT_EQ(t.currValue, c.reported);
        EXPECT_EQ(done, 0);
    }
}

// No frame has run, so the single report of each tween comes from its cancel. The given value
// overwrites both start and end, leaving the tween nowhere else to go.
TEST_F(TweenTest, CancelWithAValueReportsThatValue) {
    const SceneObject a = object();
    const SceneObject b = object();
    std::vector<float> floats;
    std::vector<Vector3> vectors;
    Tw& f = SimpleTween::Value(a, 0.0f, 10.0f, 1.0f).SetOnUpdate([&](float v) { floats.push_back(v); });
    SimpleTween::Move(b, Vector3{}, Vector3{10, 0, 0}, 1.0f).SetOnUpdate([&](const Vector3& p) {
        vectors.push_back(p);
    });
    SimpleTween::Cancel(a, false, 7.0f);
    SimpleTween::Cancel(b, false, Vector3{1, 2, 3});
    EXPECT_THAT(floats, ElementsAre(7.0f));
    EXPECT_EQ(f.startValue, 7.0f);
    EXPECT_EQ(f.endValue, 7.0f);
    EXPECT_THAT(vectors, ElementsAre(Vector3{1, 2, 3}));
    EXPECT_TRUE(same(position(b), Vector3{1, 2, 3}));  // a move tween's report places its object
}

// Tweens are matched by their owner, wherever they stand in the pool. An empty object is not
// treated as the owner of tweens that have none; otherwise one cancel with an unset object would
// stop them all.
TEST_F(TweenTest, CancelByObjectTouchesOnlyThatObjectsTweens) {
    const SceneObject a = object();
    const SceneObject b = object();
    Tw& a1 = SimpleTween::Value(a, 0.0f, 1.0f, 1.0f);
    Tw& b1 = SimpleTween::Value(b, 0.0f, 1.0f, 1.0f);
    Tw& a2 = SimpleTween::Value(a, 0.0f, 1.0f, 1.0f);
    Tw& none = SimpleTween::Value(SceneObject(), 0.0f, 1.0f, 1.0f);
    SimpleTween::ForceCancel(a);
    EXPECT_TRUE(a1.IsFree);
    EXPECT_TRUE(a2.IsFree);
    EXPECT_FALSE(b1.IsFree);
    EXPECT_FALSE(none.IsFree);
    SimpleTween::Cancel(SceneObject(), false);  // an empty object matches nothing
    EXPECT_FALSE(none.IsFree);
}

// A cancel by object covers the tweens that were running when it was called. The completion starts
// a new one on the same owner in the middle of it, and that one must survive and step in the next
// frame.
TEST_F(TweenTest, CancelByObjectLeavesTweensItsCallbacksStart) {
    const SceneObject owner = object();
    Tw* restarted = nullptr;
    int restartedSteps = 0;
    SimpleTween::Value(owner, 0.0f, 1.0f, 1.0f).AddCompleteCallBack([&] {
        // Reuses the object just freed by this very cancel, on the same scene object.
        restarted = &SimpleTween::Value(owner, 0.0f, 1.0f, 1.0f).SetOnUpdate([&](float) { ++restartedSteps; });
    });
    SimpleTween::Value(owner, 0.0f, 1.0f, 1.0f);
    SimpleTween::Cancel(owner, true);
    ASSERT_NE(restarted, nullptr);
    EXPECT_FALSE(restarted->IsFree);
    frame(0.25f);
    EXPECT_EQ(restartedSteps, 1);
}

// Each tween reports once, which makes three, and none completes. Being cycled does not keep a
// tween alive through this call.
TEST_F(TweenTest, ForceCancelAllReportsOnceWithoutCompletion) {
    int reports = 0;
    int done = 0;
    for (int i = 0; i < 3; ++i) {
        SimpleTween::Value(object(), 0.0f, 1.0f, 1.0f)
            .SetCycled()
            .SetOnUpdate([&](float) { ++reports; })
            .AddCompleteCallBack([&] { ++done; });
    }
    SimpleTween::ForceCancelAll();
    EXPECT_EQ(reports, 3);
    EXPECT_EQ(done, 0);
    for (const auto& t : SimpleTween::tweenObjects()) EXPECT_TRUE(t->IsFree);
}

// Remove differs from Cancel in making no closing report and in taking the object out of the pool
// at once when no step is running. The reference t is not read after it.
TEST_F(TweenTest, RemoveTakesTheTweenOutSilently) {
    int calls = 0;
    Tw& t = SimpleTween::Value(object(), 0.0f, 1.0f, 1.0f).SetOnUpdate([&](float) { ++calls; });
    SimpleTween::Value(object(), 0.0f, 1.0f, 1.0f);
    SimpleTween::Remove(t.ID());
    EXPECT_EQ(poolSize(), 1u);
    frame(0.25f);
    EXPECT_EQ(calls, 0);
}

// Pool order is later, first, third, and that is the step order. The removal comes from the third
// while the pool is being walked, so the object may only be dropped once the walk is over, or the
// remaining positions would shift.
TEST_F(TweenTest, RemoveDuringAStepStopsTheTweenAndDropsItAfterTheStep) {
    std::vector<std::string> log;
    Tw& later = SimpleTween::Value(object(), 0.0f, 1.0f, 1.0f).SetOnUpdate([&](float) { log.push_back("later"); });
    const int laterId = later.ID();
    Tw& first = SimpleTween::Value(object(), 0.0f, 1.0f, 1.0f);
    SimpleTween::Value(object(), 0.0f, 1.0f, 1.0f).SetOnUpdate([&](float) {
        log.push_back("third");
        SimpleTween::Remove(laterId);
        // The removed slot is not handed out again while the step runs.
        SimpleTween::Value(object(), 0.0f, 1.0f, 1.0f);
        // This holds in both frames. In the first, the removed object still counts: 3 + 1 new = 4.
        // Then it is dropped, leaving 3, and in the second frame Remove finds nothing and another
        // start makes 4 again.
        EXPECT_EQ(poolSize(), 4u);
    });
    first.SetOnUpdate([&](float) { log.push_back("second"); });
    frame(0.25f);
    EXPECT_THAT(log, ElementsAre("later", "second", "third"));
    EXPECT_EQ(poolSize(), 3u);
    frame(0.25f);
    EXPECT_THAT(log, ElementsAre("later", "second", "third", "second", "third"));
}

TEST_F(TweenTest, NewTweenFromACallbackRunsNextFrameUnlessItReusesALaterSlot) {
    // Pool: [A (ends now), B (free), C (running)]; A's completion starts two tweens: the first reuses
    // B (later than A: stepped this frame), the second is appended (first stepped next frame).
    std::vector<std::string> log;
    Tw& a = SimpleTween::Value(object(), 0.0f, 1.0f, 0.25f);
    Tw& b = SimpleTween::Value(object(), 0.0f, 1.0f, 1.0f);
    SimpleTween::Value(object(), 0.0f, 1.0f, 1.0f).SetOnUpdate([&](float) { log.push_back("C"); });
    // Frees the middle slot before the frame, so that the first start in A's completion finds it.
    b.Cancel(false);
    a.AddCompleteCallBack([&] {
        SimpleTween::Value(object(), 0.0f, 1.0f, 1.0f).SetOnUpdate([&](float) { log.push_back("reused"); });
        SimpleTween::Value(object(), 0.0f, 1.0f, 1.0f).SetOnUpdate([&](float) { log.push_back("appended"); });
    });
    frame(0.25f);
    EXPECT_THAT(log, ElementsAre("reused", "C"));
    log.clear();
    frame(0.25f);
    // The second frame shows plain pool order: the reused slot 1, then C in slot 2, then the
    // appended tween in slot 3.
    EXPECT_THAT(log, ElementsAre("reused", "C", "appended"));
}

// The mirror case: slot 0 is free and slot 1's completion takes it. The walk has already passed
// slot 0, so the new tween takes its first step a frame later.
TEST_F(TweenTest, ReusingAnEarlierSlotFromACallbackWaitsForTheNextFrame) {
    std::vector<std::string> log;
    Tw& early = SimpleTween::Value(object(), 0.0f, 1.0f, 1.0f);
    SimpleTween::Value(object(), 0.0f, 1.0f, 0.25f).AddCompleteCallBack([&] {
        SimpleTween::Value(object(), 0.0f, 1.0f, 1.0f).SetOnUpdate([&](float) { log.push_back("new"); });
    });
    early.Cancel(false);
    frame(0.25f);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(early.IsFree);
    frame(0.25f);
    EXPECT_THAT(log, ElementsAre("new"));
}

// The first tween cancels the second before the walk reaches it. The second must then be skipped
// as free, so its one report and one completion both come from the cancel. In the next frame the
// same cancel is called again and finds nothing to stop.
TEST_F(TweenTest, CallbackCancellingALaterTweenStopsItBeforeItsStep) {
    int laterSteps = 0;
    int laterDone = 0;
    Tw& first = SimpleTween::Value(object(), 0.0f, 1.0f, 1.0f);
    Tw& later = SimpleTween::Value(object(), 0.0f, 1.0f, 1.0f)
                    .SetOnUpdate([&](float) { ++laterSteps; })
                    .AddCompleteCallBack([&] { ++laterDone; });
    const int laterId = later.ID();
    first.SetOnUpdate([&](float) { SimpleTween::Cancel(laterId, true); });
    frame(0.25f);
    EXPECT_EQ(laterSteps, 1);  // the cancel's own report
    EXPECT_EQ(laterDone, 1);
    frame(0.25f);
    EXPECT_EQ(laterSteps, 1);
}

// On the last step the report comes before the completion. After the report the tween has to be
// checked again, since the callback may have ended it.
TEST_F(TweenTest, TweenCancelledByItsOwnStepCallbackStopsThere) {
    int done = 0;
    int steps = 0;
    Tw& t = SimpleTween::Value(object(), 0.0f, 1.0f, 0.25f).AddCompleteCallBack([&] { ++done; });
    const int id = t.ID();
    t.SetOnUpdate([&](float) {
        ++steps;
        SimpleTween::Cancel(id, false);
    });
    frame(0.25f);  // the last step: its completion must not run after the cancel
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(t.IsFree);
}

// The completion frees the cycled tween and starts another, which lands in the same object. When
// the callback returns, the ended cycle must not restart or free that object, because it now
// belongs to the new tween.
TEST_F(TweenTest, CompletionThatHandsItsObjectToANewTweenKeepsTheNewOneRunning) {
    const SceneObject owner = object();
    std::vector<float> seen;
    Tw& t = SimpleTween::Value(owner, 0.0f, 1.0f, 0.25f).SetCycled();
    t.AddCompleteCallBack([&] {
        SimpleTween::ForceCancel(owner);
        SimpleTween::Value(owner, 100.0f, 200.0f, 1.0f).SetOnUpdate([&](float v) { seen.push_back(v); });
    });
    frame(0.25f);
    ASSERT_EQ(poolSize(), 1u);
    EXPECT_FALSE(t.IsFree);  // the same object, now the new tween
    EXPECT_FALSE(t.IsCycled);
    frame(0.5f);
    // Half of the way from 100 to 200. The single value shows that the new tween did not step in
    // the frame that started it.
    EXPECT_THAT(seen, ElementsAre(150.0f));
}

// Starting a tween clears the object's completion list, so the list being run has to be kept apart
// from the object. If it were read in place, "second" would be lost or "new done" would run too
// early.
TEST_F(TweenTest, CompletionListRunsToItsEndWhenACallbackHandsTheObjectOn) {
    // The first callback frees this object and starts a tween that takes it; the rest of the ended
    // tween's list still belongs to that ending and must run, and the new tween's list must not.
    const SceneObject owner = object();
    std::vector<std::string> log;
    Tw& t = SimpleTween::Value(owner, 0.0f, 1.0f, 0.25f);
    t.AddCompleteCallBack([&] {
        log.push_back("first");
        SimpleTween::ForceCancel(owner);
        SimpleTween::Value(owner, 0.0f, 1.0f, 1.0f).AddCompleteCallBack([&] { log.push_back("new done"); });
    });
    t.AddCompleteCallBack([&] { log.push_back("second"); });
    frame(0.25f);
    EXPECT_THAT(log, ElementsAre("first", "second"));
    EXPECT_FALSE(t.IsFree);
    frame(1.0f);
    EXPECT_THAT(log, ElementsAre("first", "second", "new done"));
}

// Here the report callback hands the object on before the completions have run. The cancel must
// run the list of the tween it stopped, "old done", and leave the new list of one entry for the
// new tween's own end.
TEST_F(TweenTest, CancelRunsItsOwnCompletionWhenTheReportReusesTheFreedObject) {
    // A cancelled tween is free before it reports, so a start from its step callback takes its object.
    const SceneObject owner = object();
    std::vector<std::string> log;
    Tw* next = nullptr;
    Tw& t = SimpleTween::Value(owner, 0.0f, 1.0f, 1.0f).AddCompleteCallBack([&] { log.push_back("old done"); });
    t.SetOnUpdate([&](float) {
        next = &SimpleTween::Value(object(), 0.0f, 1.0f, 0.5f).AddCompleteCallBack([&] { log.push_back("new done"); });
    });
    SimpleTween::Cancel(owner, true);
    // The new tween really did take the cancelled object; without this the test would not reach
    // the case it is meant for.
    ASSERT_EQ(next, &t);
    EXPECT_THAT(log, ElementsAre("old done"));
    EXPECT_FALSE(next->IsFree);
    EXPECT_EQ(next->completeCallBack.size(), 1u);  // the new tween keeps its own list
    frame(0.5f);
    EXPECT_THAT(log, ElementsAre("old done", "new done"));
}

// The owner is alive when the cancel begins and gone after its report. It has to be checked again
// between the report and the completions, and the list is emptied even though it did not run.
TEST_F(TweenTest, CancelWhoseReportDestroysTheOwnerRunsNoCompletion) {
    const SceneObject owner = object();
    int done = 0;
    Tw& t = SimpleTween::Value(owner, 0.0f, 1.0f, 1.0f)
                .SetOnUpdate([&](float) { destroy(owner); })
                .AddCompleteCallBack([&] { ++done; });
    t.Cancel(true);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(t.IsFree);
    EXPECT_TRUE(t.completeCallBack.empty());
}

// Adding to the list while it runs could move its storage under the loop. The callback added in
// the first cycle waits for the second, so two frames give a, then a and b. The size check adds b
// just once.
TEST_F(TweenTest, CycledCompletionListSurvivesCallbacksAddedDuringIt) {
    std::vector<std::string> log;
    Tw& t = SimpleTween::Value(object(), 0.0f, 1.0f, 0.25f).SetCycled();
    t.AddCompleteCallBack([&] {
        log.push_back("a");
        if (log.size() == 1) t.AddCompleteCallBack([&] { log.push_back("b"); });
    });
    frames(2, 0.25f);
    EXPECT_THAT(log, ElementsAre("a", "a", "b"));
}

// Sixty tweens with every third one cancelled leave 20 free. Each frame drops one free object,
// starting with index 57, until the pool is down to 50 after ten frames. The ten free ones left
// then stay for reuse.
TEST_F(TweenTest, PoolShrinksByTheLastFreeObjectEachFrameDownToFifty) {
    std::vector<Tw*> tweens;
    for (int i = 0; i < 60; ++i) tweens.push_back(&SimpleTween::Value(object(), 0.0f, 1.0f, 100.0f));
    for (int i = 0; i < 60; i += 3) tweens[static_cast<std::size_t>(i)]->Cancel(false);  // 20 free
    for (int f = 1; f <= 10; ++f) {
        // The last free object this frame: the highest-index free one still in the pool.
        const Tw* lastFree = nullptr;
        // The loop runs on without a break, so it ends up with the last free object. After the
        // frame that pointer is only compared, not followed, since its object has been dropped.
        for (const auto& t : SimpleTween::tweenObjects())
            if (t->IsFree) lastFree = t.get();
        frame(0.1f);
        EXPECT_EQ(poolSize(), static_cast<std::size_t>(60 - f));
        for (const auto& t : SimpleTween::tweenObjects()) EXPECT_NE(t.get(), lastFree);
    }
    frames(5, 0.1f);
    EXPECT_EQ(poolSize(), 50u);
    int freeLeft = 0;
    for (const auto& t : SimpleTween::tweenObjects()) freeLeft += t->IsFree ? 1 : 0;
    EXPECT_EQ(freeLeft, 10);
}

// Above fifty objects the step picks a free one to drop, but the drop comes after the callbacks
// have run. The choice has to be checked again at that point, or a tween that was just started
// would vanish.
TEST_F(TweenTest, ShrinkKeepsAFreeSlotThatACallbackTookAfterTheStepSawIt) {
    // 52 objects, the one at 3 free. The last object's step callback starts a tween, which takes slot 3
    // after the step has recorded it as the last free one: that slot runs again and must stay.
    std::vector<Tw*> tweens;
    for (int i = 0; i < 52; ++i) tweens.push_back(&SimpleTween::Value(object(), 0.0f, 1.0f, 100.0f));
    tweens[3]->Cancel(false);
    int newSteps = 0;
    bool started = false;
    tweens.back()->SetOnUpdate([&](float) {
        // The callback runs on every step, but only the first may start a tween; another one would
        // be appended and change the pool size.
        if (started) return;
        started = true;
        SimpleTween::Value(object(), 0.0f, 1.0f, 100.0f).SetOnUpdate([&](float) { ++newSteps; });
    });
    frame(0.1f);
    EXPECT_EQ(poolSize(), 52u);
    EXPECT_FALSE(tweens[3]->IsFree);
    frame(0.1f);
    EXPECT_EQ(newSteps, 1);
}

// The fixed seed makes every run the same. Half of the draws start a tween, two in ten cancel, one
// removes, and the rest advance a frame. Durations run from 0 to 3.9 s, so some tweens end by
// themselves between the other operations.
TEST_F(TweenTest, NewTweenAlwaysTakesTheFirstFreeObject) {
    // A long run of starts, cancels, ends, shrinks and removals; every start must land on the
    // lowest-index free object, or be appended when none is free.
    std::mt19937 rng(7);
    std::vector<int> ids;
    std::size_t maxPool = 0;
    for (int round = 0; round < 3000; ++round) {
        const int op = static_cast<int>(rng() % 10);
        if (op < 5) {
            // Works out the expected slot with a plain scan before the start, as a reference for
            // whatever bookkeeping the pool keeps to find its first free object.
            const Tw* expected = nullptr;
            for (const auto& t : SimpleTween::tweenObjects()) {
                if (t->IsFree) {
                    expected = t.get();
                    break;
                }
            }
            const std::size_t before = poolSize();
            const float time = static_cast<float>(rng() % 40) * 0.1f;
            Tw& t = SimpleTween::Value(object(), 0.0f, 1.0f, time);
            ids.push_back(t.ID());
            if (expected) {
                ASSERT_EQ(&t, expected) << "round " << round;
            } else {
                ASSERT_EQ(poolSize(), before + 1);
                ASSERT_EQ(&t, SimpleTween::tweenObjects().back().get());
            }
        } else if (op < 7 && !ids.empty()) {
            // IDs are never taken out of the list, so many of the draws name tweens that have
            // already ended or been removed. Such calls must do no harm, least of all to a tween
            // now using the same object.
            SimpleTween::Cancel(ids[rng() % ids.size()], false);
        } else if (op == 7 && !ids.empty()) {
            SimpleTween::Remove(ids[rng() % ids.size()]);
        } else {
            frame(0.1f);
        }
        maxPool = std::max(maxPool, poolSize());
    }
    EXPECT_GT(maxPool, 50u);  // the shrinking took part
}

// All fifty tweens have no duration and are free after the first frame. Two more frames must not
// drop any, because shrinking needs more than fifty objects.
TEST_F(TweenTest, PoolOfFiftyNeverShrinks) {
    for (int i = 0; i < 50; ++i) SimpleTween::Value(object(), 0.0f, 1.0f, 0.0f);
    frames(3, 0.1f);
    EXPECT_EQ(poolSize(), 50u);
}

// ---- owners that go away ------------------------------------------------------------------------

TEST_F(TweenTest, TweenOfADestroyedOwnerNeverCallsBackAndIsFreed) {
    const SceneObject owner = object();
    int steps = 0;
    int done = 0;
    Tw& t = SimpleTween::Value(owner, 0.0f, 1.0f, 0.5f)
                .SetOnUpdate([&](float) { ++steps; })
                .AddCompleteCallBack([&] { ++done; });
    frame(0.25f);
    // The owner goes halfway through. The next frame notices it before the step, so there is no
    // second report, and the tween is freed although its time was not up by itself.
    destroy(owner);
    frame(0.25f);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(t.IsFree);
    EXPECT_FALSE(t.UpdateCallBack);  // what the callbacks held is let go
    EXPECT_TRUE(t.completeCallBack.empty());
}

// A cycled tween has no end of its own, so the check on its owner is the one thing that frees it
// here. Two cycles are counted before the owner goes and none after.
TEST_F(TweenTest, CycledTweenOfADestroyedOwnerIsFreed) {
    const SceneObject owner = object();
    int cycles = 0;
    Tw& t = SimpleTween::Value(owner, 0.0f, 1.0f, 0.25f).SetCycled().AddCompleteCallBack([&] { ++cycles; });
    frames(2, 0.25f);
    destroy(owner);
    frames(3, 0.25f);
    EXPECT_EQ(cycles, 2);
    EXPECT_TRUE(t.IsFree);
    EXPECT_FALSE(t.IsCycled);
}

// One frame covers the whole duration, so report and completion fall in the same step. The owner
// dies between them and has to be checked again there.
TEST_F(TweenTest, OwnerDestroyedByItsOwnStepCallbackGetsNoCompletion) {
    const SceneObject owner = object();
    int done = 0;
    SimpleTween::Value(owner, 0.0f, 1.0f, 0.25f)
        .SetOnUpdate([&](float) { destroy(owner); })
        .AddCompleteCallBack([&] { ++done; });
    frame(0.25f);
    EXPECT_EQ(done, 0);
}

TEST_F(TweenTest, CancelsOfADestroyedOwnersTweensCallNothing) {
    const SceneObject owner = object();
    int calls = 0;
    Tw& t = SimpleTween::Value(owner, 0.0f, 1.0f, 1.0f)
                .SetOnUpdate([&](float) { ++calls; })
                .AddCompleteCallBack([&] { ++calls; });
    const int id = t.ID();
    destroy(owner);
    // The cancel by object leaves the tween running, and the later cancel by ID is what frees it.
    // The owner counts as gone either way, so neither call reaches the callbacks.
    SimpleTween::Cancel(owner, true);  // by object: a destroyed object matches nothing
    EXPECT_FALSE(t.IsFree);
    SimpleTween::Cancel(id, true);  // by ID: freed without a word
    EXPECT_TRUE(t.IsFree);
    EXPECT_EQ(calls, 0);
    // Starting a tween on a destroyed owner is allowed, but even the closing report of
    // ForceCancelAll stays silent for it.
    SimpleTween::Value(owner, 0.0f, 1.0f, 1.0f).SetOnUpdate([&](float) { ++calls; });
    SimpleTween::ForceCancelAll();
    EXPECT_EQ(calls, 0);
}

// A move tween writes to its owner's position before it reports, so the owner has to be checked
// before the write and not just before the callback.
TEST_F(TweenTest, MoveTweenOfADestroyedOwnerStopsEverything) {
    const SceneObject owner = object();
    int reports = 0;
    Tw& t = SimpleTween::Move(owner, Vector3{}, Vector3{1, 1, 1}, 1.0f).SetOnUpdate([&](const Vector3&) {
        ++reports;
    });
    destroy(owner);
    frame(0.25f);
    EXPECT_EQ(reports, 0);
    EXPECT_TRUE(t.IsFree);
}

// An owner that was never given differs from one that was destroyed. The first runs normally to
// its completion, while the second stops the tween.
TEST_F(TweenTest, TweenWithoutAnOwnerRunsToItsEnd) {
    int done = 0;
    SimpleTween::Value(SceneObject(), 0.0f, 1.0f, 0.5f).AddCompleteCallBack([&] { ++done; });
    frames(2, 0.25f);
    EXPECT_EQ(done, 1);
}

// The host sits in the keep-alive scene, so loading Second leaves the same object in place. A
// start after the change must use that host and not make a second one.
TEST_F(TweenTest, HostLivesOnAKeepAliveObjectAcrossSceneChanges) {
    engine::SceneManager::addToBuild("First", [](engine::Scene&) {});
    engine::SceneManager::addToBuild("Second", [](engine::Scene&) {});
    engine::SceneManager::loadScene("First");
    SimpleTween::Value(object(), 0.0f, 1.0f, 1.0f);
    SimpleTween* host = SimpleTween::Instance();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->gameObject()->name(), "SimpleTween");
    EXPECT_EQ(host->gameObject()->scene(), &engine::SceneManager::keepAliveScene());
    engine::SceneManager::loadScene("Second");
    frame(0.25f);
    EXPECT_EQ(SimpleTween::Instance(), host);
    SimpleTween::Value(object(), 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(engine::GameObject::findAll("SimpleTween").size(), 1u);
}

// Two frames run in the first scene and three in the second. The owned tweens stop at two reports
// each, while the tween without an owner goes on to 2 + 3 = 5. The 5 s durations keep both of the
// long tweens from ending by themselves.
TEST_F(TweenTest, SceneChangeSilencesTheOldScenesTweens) {
    engine::SceneManager::addToBuild("First", [](engine::Scene&) {});
    engine::SceneManager::addToBuild("Second", [](engine::Scene&) {});
    engine::SceneManager::loadScene("First");
    const SceneObject owner = object();
    int steps = 0;
    int cycles = 0;
    int moves = 0;
    Tw& cycled = SimpleTween::Value(owner, 0.0f, 1.0f, 0.25f)
                     .SetCycled()
                     .SetOnUpdate([&](float) { ++steps; })
                     .AddCompleteCallBack([&] { ++cycles; });
    Tw& move = SimpleTween::Move(owner, Vector3{}, Vector3{1, 0, 0}, 5.0f).SetOnUpdate([&](const Vector3&) { ++moves; });
    int keptSteps = 0;
    SimpleTween::Value(SceneObject(), 0.0f, 1.0f, 5.0f).SetOnUpdate([&](float) { ++keptSteps; });
    frames(2, 0.25f);
    EXPECT_EQ(cycles, 2);
    engine::SceneManager::loadScene("Second");
    frames(3, 0.25f);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(cycles, 2);
    EXPECT_EQ(moves, 2);
    EXPECT_TRUE(cycled.IsFree);
    EXPECT_FALSE(cycled.IsCycled);
    EXPECT_TRUE(move.IsFree);
    EXPECT_EQ(keptSteps, 5);  // a tween without an owner belongs to no scene
}

TEST_F(TweenTest, OwnerMarkedForDestructionIsAlreadyGone) {
    const SceneObject owner = object();
    int steps = 0;
    Tw& t = SimpleTween::Value(owner, 0.0f, 1.0f, 1.0f).SetOnUpdate([&](float) { ++steps; });
    engine::destroy(owner.get());  // goes at the end of the frame
    // The object still exists until the end of the frame but already counts as gone, so the cancel
    // matches nothing and makes no report. The tween itself is freed by the following frame.
    SimpleTween::Cancel(owner, true);
    EXPECT_EQ(steps, 0);
    frame(0.25f);
    EXPECT_EQ(steps, 0);
    EXPECT_TRUE(t.IsFree);
}

// The pool belongs to the host and goes with it, and the callbacks of its tweens are not called
// again. The next start makes a new host whose pool holds just that tween.
TEST_F(TweenTest, DestroyedHostIsReplacedWithAnEmptyPool) {
    int calls = 0;
    SimpleTween::Value(object(), 0.0f, 1.0f, 1.0f).SetOnUpdate([&](float) { ++calls; });
    engine::destroyImmediate(SimpleTween::Instance()->gameObject());
    EXPECT_EQ(SimpleTween::Instance(), nullptr);
    EXPECT_EQ(poolSize(), 0u);
    frame(0.25f);
    EXPECT_EQ(calls, 0);
    SimpleTween::Value(object(), 0.0f, 1.0f, 1.0f);
    EXPECT_NE(SimpleTween::Instance(), nullptr);
    EXPECT_EQ(poolSize(), 1u);
}

// Steps use scaled time: 0.5 s at half scale adds 0.25. At scale 0 the step still runs with no
// time added, so the callback gets 0.25 a second time. The last frame adds 0.5 and gives 0.75.
TEST_F(TweenTest, HostStepsWithTheFramesGameTime) {
    std::vector<float> seen;
    SimpleTween::Value(object(), 0.0f, 1.0f, 1.0f).SetOnUpdate([&](float v) { seen.push_back(v); });
    engine::Time::setTimeScale(0.5f);
    frame(0.5f);
    engine::Time::setTimeScale(0.0f);
    frame(0.5f);
    engine::Time::setTimeScale(1.0f);
    frame(0.5f);
    EXPECT_THAT(seen, ElementsAre(0.25f, 0.25f, 0.75f));
}

// The exception is caught for each tween by itself: it is logged with the tween's ID, the tween is
// freed although it is cycled, and the walk goes on to the others. The single log entry after two
// frames shows that the callback was not tried again.
TEST_F(TweenTest, FailingCallbackStopsOnlyItsOwnTween) {
    engine::LogCapture log;
    int others = 0;
    Tw& bad = SimpleTween::Value(object(), 0.0f, 1.0f, 1.0f).SetCycled().SetOnUpdate([](float) {
        throw std::runtime_error("label gone");
    });
    const int badId = bad.ID();
    SimpleTween::Value(object(), 0.0f, 1.0f, 1.0f).SetOnUpdate([&](float) { ++others; });
    frames(2, 0.25f);
    EXPECT_EQ(others, 2);
    EXPECT_TRUE(bad.IsFree);
    EXPECT_EQ(log.count("a tween callback failed (label gone); tween " + std::to_string(badId) + " stopped"), 1u);
}

// Runs a test's function in its own update, which gives a test a place to act in a frame before
// the host has stepped.
class EarlyUpdater : public engine::Component {
public:
    std::function<void()> onUpdate;

protected:
    void update() override {
        if (onUpdate) onUpdate();
    }
};

// Both actions are queued in the first frame, one ahead of the host's step and one inside it, and
// both wait for the second. There they run in the order they were queued and before the tweens
// step, which is why the second "step" comes last.
TEST_F(TweenTest, NextFrameActionsWaitForALaterFrame) {
    std::vector<std::string> log;
    // Updates before the host (made earlier), so it queues in a frame whose host step is still ahead.
    auto* early = engine::GameObject::create("early")->addComponent<EarlyUpdater>();
    SimpleTween::Value(object(), 0.0f, 1.0f, 1.0f).SetOnUpdate([&](float) {
        log.push_back("step");
        // The size is 1 on the first step alone, so the action is queued once and not again on
        // later steps.
        if (log.size() == 1) SimpleTween::NextFrame([&] { log.push_back("from a step"); });
    });
    early->onUpdate = [&] {
        SimpleTween::NextFrame([&] { log.push_back("from before the step"); });
        early->onUpdate = nullptr;
    };
    frame(0.1f);
    EXPECT_THAT(log, ElementsAre("step"));
    frame(0.1f);
    EXPECT_THAT(log, ElementsAre("step", "from before the step", "from a step", "step"));
}

}  // namespace
}  // namespace tweentest
