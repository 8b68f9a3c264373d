/*
 * Checks that services with per-run state register a reset hook and that the hooks clear that
 * state. One test fills several services, resets the engine and looks for leftovers; another shows
 * that an application shutdown clears input but leaves device records alone. The last joins two
 * hooks of its own, one of which throws, and runs the whole list.
 */
#include "engine/core/reset_hooks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/virtual_clock.h"
#include "engine/device/system.h"
#include "engine/device/toast.h"
#include "engine/input/input.h"

namespace {

using ::testing::Contains;

TEST(ResetHooks, EveryServiceJoinsOnFirstUseAndAnEngineResetClearsIt) {
    engine::VirtualClock clock;
    engine::device::ToastView::instance().show("hello", 2.0);
    engine::device::UrlOpener::instance().open("https://example.test/");
    engine::device::AppControl::instance().requestQuit(4);
    engine::Input::pressKey(engine::KeyCode::Escape);
    // A pressed key shows as down once a frame has run.
    clock.step();
    ASSERT_TRUE(engine::Input::getKeyDown(engine::KeyCode::Escape));

    const auto names = engine::ResetHooks::names();
    for (const char* name : {"device: toasts", "device: url opener", "device: app control"})
        EXPECT_THAT(names, Contains(std::string(name)));
    EXPECT_THAT(names, Contains(::testing::HasSubstr("PointerState")));  // the input's per-run state

    engine::FrameLoop::reset();
    EXPECT_TRUE(engine::device::ToastView::instance().history().empty());
    EXPECT_TRUE(engine::device::UrlOpener::instance().opened().empty());
    // The exit code was 4 after requestQuit(4), so 0 shows that the reset reached this service.
    EXPECT_EQ(engine::device::AppControl::instance().exitCode(), 0);
    // Input is read after a fresh frame, so a press still queued from before the reset would show
    // up here.
    clock.step();
    EXPECT_FALSE(engine::Input::getKey(engine::KeyCode::Escape));
}

TEST(ResetHooks, TheApplicationsShutdownResetsTheWorldAndKeepsTheDevicesRecords) {
    engine::VirtualClock clock;
    engine::device::ToastView::instance().show("bye", 2.0);
    engine::Input::pressKey(engine::KeyCode::Escape);
    engine::Application::shutdown();
    // Unlike FrameLoop::reset() in the test above, shutdown keeps the toast, so what was shown
    // while the application closed can still be read.
    EXPECT_EQ(engine::device::ToastView::instance().history().size(), 1u);
    clock.step();
    EXPECT_FALSE(engine::Input::getKey(engine::KeyCode::Escape));
}

TEST(ResetHooks, AFailingHookIsLoggedAndTheOthersStillRun) {
    // Hooks stay joined for the process: these only act while armed.
    static bool armed = false;
    // Static like the flag: the hooks outlive this test, so a captured local would dangle at the
    // next reset.
    static int later = 0;
    engine::ResetHooks::join("failing", [] {
        if (armed) throw std::runtime_error("broken reset");
    });
    engine::ResetHooks::join("counting", [] { later += armed ? 1 : 0; });
    engine::LogCapture log;
    armed = true;
    engine::ResetHooks::runAll();
    armed = false;
    // The counting hook joined after the failing one, and a count of 1 shows that it ran exactly
    // once despite the exception.
    EXPECT_EQ(later, 1);
    EXPECT_TRUE(log.contains("reset of failing"));
}

}  // namespace
