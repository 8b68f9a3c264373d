// The lobby's game history screen driven from the console front-end with the shipped script.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/console.h"
#include "tests/foundation/app_fixture.h"
#include "tests/support/secrets.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(HistoryScene, TheHistoryScriptOpensThreeGamesAfterAviator) {
    testsupport::Sandbox sandbox;
    testsupport::ScopedBackend backend{sandbox};
    testsupport::TempFolder data;
    engine::LogCapture log;
    testsupport::resetDeviceServices();

    app::ConsoleOptions options;
    options.virtualClock = true;
    options.dataDir = data.path();
    options.defaultWaitSeconds = 20;
    options.script = std::filesystem::path(QUILLNET_SOURCE_DIR) / "app/scripts/history.txt";
    std::istringstream in;
    std::ostringstream out, err;
    ASSERT_EQ(app::runConsole(options, in, out, err), 0) << err.str() << out.str();

    const std::string printed = out.str();
    const std::string rows = "Canvas/HistoryPanel/Rows/Viewport/Content/";
    EXPECT_THAT(printed, HasSubstr("label Canvas/HistoryPanel/Title: \"Aviator\""));
    EXPECT_THAT(printed, HasSubstr("label " + rows + "Row(Clone)/Date: \"05-Mar-24\\n02:07 PM\""));
    EXPECT_THAT(printed, HasSubstr("label " + rows + "Row(Clone)[35]/Serial: \"36\""));
    EXPECT_THAT(printed, HasSubstr("label " + rows + "Row(Clone)/First: \"10.5\""));
    EXPECT_THAT(printed, HasSubstr("label " + rows + "Row(Clone)/Second: \"20.5\""));
    EXPECT_THAT(printed, HasSubstr("label Canvas/HistoryPanel/NoData/Text: \"No data found\""));
    EXPECT_EQ(sandbox.requests("/api/User/aviator_myHistory").size(), 2u);
    EXPECT_EQ(sandbox.requests("/api/User/wallet_history_roulette").size(), 1u);
    EXPECT_EQ(sandbox.requests("/api/User/teenpatti_gamelog_history").size(), 1u);
    EXPECT_EQ(sandbox.requests("/api/User/wallet_history_dragon").size(), 1u);
    const auto state = sandbox.control("GET", "state");  // the loop must not range over a temporary's member
    for (const auto& u : state["users"])
        if (u["token"].is_string() && !u["token"].get<std::string>().empty()) {
            EXPECT_THAT(printed, Not(HasSubstr(u["token"].get<std::string>())));
            testsupport::expectNoSecret(log, u["token"].get<std::string>());
        }
    testsupport::expectNoSecret(log, sandbox.token());
}

}  // namespace
