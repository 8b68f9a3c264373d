// The live Andar Bahar table against the sandbox's real Socket.IO server: whole rounds, bets,
// the round-end rule, resume, dropped connections, restarts and malformed statuses.
#include <nlohmann/json.hpp>

#include "tests/app/table_fixture.h"

namespace {

using namespace testsupport;
using Quillnet::AndarBaharManager;
using nlohmann::json;
using ::testing::ElementsAre;

// Plays the live table against a sandbox server, with the game on a virtual clock. TableTest
// supplies the steps: openTable brings the table up, tapChip and tapSide place a bet, statusAfter
// makes the server act, and rawStatus feeds a status text of the test's own. A full round end
// needs a timer value of "1" followed by a status "1" with cards; the stop banner, the deal, the
// highlight, the result and the clearing of the table come after it. Server replies come in their
// own time, so tests wait for them with until and call settle before checking that nothing else
// changed.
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
    // The label changes only once the reply is in: 300.00 - 50 = 250.00. Waiting for the request
    // alone would let the checks below run before the stake is credited.
    ASSERT_TRUE(until([&] { return betRequests() == 1 && label(t.UserWalletText) == "250.00"; }));
    settle();
    const json request = sandbox.lastRequest("/api/AnderBahar/place_bet");
    EXPECT_EQ(request["kind"], "json");
    const json body = json::parse(request["body"].get<std::string>());
    EXPECT_EQ(body, (json{{"user_id", user["id"]}, {"token", user["token"]}, {"game_id", "5001"}, {"bet", "0"},
                          {"amount", "50"}}));
    EXPECT_EQ(t.andaramountint, 50);
    // The first number is the user's own stake, the second the side's total taken from the status.
    EXPECT_EQ(label(t.andaramount), "50 / 0");
    EXPECT_EQ(t.m_DummyObjects.size() >= 1, true);

    statusAfter({{"action", "close"}});
    EXPECT_FALSE(t.online);
    // The last timer value has to be "1" when the settle status arrives, or the round would not
    // end.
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
    // 250.00 after the bet plus the 97.50 won. The ledger, the store and the label must agree.
    EXPECT_EQ(ledgerWallet(), "347.50");
    EXPECT_EQ(store().getString("wallet"), "347.50");
    EXPECT_EQ(label(t.UserWalletText), "347.50");
    for (const auto& slot : t.endPositions) EXPECT_EQ(slot->childCount(), 0) << "a dealt copy was left behind";
}

TEST_F(Table, DestroyingTheTableClosesItsConnection) {
    openTable();
    // The server must have counted the player first; otherwise the 0 waited for below could be the
    // count from before the connection.
    ASSERT_TRUE(until([&] { return players()["players"] == 1; }));
    engine::SceneManager::loadScene("HomePage");
    clock.step(2);
    EXPECT_FALSE(table.exists());
    EXPECT_TRUE(until([&] { return players()["players"] == 0; }));
}

}  // namespace

