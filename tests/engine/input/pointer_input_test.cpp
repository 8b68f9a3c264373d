/*
 * Feeds finger and mouse reports to Input and checks what each clock step makes of them. Reports
 * wait in a queue, and a step turns them into touches with a phase, a position and a delta. The
 * first finger also drives mouse button 0 and the mouse position. Input is static state, so the
 * tests depend on the clock and on FrameLoop::reset to start from nothing.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/virtual_clock.h"
#include "engine/input/input.h"

namespace {

using engine::Input;
using engine::TouchPhase;
using engine::Vector2;

class PointerInput : public ::testing::Test {
protected:
    // googletest builds a new fixture for each test, so every test runs on its own clock.
    engine::VirtualClock clock;
};

TEST_F(PointerInput, APressAndReleaseReportedTogetherTakeTwoFrames) {
    Input::pressPointer(0, {100, 200});
    Input::releasePointer(0, {100, 200});
    EXPECT_EQ(Input::touchCount(), 0);  // nothing before the next frame
    // Both reports wait at first. The step below takes just the press, because a finger cannot
    // begin and end in the same frame without one phase being lost.
    EXPECT_EQ(Input::pendingPointerReports(), 2);

    clock.step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::getTouch(0).position, Vector2(100, 200));
    EXPECT_TRUE(Input::getMouseButtonDown(0));  // the first finger drives the mouse
    EXPECT_EQ(Input::mousePosition(), engine::Vector3(100, 200, 0));

    clock.step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::getMouseButtonUp(0));
    EXPECT_FALSE(Input::getMouseButton(0));

    clock.step();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::pendingPointerReports(), 0);
}

TEST_F(PointerInput, MovesRunTogetherIntoOneFrameWithTheirDelta) {
    Input::pressPointer(3, {10, 10});
    clock.step();
    Input::movePointer(3, {20, 10});
    Input::movePointer(3, {30, 15});
    clock.step();
    engine::Touch t = Input::getTouch(0);
    EXPECT_EQ(t.fingerId, 3);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    // The delta runs from the position of the previous frame, not from the last report: (30,15)
    // minus (10,10) is (20,5).
    EXPECT_EQ(t.deltaPosition, Vector2(20, 5));
    clock.step();
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::getTouch(0).deltaPosition, Vector2(0, 0));
}

TEST_F(PointerInput, TwoFingersEachKeepTheirOwnIdAndOnlyTheFirstMovesTheMouse) {
    Input::pressPointer(0, {10, 10});
    clock.step();
    Input::pressPointer(1, {500, 500});
    Input::movePointer(0, {12, 10});
    // Reports of different fingers share a frame, unlike the press and release of one finger.
    clock.step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(0).fingerId, 0);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::getTouch(1).fingerId, 1);
    EXPECT_EQ(Input::getTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(Input::mousePosition(), engine::Vector3(12, 10, 0));
    // Finger 0 went down a frame earlier and finger 1 does not drive the mouse, so the button has
    // no new press.
    EXPECT_FALSE(Input::getMouseButtonDown(0));
}

TEST_F(PointerInput, BadReportsAreRefused) {
    engine::LogCapture log;
    EXPECT_FALSE(Input::pressPointer(0, {NAN, 1}));
    EXPECT_FALSE(Input::movePointer(4, {1, 1}));     // not down
    EXPECT_FALSE(Input::releasePointer(4, {1, 1}));  // not down
    EXPECT_TRUE(Input::pressPointer(4, {1, 1}));
    EXPECT_FALSE(Input::pressPointer(4, {1, 1}));  // already down
    EXPECT_TRUE(Input::isFingerDown(4));
    EXPECT_FALSE(Input::pressMouse(7, {0, 0}));  // no such button
    // Just the one accepted press is queued; a refused report leaves nothing behind.
    EXPECT_EQ(Input::pendingPointerReports(), 1);
    EXPECT_FALSE(log.lines().empty());
}

TEST_F(PointerInput, TheMouseOnItsOwnAndAResetForgetsEverything) {
    EXPECT_FALSE(Input::mousePresent());
    Input::moveMouse({5, 6});
    Input::pressMouse(1, {7, 8});
    clock.step();
    EXPECT_TRUE(Input::mousePresent());
    EXPECT_TRUE(Input::getMouseButtonDown(1));
    // The press carries its own position, which replaces the (5,6) of the move in the same frame.
    EXPECT_EQ(Input::mousePosition(), engine::Vector3(7, 8, 0));
    Input::pressPointer(0, {1, 1});
    engine::FrameLoop::reset();
    EXPECT_FALSE(Input::mousePresent());
    EXPECT_EQ(Input::pendingPointerReports(), 0);
    clock.step();
    EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
