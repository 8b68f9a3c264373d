/*
 * Steps a VirtualClock by hand to pin down when a key press reaches Input: the press waits for the
 * next frame, counts as down for that one frame and as up in the frame after.
 */
#include <gtest/gtest.h>

#include "engine/core/virtual_clock.h"
#include "engine/input/input.h"

namespace {

using engine::Input;
using engine::KeyCode;

TEST(Input, APressIsDownForTheNextFrameAndUpForTheOneAfter) {
    engine::VirtualClock clock;
    Input::pressKey(KeyCode::Escape);
    EXPECT_FALSE(Input::getKeyDown(KeyCode::Escape));  // not before the frame that sees it
    clock.step();
    EXPECT_TRUE(Input::getKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::getKey(KeyCode::Escape));
    EXPECT_FALSE(Input::getKeyDown(KeyCode::Return));
    clock.step();
    EXPECT_FALSE(Input::getKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::getKeyUp(KeyCode::Escape));
    clock.step();
    EXPECT_FALSE(Input::getKeyUp(KeyCode::Escape));
}

TEST(Input, APressOfAnEarlierRunIsForgottenAfterAReset) {
    {
        engine::VirtualClock clock;
        clock.step(10);
        Input::pressKey(KeyCode::Escape);  // down in frame 11 of that run, which never comes
    }
    engine::VirtualClock clock;
    // Runs past frame 11 on the second clock: a press kept from the first would show as down in
    // frame 11 and as up in frame 12.
    for (int frame = 1; frame <= 15; ++frame) {
        clock.step();
        EXPECT_FALSE(Input::getKeyDown(KeyCode::Escape)) << "frame " << frame;
        EXPECT_FALSE(Input::getKeyUp(KeyCode::Escape)) << "frame " << frame;
    }
}

}  // namespace