namespace {

// --- bets ----------------------------------------------------------------------------------------

class Bets : public TableTest {
protected:
    // The "9" leaves the table in its betting time; before a first timer value the chips are all
    // off.
    AndarBaharManager& openForBets() {
        auto& t = openTable();
        timer("9");
        return t;
    }
    void scriptBetReply(const json& answer) { sandbox.script("/api/AnderBahar/place_bet", answer); }
};

TEST_F(Bets, ARefusedBetShowsTheServersMessageAndChangesNothingElse) {
    auto& t = openForBets();
    // The simulated players (who start 0.2 seconds into the round) stop betting, so only the
    // user's coin is added.
    clock.advance(0.5f);
    Quillnet::GameBetUtil::StopBet();
    clock.advance(1.0f);
    const std::size_t coins = t.m_DummyObjects.size();
    // The refusal carries a wallet of 1.00 on purpose: if the table took it, the 300.00 expected
    // below would be gone.
    scriptBetReply({{"json", {{"message", "Betting is closed"}, {"bet_id", 0}, {"wallet", "1.00"}, {"code", 406}}}});
    tapChip("50");
    tapSide(1);
    ASSERT_TRUE(until([&] { return toastShown("Betting is closed"); }));
    settle();
    EXPECT_EQ(store().getString("wallet"), "300.00");
    EXPECT_EQ(label(t.UserWalletText), "300.00");
    EXPECT_EQ(t.baharamountint, 0);
    EXPECT_EQ(t.m_DummyObjects.size(), coins + 1) << "the tapped coin stays on the table";
}

TEST_F(Bets, AFailedBetStoresShowsAndRefreshesNothing) {
    auto& t = openForBets();
    scriptBetReply({{"drop", true}});
    tapChip("100");
    tapSide(0);
    ASSERT_TRUE(until([&] { return betRequests() == 1; }));
    settle();
    EXPECT_EQ(store().getString("wallet"), "300.00");
    EXPECT_EQ(t.andaramountint, 0);
    EXPECT_EQ(t.betamount, "100");
}

// A reply that is neither 200 nor 406 keeps the stored wallet unless it carries a readable one.
TEST_F(Bets, AnOtherReplyOverwritesTheWalletOnlyWithAReadableOne) {
    auto& t = openForBets();
    struct Case {
        json reply;
        std::string wallet;
    };
    // The reply with a readable wallet comes last, because the store keeps its 280.00 and the
    // first two cases expect 300.00.
    const Case cases[] = {
        {{{"message", "Try again"}, {"code", 500}}, "300.00"},
        {{{"message", "Try again"}, {"wallet", "lots"}, {"code", 500}}, "300.00"},
        {{{"message", "Try again"}, {"wallet", "280.00"}, {"code", 500}}, "280.00"},
    };
    // betRequests counts from the start of the test, so the wait needs the running total and not
    // 1.
    std::size_t sent = 0;
    for (const auto& c : cases) {
        scriptBetReply({{"json", c.reply}});
        tapChip("10");
        tapSide(0);
        ++sent;
        ASSERT_TRUE(until([&] { return betRequests() == sent; }));
        settle();
        EXPECT_EQ(store().getString("wallet"), c.wallet) << c.reply.dump();
        EXPECT_EQ(label(t.UserWalletText), c.wallet);
        EXPECT_EQ(t.andaramountint, 0);
    }
}

// The stake and side credited are those sent, not the chip selected when the reply comes.
TEST_F(Bets, TheReplyCreditsTheStakeAndSideThatWereSent) {
    auto& t = openForBets();
    scriptBetReply({{"hold", "first bet"}});
    tapChip("50");
    tapSide(1);
    tapChip("100");
    tapSide(1);
    EXPECT_EQ(t.betamount, "100");
    // A starting value other than zero shows that a reply adds to the counter: 20 + 100 = 120
    // after the second bet, then 120 + 50 = 170 when the first is released.
    t.baharamountint = 20;
    t.ABdata->bahar_bet = 300;
    ASSERT_TRUE(until([&] { return betRequests() == 2; }));
    sandbox.waitUntilArrived("first bet", clock);
    // The second bet's reply is handled while the first is held.
    ASSERT_TRUE(until([&] { return t.baharamountint == 120; }));
    sandbox.release("first bet");
    settle();
    ASSERT_TRUE(until([&] { return t.baharamountint == 170; }));
    EXPECT_EQ(label(t.baharamount), "170 / 300");
    EXPECT_EQ(ledgerWallet(), "150.00");
    EXPECT_EQ(store().getString("wallet"), "150.00");
}

TEST_F(Bets, TapChecksComeInOrderWithTheirToasts) {
    // Loaded by hand and not through openTable, so that the chips can be checked before the first
    // timer value comes in.
    engine::SceneManager::loadScene("AndarBahar");
    clock.step(2);
    table = engine::findObjectOfType<AndarBaharManager>();
    auto& t = *table;
    // Before the first timer event every chip is off.
    for (const auto& c : t.buttons) EXPECT_FALSE(c->interactable());
    ASSERT_TRUE(until([&] { return statusesSeen() >= 1 && timersSeen() >= 1; }));
    EXPECT_TRUE(chip("100")->interactable());
    EXPECT_FALSE(chip("500")->interactable());
    // Wallet 5: the first chip stays selected with stake "0".
    store().setString("wallet", "5");
    t.RefreshChips();
    // 5 is below the lowest chip of 10, so the stake becomes "0", and the tap that follows is
    // refused.
    EXPECT_EQ(t.betamount, "0");
    tapSide(0);
    EXPECT_TRUE(toastShown("Insufficient balance"));
    // Wallet 100 with the 100 chip: the whole wallet is refused.
    store().setString("wallet", "100");
    t.RefreshChips();
    tapChip("100");
    tapSide(0);
    // The capital B tells the two refusals apart: the one above answers a stake of "0", this one a
    // stake that equals the wallet.
    EXPECT_TRUE(toastShown("Insufficient Balance"));
    EXPECT_EQ(betRequests(), 0u);
    // Bets closed: nothing at all.
    rawStatus(statusText("5001", "1", "", {}));
    // A tap on a closed table must not even show a message, so the toasts are counted before it
    // and compared after it.
    const std::size_t shown = toasts().size();
    tapChip("50");
    tapSide(0);
    EXPECT_EQ(toasts().size(), shown);
    settle();
    EXPECT_EQ(betRequests(), 0u);
}

// --- the round-end rule --------------------------------------------------------------------------

class RoundEnd : public TableTest {};

TEST_F(RoundEnd, OnlyAStatusWithCardsRightAfterTheTimersOneEndsTheRound) {
    struct Case {
        std::string timer;
        std::string status;
        std::vector<std::string> cards;
        bool toast;
        bool deals;
    };
    // Row 1 meets every condition. In row 2 the timer's last value is "2", and in row 3 there are
    // no cards, so neither does anything. In row 4 the status still says "0": the winner is
    // announced but no card is dealt.
    const Case cases[] = {
        {"1", "1", kFiveCards, true, true},
        {"2", "1", kFiveCards, false, false},
        {"1", "1", {}, false, false},
        {"1", "0", kFiveCards, true, false},
    };
    auto& t = openTable();
    // A new id for each case, since the expected toast contains it and must not match one from the
    // case before.
    int round = 7000;
    for (const auto& c : cases) {
        const std::string id = std::to_string(++round);
        rawStatus(statusText(id, "0", "", {}));
        timer(c.timer);
        engine::device::ToastView::instance().reset();
        rawStatus(statusText(id, c.status, "1", c.cards));
        EXPECT_EQ(toastShown("winning: 1 , Game Id: " + id), c.toast) << c.timer << " " << c.status;
        EXPECT_EQ(!t.cardsRotateList.empty(), c.deals) << c.timer << " " << c.status;
        // Ending the round sets the timer label to "0"; otherwise it keeps the last timer value,
        // such as "2" in the second case.
        EXPECT_EQ(label(t.timertext), c.toast ? "0" : c.timer);
        // Let the round's chain run out before the next case.
        ASSERT_TRUE(until([&] { return t.cardsRotateList.empty(); }));
        clock.advance(8.0f);
        settle();
    }
}

TEST_F(RoundEnd, TheEndedRoundKeepsItsIdAndWinnerWhenTheNextRoundArrives) {
    auto& t = openTable();
    timer("9");
    tapChip("50");
    tapSide(1);
    ASSERT_TRUE(until([&] { return betRequests() == 1; }));
    settle();
    statusAfter({{"action", "close"}});
    timer("1");
    statusAfter({{"action", "settle"}, {"winning", "1"}, {"cards", kFiveCards}});
    // The next round opens during the stop-bet banner, with another winner on the strip.
    statusAfter({{"action", "open"}});
    // The live data already belongs to 5002 here, while endedRound still holds 5001 and its
    // winner; the steps that follow the banner have to work from endedRound.
    EXPECT_EQ(t.ABdata->game_data->front().id, "5002");
    EXPECT_EQ(t.endedRound.id, "5001");
    EXPECT_EQ(t.endedRound.winning, "1");
    ASSERT_TRUE(until([&] { return toastShown("congratulation!! You Won 97.5"); }));
    const auto fields = Sandbox::fields(sandbox.lastRequest("/api/AnderBahar/get_result"));
    // 5001 must be asked for although 5002 is already open, or the player would get the result of
    // a round without a bet.
    EXPECT_THAT(fields, ::testing::Contains(std::pair<std::string, std::string>("game_id", "5001")));
    EXPECT_EQ(t.bahar->color(), engine::Color(1, 1, 1, 1));
}

// --- the connection --------------------------------------------------------------------------------

class Connection : public TableTest {};

TEST_F(Connection, ConnectSendsOneTimerRequestWithItsOwnName) {
    openTable();
    ASSERT_TRUE(until([&] { return players()["timerRequests"].size() == 1; }));
    EXPECT_EQ(players()["timerRequests"], json::array({"ander_bahar_timer"}));
    EXPECT_TRUE(log.contains("RES_CHECK EMIT-ander_bahar_timer "));
}

TEST_F(Connection, ALeaveTableEventOnlyLogsItsText) {
    auto& t = openTable();
    const auto before = t.ABdata->game_data->front().id;
    tableDo({{"action", "leave"}, {"text", "{\"table\":1}"}});
    ASSERT_TRUE(until([&] { return log.contains("get-table Json :{\"table\":1}"); }));
    EXPECT_EQ(t.ABdata->game_data->front().id, before);
}

TEST_F(Connection, ResumeOpensOneNewConnectionAsksAtOnceAndHoldsTheRoundEnd) {
    auto& t = openTable();
    timer("9");
    tapChip("10");
    tapSide(0);
    ASSERT_TRUE(until([&] { return players()["timerRequests"].size() == 1 && betRequests() == 1; }));
    settle();
    ASSERT_FALSE(t.m_DummyObjects.empty());
    // Pausing and resuming is what triggers the new connection. From here a false invoke holds
    // back the end of a round, and reconnected makes the next betting status clear the coins.
    engine::Application::setPaused(true);
    engine::Application::setPaused(false);
    EXPECT_TRUE(log.contains("RES_Check + resume"));
    EXPECT_FALSE(t.invoke);
    EXPECT_TRUE(t.reconnected);
    // Before any frame: a timer "1" and a status with cards end nothing.
    t.Onander_bahar_timerResponse("1");
    // This pair would end the round at any other time: the timer says "1" and a status with cards
    // follows at once.
    t.Onander_bahar_statusResponse(statusText("5001", "1", "0", kFiveCards));
    EXPECT_TRUE(t.cardsRotateList.empty());
    EXPECT_FALSE(toastShown("winning: 0 , Game Id: 5001"));
    // The request sent at once and the one of the new connect; the old connection is gone.
    ASSERT_TRUE(until([&] { return players()["timerRequests"].size() == 3 && t.invoke; }));
    // The three timer requests are the first connect's, the one sent at once on resume and the new
    // connect's, but one player is left, so the old connection was closed and not just forgotten.
    EXPECT_EQ(players()["players"], 1);
    // The first betting status clears the coins from before the pause.
    status();
    EXPECT_TRUE(t.m_DummyObjects.empty());
    EXPECT_FALSE(t.reconnected);
}

TEST_F(Connection, WithoutAConnectTheResumeLetsRoundsEndTwoSecondsLater) {
    auto& t = openTable();
    // The server is away, so the new connection never comes up.
    tableDo({{"action", "restart"}, {"downMs", 20000}});
    t.RequestGameStateUpdate();
    EXPECT_FALSE(t.invoke);
    // The hold lasts 2 s when no connect comes: still on at 1.5 s, over at 1.5 + 0.6 = 2.1 s.
    clock.advance(1.5f);
    EXPECT_FALSE(t.invoke);
    clock.advance(0.6f);
    EXPECT_TRUE(t.invoke);
}

TEST_F(Connection, ADroppedConnectionComesBackAndAsksForTheTimerAgain) {
    auto& t = openTable();
    ASSERT_TRUE(until([&] { return players()["timerRequests"].size() == 1; }));
    tableDo({{"action", "drop"}});
    // The server's list keeps growing across connections, so the second entry has to come from the
    // new one.
    ASSERT_TRUE(until([&] { return players()["timerRequests"].size() == 2; }));
    EXPECT_GE(log.count("RES_CHECK On - Connected + "), 2u);
    // Rounds go on over the new connection.
    timer("1");
    statusAfter({{"action", "settle"}, {"winning", "0"}, {"cards", kFiveCards}});
    EXPECT_FALSE(t.cardsRotateList.empty());
}

TEST_F(Connection, AServerRestartMidRoundIsSurvived) {
    auto& t = openTable();
    timer("9");
    tapChip("50");
    tapSide(0);
    // The bet has to be through before the server goes down, or its reply could be lost in the
    // restart and no win would follow.
    ASSERT_TRUE(until([&] { return betRequests() == 1 && players()["timerRequests"].size() == 1; }));
    settle();
    tableDo({{"action", "restart"}, {"downMs", 300}});
    ASSERT_TRUE(until([&] { return players()["timerRequests"].size() == 2; }));
    statusAfter({{"action", "close"}});
    timer("1");
    statusAfter({{"action", "settle"}, {"winning", "0"}, {"cards", kFiveCards}});
    // The stake counter goes back to 0 at the end of the round; together with the toast it shows
    // that the round's chain ran after the restart.
    ASSERT_TRUE(until([&] { return toastShown("congratulation!! You Won 97.5") && t.andaramountint == 0; }));
    settle();
    EXPECT_EQ(store().getString("wallet"), ledgerWallet());
}

// --- malformed statuses ----------------------------------------------------------------------------

class Malformed : public TableTest {};

TEST_F(Malformed, BadStatusesAreLoggedAndTheTableGoesOn) {
    auto& t = openTable();
    // This "1" has to stay in force through the failed texts, because the last case ends the round
    // with it.
    timer("1");
    struct Case {
        std::string text;
        bool error;
    };
    const Case cases[] = {
        {"not json at all", true},
        {"[1,2,3]", true},
        {R"({"game_data": [], "game_cards": [{"card": "s2"}]})", true},
        {R"({"game_data": "soon", "code": 200})", true},
        {R"({"game_data": [{"id": "5001", "status": "1", "winning": "7", "main_card": "zz"}],
             "game_cards": [{"card": "zz"}, {"card": "BL2"}], "extra": {"deep": [1]}})",
         false},
    };
    for (const auto& c : cases) {
        log.clear();
        rawStatus(c.text);
        EXPECT_EQ(log.contains("RES_Error"), c.error) << c.text;
        EXPECT_TRUE(table.exists());
    }
    // The last one parsed, named an unknown card and a winner that is no side: it still ended the
    // round (the bl2 card deals) and its coin flight logs the winner instead of using it as an index.
    EXPECT_TRUE(log.contains("RES_CHECK Card not found: zz"));
    // Of the two cards one is unknown and left out; "BL2" is matched without regard to case, so a
    // single bl2 copy is dealt.
    ASSERT_EQ(t.cardsRotateList.size(), 1u);
    EXPECT_EQ(t.cardsRotateList[0]->gameObject()->name(), "bl2(Clone)");
    ASSERT_TRUE(until([&] { return log.contains("neither \"0\" nor \"1\": 7"); }));
    // A good status afterwards is handled as usual.
    status();
    EXPECT_EQ(t.ABdata->game_data->front().id, "5001");
    EXPECT_EQ(t.ABdata->game_data->front().status, "0");
}

}  // namespace

