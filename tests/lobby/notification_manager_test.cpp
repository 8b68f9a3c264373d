// The notifications panel: the list fetched on every show and rebuilt from scratch, the hand-built
// two-line date, the empty and refused states, and a row's picture.
#include "tests/lobby/home_lobby_fixture.h"

namespace {

using namespace testsupport::lobby_names;

class NotificationTest : public testsupport::HomeLobbyTest {
protected:
    void SetUp() override {
        HomeLobbyTest::SetUp();
        // Scripted before a test calls openLobby, so the profile request of that lobby already
        // meets the 500. userId() and userToken() still work, as they read the seeded user.
        sandbox.script("/api/User/profile", {{"status", 500}, {"times", -1}});
    }
    // The id is "1" in each notice built here, so row numbers 2, 3 and 4 in the expectations can
    // come only from the position in the list.
    static json notice(const std::string& msg, const std::string& date, const std::string& image = "") {
        return {{"id", "1"}, {"msg", msg}, {"image", image}, {"url", ""}, {"added_date", date}};
    }
    // The code is part of the body and separate from the HTTP status. A reply with code 400 is
    // therefore a readable refusal, while a scripted status of 500 is a failed request.
    static json listReply(json rows, int code = 200, const std::string& message = "Success") {
        return {{"message", message}, {"notification", std::move(rows)}, {"code", code}};
    }
    // Shows the panel and waits for its fill.
    testsupport::HomeLobby& show(std::size_t requestsBefore = 0) {
        // openLobby must have run first, since gLobby is dereferenced without a check.
        auto& lobby = *testsupport::gLobby;
        // Going from inactive to active is what starts the fetch, so a test that shows the panel
        // again hides it first.
        lobby.notificationsPanel->setActive(true);
        // With no earlier request this waits for the first; after one earlier show the caller
        // passes 1 and it waits for the second. It is an EXPECT because a function that returns a
        // value cannot use ASSERT.
        EXPECT_TRUE(requestsMade("/api/User/getNotifications", requestsBefore + 1));
        settle();
        return lobby;
    }
    // Joins number, message and date into one string per row, so a single ElementsAre checks
    // content, order and row count together.
    std::vector<std::string> rowTexts(const NotificationManager& n) {
        std::vector<std::string> out;
        for (const auto& row : n.notificationrows)
            out.push_back(labelOf(row.get(), 1) + " | " + labelOf(row.get(), 2) + " | " + labelOf(row.get(), 3));
        return out;
    }
    // Counts the objects in the hierarchy, where notificationrows is the component's own list.
    // Checking both catches rows dropped from the list but still attached to the parent.
    std::size_t rowsUnderParent(const NotificationManager& n) { return n.parent->childCount(); }
};

TEST_F(NotificationTest, RowsAreNumberedWithTheMessageAndTheTwoLineDateInReplyOrder) {
    openLobby();
    auto& lobby = show();
    // These rows come from the sandbox's own list. The second time is a quarter past midnight,
    // whose hour 0 is written as 12 AM.
    EXPECT_THAT(rowTexts(*lobby.notifications),
                ElementsAre("1 | Welcome to the sandbox table! | 05-Mar-24\n02:07 PM",
                            "2 | Deposits are credited after review. | 31-Dec-24\n12:15 AM"));
    EXPECT_FALSE(lobby.noData->activeSelf());
    EXPECT_TRUE(toasts().empty());
    // ElementsAre fixes the order of the form fields too, so sending the token before the user id
    // would fail.
    EXPECT_THAT(Sandbox::fields(sandbox.lastRequest("/api/User/getNotifications")),
                ElementsAre(Field{"user_id", userId()}, Field{"token", userToken()}));
    EXPECT_TRUE(log.contains("RES_Check + notification image notice1.png"));
    EXPECT_TRUE(log.contains("RES_Check + notification image 2 notice1.png"));
}

TEST_F(NotificationTest, EveryShowRebuildsTheListFromTheLatestReply) {
    openLobby();
    show();
    auto& lobby = *testsupport::gLobby;
    lobby.notificationsPanel->setActive(false);
    sandbox.script("/api/User/getNotifications", {{"json", listReply(json::array({notice("Only", "2024-01-02 03:04:05")}))}});
    // One request is already on record, so passing 0 would be satisfied by it and the old rows
    // could be read.
    show(1);
    EXPECT_THAT(rowTexts(*lobby.notifications), ElementsAre("1 | Only | 02-Jan-24\n03:04 AM"));
    // The first reply gave two rows; a single child shows that their objects left the parent too.
    EXPECT_EQ(rowsUnderParent(*lobby.notifications), 1u);
}

TEST_F(NotificationTest, AnEmptyListShowsTheEmptyStateWithoutAToast) {
    openLobby();
    sandbox.script("/api/User/getNotifications", {{"json", listReply(json::array())}});
    auto& lobby = show();
    EXPECT_TRUE(lobby.notifications->notificationrows.empty());
    EXPECT_TRUE(lobby.noData->activeSelf());
    EXPECT_TRUE(toasts().empty());
}

// The refusal carries a row of its own, so the empty result shows that the body's code decides and
// not the contents of the list.
TEST_F(NotificationTest, ARefusalShowsTheEmptyStateAndTheMessageAndClearsTheRows) {
    openLobby();
    show();
    auto& lobby = *testsupport::gLobby;
    lobby.notificationsPanel->setActive(false);
    sandbox.script("/api/User/getNotifications",
                   {{"json", listReply(json::array({notice("x", "2024-01-01 00:00:00")}), 400, "No notifications")}});
    show(1);
    EXPECT_TRUE(lobby.notifications->notificationrows.empty());
    EXPECT_EQ(rowsUnderParent(*lobby.notifications), 0u);
    EXPECT_TRUE(lobby.noData->activeSelf());
    EXPECT_THAT(toasts(), ElementsAre("No notifications"));
}

TEST_F(NotificationTest, AFailedRequestLeavesTheRowsAsTheyWereWithoutAToast) {
    openLobby();
    show();
    auto& lobby = *testsupport::gLobby;
    // An error status, a body that cannot be parsed and a dropped connection: three failures that
    // give no usable list.
    const json failures[] = {{{"status", 500}}, {{"malformed", true}}, {{"drop", true}}};
    std::size_t made = 1;
    for (const json& failure : failures) {
        SCOPED_TRACE(failure.dump());
        lobby.notificationsPanel->setActive(false);
        sandbox.script("/api/User/getNotifications", failure);
        // The first show made request 1, so the rounds pass 1, 2 and 3 and wait for totals of 2, 3
        // and 4.
        show(made++);
        // The two rows are those of the first successful show, kept through all three failures.
        EXPECT_EQ(lobby.notifications->notificationrows.size(), 2u);
        EXPECT_EQ(rowsUnderParent(*lobby.notifications), 2u);
        EXPECT_TRUE(toasts().empty());
    }
}

// One bad date has the wrong shape and the other the right shape but no such day, February 30. The
// valid row after them shows that neither stops the loop, and its noon time must read 12 PM.
TEST_F(NotificationTest, ADateThatDoesNotReadShowsInvalidDateAndTheFillGoesOn) {
    openLobby();
    sandbox.script("/api/User/getNotifications",
                   {{"json", listReply(json::array({notice("a", "2024-03-05 14:07:00"), notice("b", "05/03/2024"),
                                                    notice("c", "2024-02-30 10:00:00"), notice("d", "2024-12-31 12:00:00")}))}});
    auto& lobby = show();
    EXPECT_THAT(rowTexts(*lobby.notifications),
                ElementsAre("1 | a | 05-Mar-24\n02:07 PM", "2 | b | Invalid Date", "3 | c | Invalid Date",
                            "4 | d | 31-Dec-24\n12:00 PM"));
    EXPECT_EQ(rowsUnderParent(*lobby.notifications), 4u);
}

TEST_F(NotificationTest, TappingARowShowsItsPictureInThePopup) {
    openLobby();
    // Makes the picture available at the path that the bare name "a.png" is expected to lead to.
    sandbox.control("POST", "images", {{"path", "/uploads/images/a.png"}});
    sandbox.script("/api/User/getNotifications",
                   {{"json", listReply(json::array({notice("with", "2024-01-01 00:00:00", "a.png"),
                                                    notice("without", "2024-01-01 00:00:00")}))}});
    auto& lobby = show();
    ASSERT_TRUE(lobby.notifications->notificationrows[0]->getComponent<engine::Button>()->click());
    // The popup opens after the picture request is answered, so frames have to be pumped before
    // the sprite is checked.
    ASSERT_TRUE(until([&] { return lobby.picturePopup->activeSelf(); }));
    EXPECT_TRUE(lobby.picture->sprite());
    EXPECT_EQ(sandbox.requests("/uploads/images/a.png").size(), 1u);

    // No picture name: the bare picture root is asked for and the popup opens empty.
    lobby.picturePopup->setActive(false);
    ASSERT_TRUE(lobby.notifications->notificationrows[1]->getComponent<engine::Button>()->click());
    ASSERT_TRUE(until([&] { return lobby.picturePopup->activeSelf(); }));
    // The first tap left a sprite in this same image, so the check also shows that the old picture
    // does not stay behind.
    EXPECT_FALSE(lobby.picture->sprite());
    EXPECT_EQ(sandbox.requests("/uploads/images/").size(), 1u);
}

// Hour 14 becomes 02 PM, 0 becomes 12 AM and 12 stays 12 PM. Seconds are cut and not rounded, so
// 12:00:59 gives 12:00, and the year keeps its last two digits, 2000 giving 00. A "T" separator,
// absent seconds and February 29 in 2023, which is not a leap year, are refused.
TEST(NotificationDates, FormatAndMonthNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"2024-03-05 14:07:00", "05-Mar-24\n02:07 PM"}, {"2024-12-31 00:15:00", "31-Dec-24\n12:15 AM"},
        {"2000-01-09 12:00:59", "09-Jan-00\n12:00 PM"}, {"1999-07-20 11:59:00", "20-Jul-99\n11:59 AM"},
        {"2024-03-05T14:07:00", "Invalid Date"},        {"2024-03-05 14:07", "Invalid Date"},
        {"", "Invalid Date"},                           {"2023-02-29 10:00:00", "Invalid Date"}};
    for (const auto& [in, out] : cases) EXPECT_EQ(Quillnet::NotificationManager::FormatDateTime(in), out) << in;
    EXPECT_EQ(Quillnet::NotificationManager::GetMonthAbbreviation(1), "Jan");
    EXPECT_EQ(Quillnet::NotificationManager::GetMonthAbbreviation(12), "Dec");
    // Months count from 1, so 0 and 13 lie just outside the range and give an empty string.
    EXPECT_EQ(Quillnet::NotificationManager::GetMonthAbbreviation(0), "");
    EXPECT_EQ(Quillnet::NotificationManager::GetMonthAbbreviation(13), "");
}

}  // namespace
