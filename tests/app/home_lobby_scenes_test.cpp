// The home lobby's side panels driven from the console front-end against the sandbox backend,
// and the shipped lobby script.
#include "tests/app/console_session.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testsupport::Session;

class HomeLobbyScenes : public testsupport::ConsoleSessionTest {};

TEST_F(HomeLobbyScenes, TheLobbyScriptCollectsTheBonusShowsBannersAndNotificationsAndOpensATile) {
    Session s = runShipped("home_lobby.txt");
    ASSERT_EQ(s.code, 0) << s.err << s.out;
    // Three banner tiles, the notifications with their two-line dates.
    EXPECT_THAT(s.out, HasSubstr("Canvas/Banners/Viewport/Content/Banner(Clone)[2]"));
    EXPECT_THAT(s.out, Not(HasSubstr("Canvas/Banners/Viewport/Content/Banner(Clone)[3]")));
    EXPECT_THAT(s.out, HasSubstr("Row(Clone): \"1 | Welcome to the sandbox table! | 05-Mar-24\\n02:07 PM\""));
    EXPECT_THAT(s.out, HasSubstr("Row(Clone)[1]: \"2 | Deposits are credited after review. | 31-Dec-24\\n12:15 AM\""));
    EXPECT_THAT(s.out, HasSubstr("toast: \"Bonus of 10 collected\""));
    EXPECT_THAT(s.out, HasSubstr("label Canvas/Header/Wallet: \"1010.00\""));
    EXPECT_THAT(s.out, HasSubstr("label Canvas/HistoryPanel/Title: \"Roulette\""));
    // The table's tile opens the table.
    EXPECT_THAT(s.out, HasSubstr("scene: AndarBahar (3)"));
    EXPECT_EQ(stored("bonus"), "60.00");
}

}  // namespace