namespace {

// --- cards, strip, panel, seats, switches ----------------------------------------------------------

class TableParts : public TableTest {
protected:
    // Ends a round with these cards (the status "1" right after the timer's "1").
    void endRound(const std::vector<std::string>& cards, const std::string& winning = "0") {
        timer("1");
        rawStatus(statusText("5001", "1", winning, cards));
    }
};

TEST_F(TableParts, FiveCardsLandInTheirSlotsOneAfterAnotherThenTheHighlightStarts) {
    auto& t = openTable();
    clock.advance(0.5f);
    // Sounds from opening the table are dropped here, so the play counts at the end belong to this
    // round alone.
    engine::AudioLog::instance().clear();
    endRound(kFiveCards);
    ASSERT_EQ(t.cardsRotateList.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        // The copies are made at once but stay hidden until the banner is over. The rising sorting
        // order draws each later card above the earlier ones.
        EXPECT_FALSE(t.cardsRotateList[i]->gameObject()->activeSelf());
        EXPECT_EQ(t.cardsRotateList[i]->gameObject()->getComponent<engine::SpriteRenderer>()->sortingOrder(),
                  static_cast<int>(i));
    }
    clock.advance(2.0f);  // the stop-bet banner
    EXPECT_FALSE(t.showstop->activeSelf());
    for (int i = 0; i < 5; ++i) {
        // One card lands in each step of 0.21 s while the next has not arrived, which proves that
        // they fly one after another instead of all at once.
        clock.advance(0.21f);
        EXPECT_EQ(t.cardsRotateList[i]->position(), t.endPositions[i]->position()) << i;
        if (i < 4) {
            EXPECT_FALSE(t.cardsRotateList[i + 1]->position() == t.endPositions[i + 1]->position());
        }
    }
    clock.step(2);
    EXPECT_EQ(plays("card-flip"), 5u);
    EXPECT_EQ(plays("highlight-win"), 1u);
    EXPECT_EQ(plays("stop-bet"), 1u);
}

TEST_F(TableParts, ARoundWithMoreCardsThanSlotsDealsIntoTheSlotsItHas) {
    auto& t = openTable();
    std::vector<std::string> many;
    for (const char* s : {"h", "d", "c"})
        for (const char* r : {"a", "2", "3", "4", "5", "6", "7", "8", "9", "10"}) many.push_back(std::string(s) + r);
    endRound(many);
    // 3 suits with 10 ranks give 30 cards; the 24 slots are filled and 6 cards are left out, since
    // an index past the slots would have no position.
    EXPECT_EQ(t.cardsRotateList.size(), t.endPositions.size());
    EXPECT_TRUE(log.contains("30 cards for 24 slots"));
    ASSERT_TRUE(until([&] { return log.contains("Result Message"); }));
}

TEST_F(TableParts, TheStripAndThePredictionPanelShowThePastRounds) {
    auto& t = openTable();
    json rows = json::array();
    // 20 rows: 7 Andar wins, 13 Bahar wins, one empty one in the strip's range.
    for (int i = 0; i < 20; ++i) rows.push_back({{"winning", i < 7 ? "0" : "1"}});
    json status = json::parse(statusText("5001", "0", "", {}));
    status["last_winning"] = rows;
    t.showresult = false;
    for (auto& image : t.lastwinningimagestoshow) image->setSprite(nullptr);
    status["last_winning"][3]["winning"] = "";
    rawStatus(status.dump());
    for (int i = 0; i < 10; ++i) {
        const auto& sprite = t.lastwinningimagestoshow[i]->sprite();
        if (i == 3)
            EXPECT_EQ(sprite, nullptr);
        else
            EXPECT_EQ(sprite, t.lastwinningsprite[i < 7 ? 0 : 1]) << i;
    }
    status["last_winning"][3]["winning"] = "0";
    rawStatus(status.dump());
    t.ShowHistoryPrediction();
    EXPECT_TRUE(t.historyprediction->activeSelf());
    EXPECT_EQ(label(t.andaramounttext), "7");
    EXPECT_EQ(label(t.baharamounttext), "13");
    // 7 of 20 rows are 35 %, and 13 of 20 are 65 %.
    EXPECT_EQ(label(t.andarpredictiontext), "35%");
    EXPECT_EQ(label(t.baharpredictiontext), "65%");
    EXPECT_EQ(t.abpredictionslider->value(), 35.0f);
    // Ten Andar rows: the divisor stays 20.
    status["last_winning"] = json::array();
    for (int i = 0; i < 10; ++i) status["last_winning"].push_back({{"winning", "0"}});
    rawStatus(status.dump());
    t.ShowHistoryPrediction();
    EXPECT_EQ(label(t.andaramounttext), "10");
    EXPECT_EQ(label(t.baharamounttext), "0");
    EXPECT_EQ(label(t.andarpredictiontext), "50%");
    // Andar has 10 of 20, or 50 %; Bahar gets the remaining 50 % although it has no win in these
    // rows.
    EXPECT_EQ(label(t.baharpredictiontext), "50%");
}

TEST_F(TableParts, TheSeatsShowTheSimulatedPlayersWithTheirPictures) {
    auto& t = openTable();
    // The pictures are fetched from the server and can come later than the names, so every seat
    // has to have its sprite before the checks.
    ASSERT_TRUE(until([&] {
        for (const auto& seat : t.m_Bots)
            if (!seat.ProfileImage->sprite()) return false;
        return true;
    }));
    std::vector<std::string> names;
    for (const auto& seat : t.m_Bots) {
        names.push_back(seat.BotName->text());
        EXPECT_TRUE(seat.UserCome->activeSelf());
        EXPECT_FALSE(seat.NoUser->activeSelf());
    }
    EXPECT_THAT(names, ElementsAre("Aarav", "Diya", "Kabir", "Meera", "Rohan", "Sara"));
    EXPECT_EQ(sandbox.requests("/data/post/bot1.png").size() >= 1, true);
    // Two rows for six seats: the other seats keep what they showed.
    json status = json::parse(statusText("5001", "0", "", {}));
    // Dev's picture does not load, and the seat must then show none rather than keep the picture
    // of the player before.
    status["bot_user"] = json::array({{{"name", "Ira"}, {"avatar", "bot2.png"}}, {{"name", "Dev"}, {"avatar", "nope.png"}}});
    rawStatus(status.dump());
    ASSERT_TRUE(until([&] { return t.m_Bots[1].BotName->text() == "Dev" && !t.m_Bots[1].ProfileImage->sprite(); }));
    EXPECT_EQ(t.m_Bots[0].BotName->text(), "Ira");
    EXPECT_EQ(t.m_Bots[2].BotName->text(), "Kabir");
    EXPECT_TRUE(t.m_Bots[2].ProfileImage->sprite());
}

TEST_F(TableParts, TheSwitchesStoreTheirStateAndTheMusicFollows) {
    auto& t = openTable();
    EXPECT_TRUE(t.musicToggle->isOn());
    t.musicToggle->setIsOn(false);
    EXPECT_EQ(store().getString("music"), "");
    EXPECT_TRUE(log.contains("Music: False"));
    EXPECT_FALSE(store().hasUnsavedChanges());
    // Off first, so that switching on is a change whatever state the table opened with.
    t.soundToggle->setIsOn(false);
    t.soundToggle->setIsOn(true);
    EXPECT_EQ(store().getString("sound"), "on");
    EXPECT_TRUE(log.contains("Sound: True"));
}

TEST_F(TableParts, DisconnectClosesFirstAndGoesToTheLobbyWhileDisconnLeavesItOpen) {
    auto& t = openTable();
    t.disconn();
    clock.step(3);
    EXPECT_TRUE(t.connectionOpen());
    EXPECT_EQ(players()["players"], 1);
    t.Disconnect();
    // Checked before the clock moves: the connection is closed within the call, ahead of the scene
    // change.
    EXPECT_FALSE(t.connectionOpen());
    ASSERT_TRUE(until([&] { return engine::SceneManager::activeSceneName() == "HomePage"; }));
    EXPECT_TRUE(until([&] { return players()["players"] == 0; }));
}

}  // namespace

