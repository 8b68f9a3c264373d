// The slot kit screen driven from the console with the shipped script: a touch on a world button
// through the touch pad, a kit window, and a message box answered both ways.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/app/shipped_script.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(SlotKitScene, TheScriptOpensTheWindowByTouchAndAnswersItsMessageBox) {
    testsupport::ShippedScript run("slot-kit.txt");
    ASSERT_EQ(run.code, 0) << run.err << run.out;
    const std::string& printed = run.out;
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
