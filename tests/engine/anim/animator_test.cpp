/*
 * Checks the animator on a virtual clock with frames of 0.1 s, using a controller parsed from a
 * short text description. The fixture parses the description, and the playback tests put an
 * Animator and a Listener on the same object, step the clock and compare the position, the events
 * heard and the end of the state. Parsing errors, a looping state and a one-shot state are covered
 * in turn.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/virtual_clock.h"

namespace {

using engine::AnimatorController;
using engine::GameObject;

class Listener : public engine::Component, public engine::AnimationEventReceiver {
public:
    std::vector<std::string> heard;
    void onAnimationEvent(const engine::AnimationEvent& e) override {
        // The time is noted in tenths of a second. Adding 0.5 before the cast rounds it, so a
        // float just under 2 still gives "Half@2".
        heard.push_back(e.functionName + "@" + std::to_string(static_cast<int>(engine::Time::time() * 10.0f + 0.5f)));
    }
};

class AnimatorTest : public ::testing::Test {
protected:
    engine::VirtualClock clock{0.1f};
    // Event times are seconds within the state, before speed is applied. Win is 1.0 long at speed
    // 2, so it lasts 0.5 s of game time and Shine is due after 0.25 s.
    std::shared_ptr<AnimatorController> controller = AnimatorController::parse(
        "# a coin\n"
        "state Spin 0.4 loop\n"
        "event Spin 0.2 Half\n"
        "state Win 1.0 speed 2\n"
        "event Win 0.5 Shine\n"
        "event Win 1.0 EndCallBack\n"
        "default Spin\n");
};

TEST_F(AnimatorTest, TheDescriptionReadsAndBadOnesAreRefused) {
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->defaultState, "Spin");
    ASSERT_TRUE(controller->find("Win"));
    EXPECT_EQ(controller->find("Win")->events.size(), 2u);
    std::string why;
    EXPECT_FALSE(AnimatorController::parse("state A x\n", &why));
    EXPECT_EQ(why, "line 1: state NAME LENGTH [loop] [speed S]");
    // An event for a state that was not declared is refused, and so is a default that names an
    // unknown state. Without a default line the first state is used.
    EXPECT_FALSE(AnimatorController::parse("event A 0 F\n", &why));
    EXPECT_FALSE(AnimatorController::parse("state A 1\ndefault B\n", &why));
    EXPECT_EQ(AnimatorController::parse("state A 1\nstate B 2\n")->defaultState, "A");
}

TEST_F(AnimatorTest, TheDefaultStateLoopsWithItsEventsOverGameTime) {
    auto* go = GameObject::create("Coin");
    auto* listener = go->addComponent<Listener>();
    auto* animator = go->addComponent<engine::Animator>();
    animator->setController(controller);
    go->setActive(false);
    go->setActive(true);  // each enable starts the default state
    EXPECT_EQ(animator->currentState(), "Spin");
    clock.step(5);  // 0.5 s: the loop passed 0.2 and 0.6... only 0.2 so far, then wrapped at 0.4
    // 0.5 s is one full pass of 0.4 plus 0.1, and 0.1 / 0.4 = 0.25.
    EXPECT_NEAR(animator->normalizedTime(), 0.25f, 1e-4f);
    EXPECT_EQ(listener->heard.size(), 1u);
    clock.step(2);  // 0.7 s: the second cycle's 0.6
    EXPECT_EQ(listener->heard.size(), 2u);
    EXPECT_FALSE(animator->hasEnded());
}

TEST_F(AnimatorTest, AOneShotStateEndsOnceWithItsEventsAndHonoursSpeed) {
    auto* go = GameObject::create("Coin");
    auto* listener = go->addComponent<Listener>();
    auto* animator = go->addComponent<engine::Animator>();
    animator->setController(controller);
    std::vector<std::string> ended;
    animator->onStateEnd.addListener([&](const std::string& s) { ended.push_back(s); });
    animator->play("Win");
    // Drops whatever was heard before this point, so the counts below belong to Win alone.
    listener->heard.clear();
    // Speed 2 on a 1 s state: 0.5 s of game time.
    clock.step(2);
    // Two frames are 0.2 s, doubled by the speed to 0.4 of a 1.0 long state, still short of Shine
    // at 0.5.
    EXPECT_NEAR(animator->normalizedTime(), 0.4f, 1e-4f);
    EXPECT_TRUE(ended.empty());
    clock.step(3);
    EXPECT_TRUE(animator->hasEnded());
    EXPECT_EQ(ended, std::vector<std::string>{"Win"});
    // EndCallBack sits exactly at the state's length and must still be delivered on the frame that
    // ends it.
    ASSERT_EQ(listener->heard.size(), 2u);
    EXPECT_EQ(listener->heard[0].substr(0, 6), "Shine@");
    EXPECT_EQ(listener->heard[1].substr(0, 12), "EndCallBack@");
    clock.step(5);
    EXPECT_EQ(ended.size(), 1u);
    animator->setSpeed(0.5f);
    // The second argument is the starting position, so the state begins halfway without a clock
    // step.
    animator->play("Win", 0.5f);
    EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-5f);
    engine::LogCapture log;
    // An unknown name is logged and leaves the current state in place.
    animator->play("Nope");
    EXPECT_TRUE(log.contains("no state \"Nope\""));
    EXPECT_EQ(animator->currentState(), "Win");
}

}  // namespace