namespace {

class GoneTable : public TableTest {};

// Replies, tweens and routines that come after the table is gone do nothing.
TEST_F(GoneTable, NothingRunsAfterTheTableLeavesMidBetAndMidRound) {
    auto& t = openTable();
    timer("9");
    sandbox.hold("bet", "/api/AnderBahar/place_bet");
    tapChip("50");
    tapSide(0);
    timer("1");
    rawStatus(statusText("5001", "1", "0", kFiveCards));
    // The banner takes 2 s, so at 2.3 s the first cards are being dealt and the scene change cuts
    // the deal off in the middle.
    clock.advance(2.3f);  // the deal is under way
    ASSERT_FALSE(t.cardsRotateList.empty());
    engine::SceneManager::loadScene("HomePage");
    clock.step(2);
    ASSERT_FALSE(table.exists());
    ASSERT_TRUE(until([&] { return betRequests() == 1; }));
    sandbox.waitUntilArrived("bet", clock);
    sandbox.release("bet");
    // The reply must really have gone out after the scene change, or the wallet check below would
    // pass without testing anything.
    sandbox.waitUntilAnswered("bet", clock);
    settle();
    // Gives any tween or routine that outlived the table the time to run, so that its traces would
    // show in the checks below.
    clock.advance(10.0f);
    // The bet went through on the server, but nothing of the gone table wrote the store.
    EXPECT_EQ(store().getString("wallet"), "300.00");
    EXPECT_EQ(ledgerWallet(), "250.00");
    EXPECT_FALSE(log.contains("MissingReference"));
    EXPECT_FALSE(log.contains("round result"));
    EXPECT_TRUE(until([&] { return players()["players"] == 0; }));
}

}  // namespace

