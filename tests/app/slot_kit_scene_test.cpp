// The slot kit screen driven from the console with the shipped script: a touch on a world button
// through the touch pad, a kit window, and a message box answered both ways.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/console.h"
#include "tests/foundation/app_fixture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(SlotKitScene, TheScriptOpensTheWindowByTouchAndAnswersItsMessageBox) {
    testsupport::Sandbox sandbox;
    testsupport::ScopedBackend backend{sandbox};
    testsupport::TempFolder data;
    engine::LogCapture log;
    testsupport::resetDeviceServices();

    app::ConsoleOptions options;
    options.virtualClock = true;
    options.dataDir = data.path();
    options.defaultWaitSeconds = 20;
    options.script = std::filesystem::path(QUILLNET_SOURCE_DIR) / "app/scripts/slot-kit.txt";
    std::istringstream in;
    std::ostringstream out, err;
    ASSERT_EQ(app::runConsole(options, in, out, err), 0) << err.str() << out.str();

    const std::string printed = out.str();
    EXPECT_THAT(printed, HasSubstr("touch Info: at (960, 324)"));
    EXPECT_THAT(printed, HasSubstr("label Windows/InfoWindow(Clone)/Panel/Title: \"Pay table\""));
    EXPECT_THAT(printed, HasSubstr("label Windows/MessageBox(Clone)/Panel/Message: \"Close the pay table?\""));
    EXPECT_THAT(printed, HasSubstr("button Windows/MessageBox(Clone)/Panel/Yes: \"Yes\""));
    EXPECT_THAT(printed, Not(HasSubstr("button Windows/MessageBox(Clone)/Panel/Cancel")));

    // Yes: the box closes, then the window; the last `show` has nothing left.
    const std::string last = printed.substr(printed.rfind("tap Windows/MessageBox(Clone)/Panel/Yes"));
    EXPECT_THAT(last, HasSubstr("gone Windows/InfoWindow(Clone)/Panel/Close"));
    EXPECT_THAT(last, HasSubstr("gone Windows/MessageBox(Clone)/Panel/Yes"));
    EXPECT_THAT(last.substr(last.rfind("> show")), HasSubstr("-- SlotKit (4): 0 widgets --"));
    // After No, the window was still there.
    const std::string afterNo = printed.substr(printed.find("tap Windows/MessageBox(Clone)/Panel/No"));
    EXPECT_THAT(afterNo.substr(0, afterNo.find("tap Windows/InfoWindow(Clone)/Panel/Close")),
                HasSubstr("button Windows/InfoWindow(Clone)/Panel/Close: \"Close\""));
}

}  // namespace
