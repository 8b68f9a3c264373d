// The welcome bonus popup: the automatic opening once per run and its decision table, the lobby's
// button, the day tiles, and the collect with its toast, wallet refresh and close.
#include "tests/lobby/home_lobby_fixture.h"

namespace {

using namespace testsupport::lobby_names;

// The lobby asks for the bonus by itself when it opens, so the reply is scripted before that. The
// profile request fails throughout, which keeps a profile load from changing the lobby meanwhile.
class DailyRewardsTest : public testsupport::HomeLobbyTest {
protected:
    void SetUp() override {
        HomeLobbyTest::SetUp();
        testsupport::gWithRewards = true;
        sandbox.script("/api/User/profile", {{"status", 500}, {"times", -1}});
    }
    // Day i + 1 is worth 10 * (i + 1) coins, so seven days give 10 to 70 and every tile has its
    // own amount. Without withList the key is missing altogether, which is not the same as an
    // empty list.
    static json bonusReply(int days, int collected, const std::string& today, bool withList = true) {
        json list = json::array();
        for (int i = 0; i < days; ++i) list.push_back({{"id", std::to_string(i + 1)}, {"coin", std::to_string(10 * (i + 1))}});
        json reply = {{"message", "Success"}, {"today_collected", today}, {"collected_days", collected}};
        if (withList) reply["welcome_bonus"] = list;
        reply["code"] = 200;
        return reply;
    }
    // Opens a lobby whose automatic request gets this reply and waits until it is handled. EXPECT
    // is used because gtest's ASSERT macros return without a value and cannot stand in a function
    // that returns one.
    testsupport::HomeLobby& openWith(const json& reply) {
        sandbox.script("/api/User/welcome_bonus", {{"json", reply}});
        auto& lobby = openLobby();
        EXPECT_TRUE(requestsMade("/api/User/welcome_bonus", 1));
        settle();
        return lobby;
    }
    static std::vector<std::string> amounts(const testsupport::HomeLobby& lobby) {
        std::vector<std::string> out;
        for (const auto& day : lobby.rewards->dailyrewardlist) out.push_back(labelOf(day.get(), 1));
        return out;
    }
    // The mark of a collected day is the first child of the tile's first child, so these lookups
    // depend on how the tile is built.
    static std::vector<bool> marks(const testsupport::HomeLobby& lobby) {
        std::vector<bool> out;
        for (const auto& day : lobby.rewards->dailyrewardlist)
            out.push_back(day->transform()->getChild(0)->getChild(0)->gameObject()->activeSelf());
        return out;
    }
    // Goes through the global lobby, so it reads the latest one after a test has opened another.
    bool popupOpen() { return testsupport::gLobby->bonusPanel->activeSelf(); }
};

// Two days are collected and today's is still waiting, so the popup opens by itself with the first
// two of seven tiles marked.
TEST_F(DailyRewardsTest, AWaitingDayOpensTheFilledPopupByItself) {
    auto& lobby = openWith(bonusReply(7, 2, "0"));
    EXPECT_TRUE(popupOpen());
    EXPECT_THAT(amounts(lobby), ElementsAre("10", "20", "30", "40", "50", "60", "70"));
    EXPECT_THAT(marks(lobby), ElementsAre(true, true, false, false, false, false, false));
    EXPECT_TRUE(log.contains("RES_Check + API-Call + ShowRewards"));
    EXPECT_TRUE(log.contains("bonus.collected_days2"));
    EXPECT_TRUE(log.contains("bonus.welcome_bonus.Count7"));
    EXPECT_TRUE(log.contains("RES_check + Welcome Count 7"));
    EXPECT_TRUE(log.contains("RES_check + Open daily rewards"));
    EXPECT_THAT(Sandbox::fields(sandbox.lastRequest("/api/User/welcome_bonus")),
                ElementsAre(Field{"user_id", userId()}, Field{"token", userToken()}));
}

// In these rows the popup opens by itself only if today is "0" and the collected count differs
// from the number of days. The button opens it for every row, whatever the reply says.
TEST_F(DailyRewardsTest, TheAutomaticOpeningFollowsTheDecisionTableAndTheButtonAlwaysOpens) {
    struct Case {
        int collected;
        std::string today;
        bool opensByItself;
        std::vector<bool> marksAfterButton;
    };
    const std::vector<bool> none(7, false), all(7, true);
    // Eight collected days do not fit seven days, so no tile is filled or marked, yet the popup
    // still opens.
    const Case cases[] = {{8, "0", true, none},  // more collected than days: opened, tiles untouched
                          {7, "0", false, all},
                          {7, "1", false, all},
                          {3, "1", false, {true, true, true, false, false, false, false}},
                          {3, "0", true, {true, true, true, false, false, false, false}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.collected) + " " + c.today);
        // The flag is static and outlives each lobby, so without this reset the second row would
        // send no automatic request.
        DailyRewards::rewardsShown = false;
        const json reply = bonusReply(7, c.collected, c.today);
        auto& lobby = openWith(reply);
        EXPECT_EQ(popupOpen(), c.opensByItself);
        // Closed by hand, so that an open popup after the button press can only come from the
        // button.
        lobby.bonusPanel->setActive(false);
        sandbox.script("/api/User/welcome_bonus", {{"json", reply}});
        lobby.rewards->DailyRewardButton();
        ASSERT_TRUE(until([&] { return popupOpen(); }));
        EXPECT_THAT(marks(lobby), c.marksAfterButton);
        // Blank amounts confirm that the tiles were skipped altogether and not merely left
        // unmarked.
        if (c.collected > 7) {
            EXPECT_THAT(amounts(lobby), ElementsAre("", "", "", "", "", "", ""));
        }
    }
}

