// The lobby's game history screen driven from the console front-end with the shipped script.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/app/shipped_script.h"
#include "tests/support/secrets.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(HistoryScene, TheHistoryScriptOpensThreeGamesAfterAviator) {
    testsupport::ShippedScript run("history.txt");
    // The run has already finished when the constructor returns. A failed script ends the test
    // here, with both streams printed, because nothing below would mean much.
    ASSERT_EQ(run.code, 0) << run.err << run.out;
    testsupport::Sandbox& sandbox = run.sandbox;
    engine::LogCapture& log = run.log;

    const std::string& printed = run.out;
    // A bare Row(Clone) is the first row, and later ones carry a zero-based index. Row(Clone)[35]
    // is therefore the thirty-sixth row, and its Serial reads 36.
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
    // Users without a token are skipped: an empty string is a substring of any text, so the
    // Not(HasSubstr) check would fail for them.
    for (const auto& u : state["users"])
        if (u["token"].is_string() && !u["token"].get<std::string>().empty()) {
            EXPECT_THAT(printed, Not(HasSubstr(u["token"].get<std::string>())));
            testsupport::expectNoSecret(log, u["token"].get<std::string>());
        }
    // The sandbox's own token is checked apart from the users' tokens, against the log that covers
    // the whole run.
    testsupport::expectNoSecret(log, sandbox.token());
}

}  // namespace
