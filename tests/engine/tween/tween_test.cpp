/*
 * Drives tweens frame by frame on a virtual clock and reads the results from transforms and
 * callbacks. A test makes tweens through Tweens, moves the clock by frames or seconds, then checks
 * values, handle states and the order of callbacks. The fixture gives each test its own clock, and
 * constructing a clock also drops tweens left from an earlier run. Sequences take over the tweens
 * placed in them and run them on one timeline. The curve tests at the end need no clock, since
 * they call evaluateEase directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/virtual_clock.h"
#include "engine/tween/tween.h"

namespace {

using engine::Ease;
using engine::GameObject;
using engine::Tweens;
using engine::Vector3;

// At 60 frames per second the durations used below become whole frames: 0.1 s is 6, 0.2 s is 12
// and 0.3 s is 18.
constexpr float kFrame = 1.0f / 60.0f;

class TweenTest : public ::testing::Test {
protected:
    engine::VirtualClock clock{kFrame};
};

// The scale tweens here change the three axes alike, so one axis is enough to follow them.
float scaleX(GameObject* g) {
    return g->transform()->localScale().x;
}

// ---- timing and shape -------------------------------------------------------------------------

TEST_F(TweenTest, PopupScaleWithOutBackOvershootsAndEndsOnTimeAtItsTarget) {
    auto* panel = GameObject::create("Panel");
    // Read before the scale is set to zero; taken afterwards, the target would be zero as well and
    // nothing would move.
    Vector3 target = panel->transform()->localScale();  // the panel's size: 1
    panel->transform()->setLocalScale(Vector3::zero());
    int completions = 0;
    auto tween = Tweens::scale(panel->transform(), target, 0.3f).setEase(Ease::OutBack).onComplete([&] {
        ++completions;
    });

    float highest = 0.0f;
    // Stops one frame short of the end, at 17/60 = 0.283 s. The curve peaks at about 1.1 before
    // settling, so the highest value must exceed 1.05 while the tween still counts as active.
    for (int frame = 1; frame <= 17; ++frame) {
        clock.step();
        highest = std::max(highest, scaleX(panel));
        EXPECT_TRUE(tween.isActive()) << frame;
    }
    EXPECT_GT(highest, 1.05f);  // passed through the overshoot
    EXPECT_EQ(completions, 0);
    clock.step();  // frame 18: 0.3 s after the tween was made
    // Compared exactly: the last update has to write the target itself, not a value that carries
    // rounding from the summed frame times.
    EXPECT_EQ(panel->transform()->localScale(), target);
    EXPECT_EQ(scaleX(panel), 1.0f);
    EXPECT_FALSE(tween.isActive());
    EXPECT_TRUE(tween.isComplete());
    EXPECT_EQ(completions, 1);
    // Further frames must not run the completion callback again.
    clock.step(5);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, HalfwayValueFollowsTheCurve) {
    auto* go = GameObject::create("Dot");
    go->transform()->setLocalScale(Vector3::zero());
    Tweens::scale(go->transform(), 2.0f, 1.0f).setEase(Ease::OutBack);
    // One frame of 0.5 s lands exactly halfway through the 1 s tween. From zero to 2 the value is
    // 2 times 1.0876975, which is 2.175395.
    clock.setFrameLength(0.5f);
    clock.step();
    EXPECT_FLOAT_EQ(scaleX(go), 2.0f * engine::evaluateEase(Ease::OutBack, 0.5f));
    EXPECT_FLOAT_EQ(scaleX(go), 2.175395f);
}

TEST_F(TweenTest, StartValueIsReadAtTheFirstUpdateNotWhenMade) {
    // Hiding a popup: its scale is set to one, the tween to zero is made, then the scale is put back
    // to one; the tween must still run from one.
    auto* panel = GameObject::create("Panel");
    // The starting scale of 0.5 is a decoy. A tween that captured it when made would peak near
    // 0.55 and fail the check for a value above one after the first frame.
    panel->transform()->setLocalScale({0.5f, 0.5f, 0.5f});
    auto tween = Tweens::scale(panel->transform(), 0.0f, 0.2f).setEase(Ease::InBack);
    panel->transform()->setLocalScale(Vector3::one());

    clock.step();
    // InBack first pulls back: a little above the start of one, never from 0.5.
    EXPECT_GT(scaleX(panel), 1.0f);
    // Together with the step above this passes the 0.2 s duration, and the value must stay at
    // exactly zero rather than run past it.
    clock.advance(0.2f);
    EXPECT_EQ(scaleX(panel), 0.0f);
    EXPECT_FALSE(tween.isActive());
}

// A component that starts a tween from its update, in the middle of a frame.
class Starter : public engine::Component {
public:
    bool go = false;
    // A default handle is not valid, so it also serves as the mark that no tween has been started
    // yet.
    engine::Tween tween;
    int startedFrame = -1;

protected:
    void update() override {
        // Without the check on the handle, a new tween would be made in each frame and the move
        // would start over.
        if (!go || tween.valid()) return;
        startedFrame = engine::Time::frameCount();
        tween = Tweens::localMove(transform(), {6, 0, 0}, 0.1f).setEase(Ease::Linear);
    }
};

TEST_F(TweenTest, ATweenMadeDuringAFrameCountsFromThatFrame) {
    auto* go = GameObject::create("Mover");
    auto* starter = go->addComponent<Starter>();
    clock.step();
    starter->go = true;
    clock.step();  // made in this frame's update; its first update comes later in the same frame
    ASSERT_TRUE(starter->tween.valid());
    // The first update in the frame that made the tween counts zero elapsed time, so the object
    // has not moved yet.
    EXPECT_EQ(go->transform()->localPosition().x, 0.0f);
    clock.step(5);
    EXPECT_TRUE(starter->tween.isActive());
    // Five of the six frames have passed on a linear move of 6 units, so x is 6 * 5/6 = 5.
    EXPECT_NEAR(go->transform()->localPosition().x, 5.0f, 1e-4f);
    clock.step();  // 6 frames = 0.1 s after the frame that made it
    EXPECT_EQ(go->transform()->localPosition().x, 6.0f);
    EXPECT_FALSE(starter->tween.isActive());
}

TEST_F(TweenTest, WorldMoveAndRotateReachTheirTargets) {
    auto* parent = GameObject::create("Table");
    // The parent's offset and scale make world and local coordinates differ. World (10, 20, 0)
    // becomes local ((10 - 100) / 2, 20 / 2, 0) = (-45, 10, 0), so a tween that wrote local values
    // would miss both checks.
    parent->transform()->setLocalPosition({100, 0, 0});
    parent->transform()->setLocalScale({2, 2, 2});
    auto* card = GameObject::create("Card", parent);
    auto end = engine::Quaternion::Euler(0, 0, 90);
    Tweens::move(card->transform(), {10, 20, 0}, 0.2f);
    Tweens::rotate(card->transform(), end, 0.2f);
    clock.advance(0.1f);
    EXPECT_NE(card->transform()->position(), Vector3(10, 20, 0));
    clock.advance(0.1f);
    EXPECT_EQ(card->transform()->position(), Vector3(10, 20, 0));
    EXPECT_EQ(card->transform()->localPosition(), Vector3(-45, 10, 0));
    EXPECT_EQ(card->transform()->rotation(), end);
}

TEST_F(TweenTest, DelayWaitsBeforeTheStartValueIsRead) {
    auto* go = GameObject::create("Coin");
    // The delay comes before the duration, so the move covers 0.5 s to 0.6 s. The start is read
    // when the delay ends: x then runs from -1 to 1 and is 0 after half the duration.
    auto tween = Tweens::localMove(go->transform(), {1, 0, 0}, 0.1f).setDelay(0.5f).setEase(Ease::Linear);
    clock.advance(0.25f);
    go->transform()->setLocalPosition({-1, 0, 0});  // placed after the tween was made, during its delay
    clock.advance(0.25f);
    EXPECT_EQ(go->transform()->localPosition().x, -1.0f);
    EXPECT_TRUE(tween.isActive());
    clock.advance(0.05f);
    EXPECT_NEAR(go->transform()->localPosition().x, 0.0f, 1e-4f);
    clock.advance(0.05f);
    EXPECT_EQ(go->transform()->localPosition().x, 1.0f);
}

TEST_F(TweenTest, UnscaledTweensRunWhileGameTimeStands) {
    auto* scaled = GameObject::create("Scaled");
    auto* unscaled = GameObject::create("Unscaled");
    scaled->transform()->setLocalScale(Vector3::zero());
    unscaled->transform()->setLocalScale(Vector3::zero());
    auto a = Tweens::scale(scaled->transform(), 1.0f, 0.2f);
    // The delay must ignore the time scale too. 0.2 s of delay and 0.2 s of duration fill the 0.4
    // s that pass while game time stands still.
    auto b = Tweens::scale(unscaled->transform(), 1.0f, 0.2f).setDelay(0.2f).setIgnoreTimeScale();
    engine::Time::setTimeScale(0.0f);
    clock.advance(0.4f);
    EXPECT_EQ(scaleX(scaled), 0.0f);
    EXPECT_TRUE(a.isActive());
    EXPECT_EQ(scaleX(unscaled), 1.0f);
    EXPECT_FALSE(b.isActive());
    // At double speed, 0.1 s on the clock gives 0.2 s of game time, the full duration of the tween
    // that had been waiting.
    engine::Time::setTimeScale(2.0f);
    clock.advance(0.1f);
    EXPECT_EQ(scaleX(scaled), 1.0f);
}

TEST_F(TweenTest, ZeroDurationEndsAtTheFirstUpdate) {
    auto* go = GameObject::create("Chip");
    bool done = false;
    Tweens::scale(go->transform(), 1.2f, 0.0f).onComplete([&] { done = true; });
    // Making a tween writes nothing, even with no duration; the value changes at the next update.
    EXPECT_EQ(scaleX(go), 1.0f);
    clock.step();
    EXPECT_EQ(scaleX(go), 1.2f);
    EXPECT_TRUE(done);
}

// ---- killing ----------------------------------------------------------------------------------

TEST_F(TweenTest, KillByTargetStopsOnlyThatTargetsTweens) {
    auto* a = GameObject::create("A");
    auto* b = GameObject::create("B");
    int completions = 0;
    auto count = [&] { ++completions; };
    Tweens::scale(a->transform(), 3.0f, 1.0f).onComplete(count);
    Tweens::localMove(a->transform(), {5, 0, 0}, 1.0f).onComplete(count);
    auto other = Tweens::scale(b->transform(), 3.0f, 1.0f).onComplete(count);
    clock.advance(0.5f);
    EXPECT_TRUE(Tweens::isTweening(a->transform()));

    float frozen = scaleX(a);
    // The result is the number of tweens stopped, here the scale and the move of a. Killing does
    // not complete them, so their callbacks stay silent and the scale keeps the value it had.
    EXPECT_EQ(Tweens::kill(a->transform()), 2);
    EXPECT_FALSE(Tweens::isTweening(a->transform()));
    clock.advance(1.0f);
    EXPECT_EQ(scaleX(a), frozen);
    EXPECT_EQ(completions, 1);  // only b's tween completed
    EXPECT_FALSE(other.isActive());
    // Tweens already killed are not counted again.
    EXPECT_EQ(Tweens::kill(a->transform()), 0);
}

// The lookup works in one direction. Killing an object includes the tweens that target its
// transform, but killing a transform does not reach tweens owned by the object.
TEST_F(TweenTest, KillingAnObjectReachesTheTweensOfItsTransform) {
    auto* go = GameObject::create("Chip");
    auto* other = GameObject::create("Other");
    Tweens::scale(go->transform(), 1.2f, 1.0f);
    Tweens::value(
        0.0f, 1.0f, 1.0f, [](float) {}, other);  // owned by another object
    EXPECT_TRUE(Tweens::isTweening(go));
    EXPECT_EQ(Tweens::kill(go), 1);
    EXPECT_EQ(Tweens::kill(other->transform()), 0);  // the owner is the object itself, not its transform
    EXPECT_EQ(Tweens::kill(other), 1);
}

// The end value of zero is written before the callback runs. The callback then sets the scale to
// one, so a final scale of one shows both this order and that no later update overwrites it.
TEST_F(TweenTest, KillWithCompletionJumpsToTheEndAndRunsTheCallback) {
    auto* go = GameObject::create("Panel");
    std::vector<std::string> order;
    Tweens::scale(go->transform(), 0.0f, 0.2f).setEase(Ease::InBack).onComplete([&] {
        order.push_back("complete");
        go->setActive(false);
        go->transform()->setLocalScale(Vector3::one());
    });
    clock.step();
    EXPECT_EQ(Tweens::kill(go->transform(), true), 1);
    EXPECT_EQ(order, (std::vector<std::string>{"complete"}));
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(scaleX(go), 1.0f);
    clock.advance(0.5f);
    EXPECT_EQ(order.size(), 1u);
}

// Completing skips the remaining delay but not the start: onStart still runs, and the end value is
// then applied at once, without a clock step.
TEST_F(TweenTest, CompletingATweenThatHasNotStartedReadsItsStartFirst) {
    auto* go = GameObject::create("Coin");
    auto tween = Tweens::localMove(go->transform(), {4, 0, 0}, 1.0f).setDelay(3.0f);
    bool started = false;
    tween.onStart([&] { started = true; });
    tween.complete();
    EXPECT_TRUE(started);
    EXPECT_EQ(go->transform()->localPosition().x, 4.0f);
    EXPECT_TRUE(tween.isComplete());
}

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedDiesSilently) {
    auto* coin = GameObject::create("Coin");
    bool completed = false;
    auto tween = Tweens::localMove(coin->transform(), {10, 0, 0}, 0.6f).onComplete([&] { completed = true; });
    clock.advance(0.2f);
    // With its target gone, the tween becomes inactive without counting as complete. The handle
    // outlives it and can still be asked or killed.
    engine::destroy(coin);
    clock.advance(1.0f);
    EXPECT_FALSE(tween.isActive());
    EXPECT_FALSE(tween.isComplete());
    EXPECT_FALSE(completed);
    EXPECT_EQ(Tweens::activeCount(), 0u);
    tween.kill(true);  // a handle to a dead tween is harmless
    EXPECT_FALSE(completed);
}

// A value tween or delayed call has no transform to follow, so the optional owner decides how long
// it lives. The call without an owner still runs and shows that enough time has passed, 2.5 s for
// a delay of 2 s.
TEST_F(TweenTest, OwnedValueTweensAndDelayedCallsEndWithTheirOwner) {
    auto* owner = GameObject::create("Screen");
    std::vector<float> values;
    bool called = false, freeCalled = false;
    Tweens::value(
        0.0f, 1.0f, 1.0f, [&](float v) { values.push_back(v); }, owner);
    Tweens::delayedCall(
        2.0f, [&] { called = true; }, owner);
    Tweens::delayedCall(2.0f, [&] { freeCalled = true; });
    clock.advance(0.5f);
    ASSERT_FALSE(values.empty());
    EXPECT_LT(values.front(), 0.1f);
    // The count taken before the owner is destroyed is compared later to show that no further
    // value was delivered.
    auto seen = values.size();
    engine::destroyImmediate(owner);
    clock.advance(2.0f);
    EXPECT_EQ(values.size(), seen);
    EXPECT_FALSE(called);
    EXPECT_TRUE(freeCalled);
}

// ---- delayed calls ----------------------------------------------------------------------------

TEST_F(TweenTest, DelayedCallRunsOnceItsTimeHasPassed) {
    int calls = 0;
    auto call = Tweens::delayedCall(2.0f, [&] { ++calls; });
    // Stops just before 2 s to show that the call does not run early.
    clock.advance(1.98f);
    EXPECT_EQ(calls, 0);
    clock.advance(0.02f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(call.isActive());

    // Real-time form: counts through a frozen game.
    engine::Time::setTimeScale(0.0f);
    Tweens::delayedCall(0.2f, [&] { ++calls; }).setIgnoreTimeScale();
    // This one follows game time, which stands still. Adding 100 makes a wrong run stand out from
    // the expected total of 2.
    Tweens::delayedCall(0.2f, [&] { calls += 100; });
    clock.advance(0.2f);
    EXPECT_EQ(calls, 2);
}

// ---- sequences --------------------------------------------------------------------------------

TEST_F(TweenTest, SequencePlacesItsItemsOnOneTimeline) {
    auto* go = GameObject::create("Banner");
    std::vector<std::string> order;
    // Builds a callback that records a label, the frame number and the x position. The label is
    // copied into the inner function because that function runs long after log has returned, while
    // order is held by reference and must outlive the clock steps.
    auto log = [&](std::string what) {
        return [&order, what, go] {
            order.push_back(what + "@" + std::to_string(engine::Time::frameCount()) +
                            " x=" + std::to_string(static_cast<int>(go->transform()->localPosition().x)));
        };
    };
    // Append starts an item at the current end, and join starts it together with the item appended
    // last. The moves cover 0 to 0.1 s and 0.1 to 0.3 s, the scale 0.1 to 0.2 s, and the interval
    // pushes the end to 0.4 s, where the callback sits. The inserted callback uses an absolute
    // time and leaves the end where it is.
    auto seq = Tweens::sequence();
    seq.append(
           Tweens::localMove(go->transform(), {6, 0, 0}, 0.1f).setEase(Ease::Linear).onComplete(log("move1")))
        .append(Tweens::localMove(go->transform(), {12, 0, 0}, 0.2f)
                    .setEase(Ease::Linear)
                    .onStart(log("move2 starts")))
        .join(Tweens::scale(go->transform(), 2.0f, 0.1f).onComplete(log("scale")))
        .appendInterval(0.1f)
        .appendCallback(log("callback"))
        .insertCallback(0.05f, log("inserted"));
    seq.onComplete(log("sequence"));
    EXPECT_FLOAT_EQ(seq.duration(), 0.4f);

    clock.advance(0.5f);
    // Frame numbers at 60 per second: 0.05 s = frame 3, 0.1 s = 6, 0.2 s = 12, 0.3 s = 18, 0.4 s = 24.
    EXPECT_EQ(order, (std::vector<std::string>{"inserted@3 x=3", "move1@6 x=6", "move2 starts@6 x=6",
                                               "scale@12 x=9", "callback@24 x=12", "sequence@24 x=12"}));
    EXPECT_EQ(scaleX(go), 2.0f);
    EXPECT_FALSE(seq.isActive());
}

// A single 10 s frame covers the full second of the sequence. Events must still come in timeline
// order: an end and a start at 0.5 s, the callback at 0.7 s, then the second end at 1 s. Running
// the items one by one to their ends would put the callback after "second".
TEST_F(TweenTest, OneLongFrameRunsTheWholeSequenceInTimeOrder) {
    auto* go = GameObject::create("Coin");
    std::vector<std::string> order;
    auto seq = Tweens::sequence();
    seq.insert(0.0f, Tweens::localMove(go->transform(), {1, 0, 0}, 0.5f).onComplete([&] {
        order.push_back("first");
    }));
    seq.insert(0.5f, Tweens::localMove(go->transform(), {2, 0, 0}, 0.5f)
                         .onStart([&] { order.push_back("second starts"); })
                         .onComplete([&] { order.push_back("second"); }));
    seq.insertCallback(0.7f, [&] { order.push_back("callback at 0.7"); });
    seq.onComplete([&] { order.push_back("done"); });
    clock.stepFrame(10.0f);
    EXPECT_EQ(order,
              (std::vector<std::string>{"first", "second starts", "callback at 0.7", "second", "done"}));
    EXPECT_EQ(go->transform()->localPosition().x, 2.0f);
}

TEST_F(TweenTest, AppendGoesAfterEverythingPlacedIncludingCallbacks) {
    auto* go = GameObject::create("Coin");
    auto seq = Tweens::sequence();
    // A callback has no length but still extends the sequence to its time. The append therefore
    // starts at 0.9 s and ends at 1.4 s.
    seq.insertCallback(0.9f, [] {});
    seq.append(Tweens::localMove(go->transform(), {1, 0, 0}, 0.5f));
    EXPECT_FLOAT_EQ(seq.duration(), 1.4f);
    clock.advance(0.9f);
    EXPECT_NEAR(go->transform()->localPosition().x, 0.0f, 1e-4f);
    clock.advance(0.5f);
    EXPECT_EQ(go->transform()->localPosition().x, 1.0f);
}

TEST_F(TweenTest, KilledSequenceStopsItsItems) {
    auto* go = GameObject::create("Reel");
    bool called = false;
    // The handle is kept so that the item's state can be checked after the sequence has been
    // killed.
    auto inner = Tweens::localMove(go->transform(), {10, 0, 0}, 1.0f);
    auto seq = Tweens::sequence();
    seq.append(inner).appendCallback([&] { called = true; });
    clock.advance(0.5f);
    float x = go->transform()->localPosition().x;
    seq.kill();
    EXPECT_FALSE(inner.isActive());
    clock.advance(1.0f);
    EXPECT_EQ(go->transform()->localPosition().x, x);
    EXPECT_FALSE(called);
    // A tween inside a sequence is not reached by kill-by-target (the sequence drives it).
    EXPECT_EQ(Tweens::kill(go->transform()), 0);
}

TEST_F(TweenTest, SequenceGoesOnPastAnItemWhoseTargetIsGone) {
    auto* a = GameObject::create("A");
    auto* b = GameObject::create("B");
    bool aDone = false, finished = false;
    auto seq = Tweens::sequence();
    seq.append(Tweens::scale(a->transform(), 2.0f, 0.2f).onComplete([&] { aDone = true; }))
        .append(Tweens::scale(b->transform(), 2.0f, 0.2f));
    seq.onComplete([&] { finished = true; });
    clock.advance(0.1f);
    engine::destroy(a);
    clock.advance(0.5f);
    EXPECT_FALSE(aDone);
    EXPECT_TRUE(finished);
    EXPECT_EQ(scaleX(b), 2.0f);
}

// One step is enough to make the tween count as running. The refused append logs a message, leaves
// the sequence with no duration and does not disturb the tween.
TEST_F(TweenTest, ARunningTweenCannotJoinASequence) {
    engine::LogCapture log;
    auto* go = GameObject::create("A");
    auto running = Tweens::scale(go->transform(), 2.0f, 1.0f);
    clock.step();
    auto seq = Tweens::sequence();
    seq.append(running);
    EXPECT_EQ(seq.duration(), 0.0f);
    EXPECT_TRUE(log.contains("cannot be added"));
    clock.advance(1.0f);
    EXPECT_EQ(scaleX(go), 2.0f);  // it ran on its own
}

// ---- robustness -------------------------------------------------------------------------------

TEST_F(TweenTest, ThrowingCallbacksAreLoggedAndTheTweenEnds) {
    engine::LogCapture log;
    auto* go = GameObject::create("A");
    auto tween =
        Tweens::scale(go->transform(), 2.0f, 0.1f).onUpdate([] { throw std::runtime_error("bad update"); });
    clock.advance(0.2f);
    EXPECT_TRUE(log.contains("bad update"));
    EXPECT_EQ(scaleX(go), 2.0f);
    EXPECT_TRUE(tween.isComplete());
}

// killAll and the new tween both change the set of tweens while an update is in progress. The
// tween made after killAll in the same callback must survive, which leaves exactly one active.
TEST_F(TweenTest, CallbacksMayMakeAndKillTweensWhileTweensRun) {
    auto* go = GameObject::create("Coin");
    auto* other = GameObject::create("Other");
    std::vector<std::string> order;
    Tweens::scale(other->transform(), 5.0f, 1.0f);
    Tweens::localMove(go->transform(), {1, 0, 0}, 0.1f).onComplete([&] {
        order.push_back("landed");
        Tweens::killAll();  // this one is already done; the other stops
        Tweens::scale(go->transform(), 0.3f, 0.2f).onComplete([&] { order.push_back("shrunk"); });
    });
    clock.advance(0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"landed"}));
    EXPECT_EQ(Tweens::activeCount(), 1u);
    clock.advance(0.2f);
    EXPECT_EQ(order, (std::vector<std::string>{"landed", "shrunk"}));
    EXPECT_EQ(scaleX(go), 0.3f);
    EXPECT_LT(scaleX(other), 5.0f);
}

// The inner scope ends the first clock before the second is made. The call is set 100 s ahead, so
// it is still waiting after three frames and only the reset can account for a count of zero.
TEST(TweenReset, AnEngineResetDropsTheOldTweens) {
    {
        engine::VirtualClock clock;
        Tweens::delayedCall(100.0f, [] {});
        clock.step(3);
        EXPECT_EQ(Tweens::activeCount(), 1u);
    }
    engine::VirtualClock fresh;
    EXPECT_EQ(Tweens::activeCount(), 0u);
}

TEST(TweenReset, TweensOfARunThatNeverRanAFrameAreDroppedToo) {
    // The callback holds a share of the counter, so the counter stays valid even if the tween
    // outlives the scope. A tween that slipped into the second run would raise it during the three
    // steps.
    auto calls = std::make_shared<int>(0);
    {
        engine::VirtualClock clock;
        Tweens::value(0.0f, 1.0f, 1.0f, [calls](float) { ++*calls; });
    }
    engine::VirtualClock fresh;
    fresh.step(3);
    EXPECT_EQ(*calls, 0);
    EXPECT_EQ(Tweens::activeCount(), 0u);
}

// The callback throws an int, so a handler for std::exception alone would let it through. The
// message appears once in three frames because the tween stops at its first failure, while the
// other one gets its value in each of them.
TEST_F(TweenTest, AValueCallbackThrowingAnythingStopsOnlyItsTween) {
    engine::LogCapture capture;
    int good = 0;
    auto bad = Tweens::value(0.0f, 1.0f, 1.0f, [](float) { throw 9; });
    auto fine = Tweens::value(0.0f, 1.0f, 1.0f, [&](float) { ++good; });
    clock.step(3);
    EXPECT_FALSE(bad.isActive());
    EXPECT_TRUE(fine.isActive());
    EXPECT_EQ(good, 3);
    EXPECT_EQ(capture.count("tween failed; stopped"), 1u);
}

// ---- curves -----------------------------------------------------------------------------------

TEST(EaseCurves, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        auto ease = static_cast<Ease>(e);
        EXPECT_EQ(engine::evaluateEase(ease, 0.0f), 0.0f) << engine::easeName(ease);
        EXPECT_EQ(engine::evaluateEase(ease, 1.0f), 1.0f) << engine::easeName(ease);
        EXPECT_EQ(engine::evaluateEase(ease, -0.5f), 0.0f) << engine::easeName(ease);
        EXPECT_EQ(engine::evaluateEase(ease, 1.5f), 1.0f) << engine::easeName(ease);
        EXPECT_NE(std::string(engine::easeName(ease)), "?");
    }
}

// The samples can be worked out by hand: InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125, and OutExpo
// at 0.5 is 1 - 2^-5 = 0.96875. In and Out forms mirror each other, so InBounce at 0.5 is 1 -
// 0.765625 = 0.234375. With an overshoot of zero, OutBack becomes OutCubic, hence 0.875 in the
// last check.
TEST(EaseCurves, SampleValues) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutSine, 0.25f, 0.14644661f},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutSine, 0.5f, 0.70710677f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::OutCirc, 0.5f, 0.8660254f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(engine::evaluateEase(c.ease, c.t), c.expected, 1e-6f)
            << engine::easeName(c.ease) << " " << c.t;
    // The back curves take the overshoot given.
    EXPECT_NEAR(engine::evaluateEase(Ease::OutBack, 0.5f, 0.0f), 0.875f, 1e-6f);
}

TEST(EaseCurves, OvershootingCurvesLeaveTheRangeOthersDoNot) {
    float outBackMax = 0.0f, inBackMin = 0.0f, elasticMax = 0.0f;
    // Samples 0.01 to 0.99 and leaves out both ends, where the curves are exactly 0 and 1. The
    // extremes are taken from these samples, so the checks on them allow a tolerance of 0.01.
    for (int i = 1; i < 100; ++i) {
        float t = static_cast<float>(i) / 100.0f;
        outBackMax = std::max(outBackMax, engine::evaluateEase(Ease::OutBack, t));
        inBackMin = std::min(inBackMin, engine::evaluateEase(Ease::InBack, t));
        elasticMax = std::max(elasticMax, engine::evaluateEase(Ease::OutElastic, t));
        for (Ease e : {Ease::Linear, Ease::OutQuad, Ease::InOutSine, Ease::OutBounce, Ease::InOutExpo}) {
            float v = engine::evaluateEase(e, t);
            EXPECT_GE(v, 0.0f) << engine::easeName(e) << " " << t;
            EXPECT_LE(v, 1.0f) << engine::easeName(e) << " " << t;
        }
    }
    EXPECT_NEAR(outBackMax, 1.1f, 0.01f);  // about 10% past the end
    EXPECT_NEAR(inBackMin, -0.1f, 0.01f);
    EXPECT_GT(elasticMax, 1.0f);
}

}  // namespace