// The second lobby is opened in the same run, so the count stays at one even though the first
// reply did not open the popup.
TEST_F(DailyRewardsTest, TheAutomaticRequestIsTriedOncePerRun) {
    openWith(bonusReply(7, 7, "1"));
    openLobby();
    settle();
    EXPECT_EQ(sandbox.requests("/api/User/welcome_bonus").size(), 1u);
}

// Filling stops at the shorter of days and tiles. With seven days, six collected and five tiles,
// the amounts end at 50, all five tiles are marked, and the difference is only logged.
TEST_F(DailyRewardsTest, MoreDaysThanTilesOrNoListNeverReachPastTheTiles) {
    // Has to be set before the lobby is opened, because the tiles are created with it.
    testsupport::gDayTiles = 5;
    auto& lobby = openWith(bonusReply(7, 6, "0"));
    EXPECT_TRUE(popupOpen());
    EXPECT_THAT(amounts(lobby), ElementsAre("10", "20", "30", "40", "50"));
    EXPECT_THAT(marks(lobby), ElementsAre(true, true, true, true, true));
    EXPECT_TRUE(log.contains("Welcome bonus has 7 days for 5 tiles"));

    // No list at all: no days, nothing collected; the button opens an empty popup.
    lobby.bonusPanel->setActive(false);
    sandbox.script("/api/User/welcome_bonus", {{"json", bonusReply(0, 0, "0", false)}});
    lobby.rewards->DailyRewardButton();
    ASSERT_TRUE(until([&] { return popupOpen(); }));
    EXPECT_TRUE(log.contains("bonus.welcome_bonus.Count0"));
}

TEST_F(DailyRewardsTest, AFailedRequestShowsNothing) {
    const json failures[] = {{{"status", 500}}, {{"malformed", true}}, {{"drop", true}}};
    for (const json& failure : failures) {
        SCOPED_TRACE(failure.dump());
        // Reset in every round, since the automatic request goes out only once per run.
        DailyRewards::rewardsShown = false;
        openWith(failure);
        EXPECT_FALSE(popupOpen());
        EXPECT_TRUE(toasts().empty());
    }
}

// Follows a collect from tap to closed popup: one request, then the backend's message, one wallet
// refresh and the close. The reply is held back so that the state in between can be checked.
TEST_F(DailyRewardsTest, CollectShowsTheMessageRefreshesTheWalletOnceAndClosesThePopup) {
    auto& lobby = openWith(bonusReply(7, 0, "0"));
    ASSERT_TRUE(popupOpen());
    sandbox.hold("collect", "/api/User/collect_welcome_bonus");
    lobby.rewards->Collect();
    // Set during the call itself, before any frame has passed, so even a second tap in the same
    // frame is caught.
    EXPECT_TRUE(lobby.rewards->collecting());
    // A second tap while the first is on its way is ignored.
    lobby.rewards->Collect();
    sandbox.waitUntilArrived("collect", clock);
    lobby.rewards->Collect();
    clock.step(3);
    EXPECT_TRUE(lobby.rewards->collecting());
    EXPECT_TRUE(toasts().empty());
    sandbox.release("collect");
    ASSERT_TRUE(until([&] { return !toasts().empty(); }));
    ASSERT_TRUE(requestsMade("/api/User/wallet", 1));
    settle();
    // Half a second more leaves the popup time to close before it is checked.
    clock.advance(0.5f);
    EXPECT_THAT(toasts(), ElementsAre("Bonus of 10 collected"));
    EXPECT_EQ(sandbox.requests("/api/User/collect_welcome_bonus").size(), 1u);
    EXPECT_EQ(sandbox.requests("/api/User/wallet").size(), 1u);
    EXPECT_FALSE(popupOpen());
    EXPECT_FALSE(lobby.rewards->collecting());
    // The stored bonus must equal the sandbox's balance after the collect, which shows that the
    // refresh fetched the new amount and did not just run.
    EXPECT_EQ(store().getString("bonus"), sandbox.user(userId())["bonus_wallet"].get<std::string>());
    EXPECT_TRUE(log.contains("RES_Check + API-Call + profile"));

    // Collected today: the backend refuses; its message shows and the refresh and close happen all the same.
    lobby.rewards->DailyRewardButton();
    ASSERT_TRUE(until([&] { return popupOpen(); }));
    lobby.rewards->Collect();
    // Requests are counted over the whole test, so two means one refresh for each of the two
    // collects.
    ASSERT_TRUE(requestsMade("/api/User/wallet", 2));
    settle();
    clock.advance(0.5f);
    EXPECT_EQ(lastToast(), "Today's bonus is already collected");
    EXPECT_FALSE(popupOpen());
}

// A dropped connection brings no message to show, so the popup stays open and the wallet is left
// alone. The collecting flag must still be cleared, or the second tap would be ignored and its
// request never sent.
TEST_F(DailyRewardsTest, AFailedCollectShowsNoToastAndAllowsAnotherTap) {
    auto& lobby = openWith(bonusReply(7, 0, "0"));
    sandbox.script("/api/User/collect_welcome_bonus", {{"drop", true}});
    lobby.rewards->Collect();
    ASSERT_TRUE(requestsMade("/api/User/collect_welcome_bonus", 1));
    settle();
    EXPECT_TRUE(toasts().empty());
    EXPECT_TRUE(popupOpen());
    EXPECT_FALSE(lobby.rewards->collecting());
    EXPECT_EQ(sandbox.requests("/api/User/wallet").size(), 0u);
    lobby.rewards->Collect();
    ASSERT_TRUE(requestsMade("/api/User/collect_welcome_bonus", 2));
}

}  // namespace