namespace {

class Result : public TableTest {};

TEST_F(Result, TheResultCodeChoosesTheToastAndTheSound) {
    struct Case {
        json reply;
        std::string toast;  // empty: none
        std::string sound;  // empty: none
    };
    // Code 102 counts as a win even with an amount of 0. With 103 the won amount decides: 19.5 is
    // a win although diff_amount is 30.5, while 0 brings the lost toast with diff_amount in it.
    // Codes 104 and 101 stay silent.
    const Case cases[] = {
        {{{"win_amount", 0}, {"diff_amount", 0}, {"message", "You won"}, {"code", 102}}, "congratulation!! You Won 0", "win"},
        {{{"win_amount", 19.5}, {"diff_amount", 30.5}, {"message", "Result"}, {"code", 103}}, "congratulation!! You Won 19.5", "win"},
        {{{"win_amount", 0}, {"diff_amount", 50}, {"message", "Result"}, {"code", 103}},
         "Better Luck Next Time, You Lost 50", "lost"},
        {{{"message", "No bet placed in this game"}, {"code", 104}}, "", ""},
        {{{"message", "Result not declared yet"}, {"code", 101}}, "", ""},
    };
    auto& t = openTable();
    for (const auto& c : cases) {
        engine::device::ToastView::instance().reset();
        engine::AudioLog::instance().clear();
        log.clear();
        sandbox.script("/api/AnderBahar/get_result", {{"json", c.reply}});
        // The result routine is started directly, so no round has to be played. Its log line comes
        // for every code here, so it can be waited for even where no toast or sound follows.
        t.startTask(t.GetResult("5001"));
        ASSERT_TRUE(until([&] { return log.contains("Result Message"); }));
        clock.step(3);
        EXPECT_EQ(toasts(), c.toast.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.toast})
            << c.reply.dump();
        if (!c.sound.empty()) {
            EXPECT_EQ(plays(c.sound), 1u) << c.reply.dump();
        }
        // Also rules out the wrong sound: one of the two after a win or a loss, none for the
        // silent codes.
        EXPECT_EQ(plays("win") + plays("lost"), c.sound.empty() ? 0u : 1u);
        EXPECT_TRUE(log.contains("Result Message" + c.reply["message"].get<std::string>()));
    }
    // The request names the user and the round, never the token in the log.
    const auto fields = Sandbox::fields(sandbox.lastRequest("/api/AnderBahar/get_result"));
    EXPECT_THAT(fields, ElementsAre(std::pair<std::string, std::string>("user_id", user["id"]),
                                    std::pair<std::string, std::string>("token", user["token"]),
                                    std::pair<std::string, std::string>("game_id", "5001")));
}

}  // namespace
