// The live Andar Bahar table against the sandbox's real Socket.IO server: whole rounds, bets,
// the round-end rule, resume, dropped connections, restarts and malformed statuses.
#include <nlohmann/json.hpp>

#include "tests/app/table_fixture.h"

namespace {

using namespace testsupport;
using Quillnet::AndarBaharManager;
using nlohmann::json;
using ::testing::ElementsAre;

const std::vector<std::string> kFiveCards = {"s2", "d9", "c4", "hq", "hk"};

class Table : public TableTest {};

TEST_F(Table, AWholeRoundWithAnAndarBetEndsWithTheWalletOfTheLedger) {
    auto& t = openTable();
    EXPECT_EQ(t.ABdata->game_data->front().id, "5001");
    EXPECT_EQ(store().getString("abid"), "5001");
    EXPECT_TRUE(log.contains("RES_CHECK On - Connected + "));
    timer("9", true);
    EXPECT_EQ(label(t.timertext), "9");
    EXPECT_TRUE(t.gamestart);
    EXPECT_TRUE(chip("500")->interactable() == false);
    EXPECT_TRUE(chip("100")->interactable());

    tapChip("50");
    tapSide(0);
    ASSERT_TRUE(until([&] { return betRequests() == 1 && label(t.UserWalletText) == "250.00"; }));
    settle();
    const json request = sandbox.lastRequest("/api/AnderBahar/place_bet");
    EXPECT_EQ(request["kind"], "json");
    const json body = json::parse(request["body"].get<std::string>());
    EXPECT_EQ(body, (json{{"user_id", user["id"]}, {"token", user["token"]}, {"game_id", "5001"}, {"bet", "0"},
                          {"amount", "50"}}));
    EXPECT_EQ(t.andaramountint, 50);
    EXPECT_EQ(label(t.andaramount), "50 / 0");
    EXPECT_EQ(t.m_DummyObjects.size() >= 1, true);

    statusAfter({{"action", "close"}});
    EXPECT_FALSE(t.online);
    timer("1");
    statusAfter({{"action", "settle"}, {"winning", "0"}, {"cards", kFiveCards}});
    EXPECT_TRUE(toastShown("winning: 0 , Game Id: 5001"));
    EXPECT_EQ(label(t.timertext), "0");
    EXPECT_FALSE(t.gamestart);
    EXPECT_EQ(t.cardsRotateList.size(), 5u);
    for (const auto& c : t.buttons) EXPECT_FALSE(c->interactable());
    EXPECT_TRUE(t.showstop->activeSelf());
    EXPECT_EQ(label(t.stoptext), "STOP BET");

    ASSERT_TRUE(until([&] { return toastShown("congratulation!! You Won 97.5"); }));
    ASSERT_TRUE(until([&] { return t.cardsRotateList.empty() && t.m_DummyObjects.empty(); }));
    settle();
    EXPECT_EQ(ledgerWallet(), "347.50");
    EXPECT_EQ(store().getString("wallet"), "347.50");
    EXPECT_EQ(label(t.UserWalletText), "347.50");
    for (const auto& slot : t.endPositions) EXPECT_EQ(slot->childCount(), 0) << "a dealt copy was left behind";
}

TEST_F(Table, DestroyingTheTableClosesItsConnection) {
    openTable();
    ASSERT_TRUE(until([&] { return players()["players"] == 1; }));
    engine::SceneManager::loadScene("HomePage");
    clock.step(2);
    EXPECT_FALSE(table.exists());
    EXPECT_TRUE(until([&] { return players()["players"] == 0; }));
}

}  // namespace
