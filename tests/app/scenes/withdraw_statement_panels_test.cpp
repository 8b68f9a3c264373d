// The withdrawal panel and the wallet statement against the sandbox's ledger.
#include "tests/app/scenes/wallet_fixture.h"

namespace {

using namespace testsupport::lobby_names;
using testsupport::WalletTest;

// Drives the withdrawal panel and the wallet statement through the scene's widgets and checks what
// they show, send and log. A test scripts the sandbox's reply first and then shows the panel,
// because showing it sends the request; the reply in turn fills the rows. The store holds the
// balances the labels read, while the sandbox's ledger holds the user's real ones, so a successful
// withdrawal is checked in both. A panel has to be hidden before it is shown again, as the list is
// requested on that change. The request counts run on through a test, so later waits name a higher
// count.
json package(const std::string& id, const std::string& amount) {
    return {{"id", id}, {"img", ""}, {"title", ""}, {"coin", amount}, {"amount", amount}, {"isDeleted", "0"},
            {"created_date", ""}, {"updated_date", ""}};
}
json logEntry(const std::string& id, const std::string& coin, const std::string& status, const std::string& date) {
    return {{"id", id}, {"coin", coin}, {"status", status}, {"created_date", date}};
}

// Rows are addressed as they stand on screen, from the top: with the sandbox's own packages row 0
// is 1000 and row 2 is 100.
class WithdrawTest : public WalletTest {
protected:
    void openWithdraw() {
        // Counted before the panel is shown, so the wait is for this showing's own request: after
        // one earlier opening it waits for the second, not for the answer already there.
        const std::size_t before = sandbox.requests("/api/Redeem/list").size();
        at("WithdrawPanel")->setActive(true);
        // A failed ASSERT in a helper returns from the helper alone; the test that called it goes
        // on and fails at its own checks.
        ASSERT_TRUE(answered("/api/Redeem/list", before + 1));
    }
    std::vector<std::string> packageLabels() { return firstLabels("WithdrawPanel/Withdraw/Packages"); }
    engine::GameObject* packageRow(std::size_t i) { return rows("WithdrawPanel/Withdraw/Packages").at(i); }
};

TEST_F(WithdrawTest, ShowingListsTheLastPackageOnTopAndTheStoredBalances) {
    // Set before opening, since the panel reads its balances from the store. The numbers then add
    // up: 400.00 winning, 100.00 bonus and 500.00 unutilized make the total of 1000.00.
    store().setString("unutilized", "500.00");
    openWithdraw();
    EXPECT_THAT(packageLabels(), ElementsAre("1000", "500", "100"));
    EXPECT_FALSE(shown("WithdrawPanel/Withdraw/NoPackages"));
    EXPECT_EQ(text("WithdrawPanel/Balances/Total"), "1000.00");
    EXPECT_EQ(text("WithdrawPanel/Balances/Winning"), "400.00");
    EXPECT_EQ(text("WithdrawPanel/Balances/Bonus"), "100.00");
    EXPECT_EQ(text("WithdrawPanel/Balances/Unutilized"), "500.00");
    EXPECT_TRUE(log.contains("RES_Check + API-Call + ShowWithdrawAPI"));

    // No packages: the empty mark; two with one id: the rows made so far and a log line.
    at("WithdrawPanel")->setActive(false);
    sandbox.script("/api/Redeem/list", {{"json", {{"List", json::array()}, {"message", "ok"}, {"code", 200}}}});
    openWithdraw();
    EXPECT_TRUE(packageLabels().empty());
    EXPECT_TRUE(shown("WithdrawPanel/Withdraw/NoPackages"));
    at("WithdrawPanel")->setActive(false);
    sandbox.script("/api/Redeem/list", {{"json", {{"List", {package("1", "100"), package("2", "200"), package("1", "300")}},
                                                  {"message", "ok"},
                                                  {"code", 200}}}});
    openWithdraw();
    // Each new row goes above the earlier ones: 100 is made first, 200 lands on top of it, and the
    // second package with id 1 is refused, so no 300 appears.
    EXPECT_THAT(packageLabels(), ElementsAre("200", "100"));
    EXPECT_TRUE(log.contains("package id 1 came twice"));
}

TEST_F(WithdrawTest, APackageWithdrawalSendsTheDestinationClosesThePanelAndRefreshesTheWalletOnSuccess) {
    openWithdraw();
    tap("WithdrawPanel/Withdraw/CryptoOption");
    // The chosen destination travels as the request's "type" field: "1" here after the crypto tap,
    // "0" in the refused withdrawal below, where no option is tapped.
    EXPECT_EQ(withdrawals().setOption, "1");
    EXPECT_FALSE(shown("WithdrawPanel/Withdraw/Bank"));
    EXPECT_TRUE(shown("WithdrawPanel/Withdraw/Crypto"));
    // Holding the reply keeps the request in flight for as long as the test needs to tap again.
    sandbox.hold("withdraw", "/api/Redeem/Withdraw");
    // The refresh is held until the relabel 0.2 s on has read what the store holds then.
    sandbox.hold("wallet", "/api/User/wallet");
    tap(packageRow(2));  // 100
    tap(packageRow(2));  // in flight: ignored, one intent moves money once
    sandbox.waitUntilArrived("withdraw", clock);
    // This tap comes after the sandbox has the request but before its reply, the other half of the
    // time in which a second tap must be ignored.
    tap(packageRow(2));
    // A few frames give a wrongly accepted tap time to reach the sandbox before the count is
    // taken.
    clock.step(3);
    EXPECT_EQ(sandbox.requests("/api/Redeem/Withdraw").size(), 1u);
    sandbox.release("withdraw");
    sandbox.waitUntilAnswered("withdraw", clock);
    ASSERT_TRUE(requestsMade("/api/Redeem/Withdraw", 1));
    ASSERT_TRUE(until([&] { return lastToast() == "Withdrawal request submitted successfully"; }));
    // 350.00 is neither the old 400.00 nor the 300.00 the ledger will give, so seeing it on the
    // label proves that the relabel read the store at that moment.
    store().setString("winning", "350.00");
    EXPECT_EQ(sandbox.requests("/api/Redeem/Withdraw").size(), 1u);
    const auto fields = sent("/api/Redeem/Withdraw");
    // Stops here on a wrong count, because the lines below index the fields directly. They also
    // fix the order in which the fields are sent.
    ASSERT_EQ(fields.size(), 5u);
    EXPECT_EQ(fields[0], (Field{"user_id", userId()}));
    EXPECT_EQ(fields[1], (Field{"token", userToken()}));
    EXPECT_EQ(fields[2], (Field{"mobile", ""}));
    // The name alone is compared; the value is whatever id the sandbox gave the 100 package.
    EXPECT_EQ(fields[3].first, "redeem_id");
    EXPECT_EQ(fields[4], (Field{"type", "1"}));
    EXPECT_EQ(lastToast(), "Withdrawal request submitted successfully");
    EXPECT_TRUE(log.contains("Withdrawal: a request is already in flight"));

    // 0.2 s later in real time the balance labels are read again from the store.
    ASSERT_TRUE(until([&] { return text("WithdrawPanel/Balances/Winning") == "350.00"; }));
    // The wallet refresh runs on the home screen while the panel closes.
    sandbox.release("wallet");
    // The released refresh overwrites the test's 350.00 with the ledger's figure: 400.00 less 100
    // is 300.00 winning, and the wallet goes from 1000.00 to 900.00.
    ASSERT_TRUE(until([&] { return store().getString("winning") == "300.00"; }));
    ASSERT_TRUE(until([&] { return !shown("WithdrawPanel"); }));
    EXPECT_EQ(testsupport::gWalletHome->wallet->text(), "900.00");
    EXPECT_EQ(sandbox.user(userId())["wallet"], "900.00");
}

TEST_F(WithdrawTest, ARefusedWithdrawalShowsTheMessageClosesThePanelAndLeavesTheWallet) {
    // The refusal is the code 400 inside the JSON body; the script sets no HTTP status for it.
    sandbox.script("/api/Redeem/Withdraw_custom", {{"json", {{"message", "Insufficient winning balance"}, {"code", 400}}}});
    openWithdraw();
    type("WithdrawPanel/Withdraw/Custom", "abc");  // sent as typed: the backend judges it
    tap("WithdrawPanel/Withdraw/Apply");
    ASSERT_TRUE(answered("/api/Redeem/Withdraw_custom"));
    EXPECT_THAT(sent("/api/Redeem/Withdraw_custom"),
                ElementsAre(Field{"user_id", userId()}, Field{"token", userToken()}, Field{"amount", "abc"},
                            Field{"type", "0"}));
    EXPECT_EQ(lastToast(), "Insufficient winning balance");
    ASSERT_TRUE(until([&] { return !shown("WithdrawPanel"); }));
    // The panel is already gone, so these frames are there for a wallet refresh to show up if a
    // refusal wrongly started one.
    clock.step(5);
    EXPECT_TRUE(sandbox.requests("/api/User/wallet").empty());

    // Shown again: the custom field is empty; an empty amount sends nothing.
    openWithdraw();
    EXPECT_EQ(text("WithdrawPanel/Withdraw/Custom"), "");
    tap("WithdrawPanel/Withdraw/Apply");
    EXPECT_EQ(lastToast(), "Please enter amount");
    settle();
    // Still the one request from the refused attempt, so the second tap on Apply added none.
    EXPECT_EQ(sandbox.requests("/api/Redeem/Withdraw_custom").size(), 1u);
}

TEST_F(WithdrawTest, ACustomWithdrawalMovesTheLedgerOnceAndAFailedOneLeavesThePanelOpen) {
    openWithdraw();
    type("WithdrawPanel/Withdraw/Custom", "150");
    tap("WithdrawPanel/Withdraw/Apply");
    ASSERT_TRUE(answered("/api/Redeem/Withdraw_custom"));
    // The same 150 leaves both figures: the wallet goes from 1000.00 to 850.00 and the winnings
    // from 400.00 to 250.00.
    ASSERT_TRUE(until([&] { return store().getString("wallet") == "850.00"; }));
    EXPECT_EQ(sandbox.user(userId())["winning_wallet"], "250.00");
    ASSERT_TRUE(until([&] { return !shown("WithdrawPanel"); }));  // the close animation has ended

    openWithdraw();
    // Scripted after the first withdrawal has gone through, so that one reaches the real ledger
    // and this one does not.
    sandbox.script("/api/Redeem/Withdraw_custom", {{"drop", true}});
    type("WithdrawPanel/Withdraw/Custom", "150");
    tap("WithdrawPanel/Withdraw/Apply");
    ASSERT_TRUE(answered("/api/Redeem/Withdraw_custom", 2));
    // Thirty frames leave room for a close to begin; the panel must still be there, and the
    // winnings must still be 250.00 rather than 100.00.
    clock.step(30);
    EXPECT_TRUE(shown("WithdrawPanel"));
    EXPECT_EQ(sandbox.user(userId())["winning_wallet"], "250.00");
}

TEST_F(WithdrawTest, TheLogListsEntriesInTheReplysOrderWithTheirStatusAndStopsAtABadRow) {
    openWithdraw();
    // Three answers in a row, one for each tap on the log tab below: a full list, an empty one,
    // and one with a bad date in the middle.
    sandbox.scriptAnswers(
        "/api/User/withdrawal_log",
        json::array({{{"json", {{"message", "ok"},
                                {"data", {logEntry("9", "100.00", "0", "2024-03-05 14:07:00"),
                                          logEntry("8", "500.00", "1", "2024-03-04 09:00:00"),
                                          logEntry("7", "250.00", "2", "2024-03-03 00:00:00")}},
                                {"code", 200}}}},
                     {{"json", {{"message", "ok"}, {"data", json::array()}, {"code", 200}}}},
                     {{"json", {{"message", "ok"},
                                {"data", {logEntry("3", "1.00", "0", "2024-03-05 14:07:00"),
                                          logEntry("2", "2.00", "0", "05-03-2024"),
                                          logEntry("1", "3.00", "0", "2024-03-05 14:07:00")}},
                                {"code", 200}}}}}));
    tap("WithdrawPanel/Tabs/LogTab");
    EXPECT_TRUE(shown("WithdrawPanel/Logs"));
    EXPECT_FALSE(shown("WithdrawPanel/Withdraw"));
    ASSERT_TRUE(answered("/api/User/withdrawal_log"));
    auto list = rows("WithdrawPanel/Logs/Rows");
    ASSERT_EQ(list.size(), 3u);
    // The first label is the place in the list, not the id, which is 9 here. Status 0 reads
    // Pending, 1 Approve and 2 Reject; 14:07 becomes 02:07 PM and midnight 12:00 AM.
    EXPECT_THAT(labels(list[0]), ElementsAre("1", "100.00", "Pending", "05-Mar-24\n02:07 PM"));
    EXPECT_THAT(labels(list[1]), ElementsAre("2", "500.00", "Approve", "04-Mar-24\n09:00 AM"));
    EXPECT_THAT(labels(list[2]), ElementsAre("3", "250.00", "Reject", "03-Mar-24\n12:00 AM"));
    EXPECT_FALSE(shown("WithdrawPanel/Logs/NoLogs"));
    EXPECT_TRUE(log.contains("RES_Check + API-Call + Withdraw"));

    // Tapping the tab that is already open asks again, and the empty reply must clear the three
    // rows from before.
    tap("WithdrawPanel/Tabs/LogTab");
    ASSERT_TRUE(answered("/api/User/withdrawal_log", 2));
    EXPECT_TRUE(rows("WithdrawPanel/Logs/Rows").empty());
    EXPECT_TRUE(shown("WithdrawPanel/Logs/NoLogs"));

    // Filled from the last entry up: the bad date stops it after the last entry's row.
    tap("WithdrawPanel/Tabs/LogTab");
    ASSERT_TRUE(answered("/api/User/withdrawal_log", 3));
    list = rows("WithdrawPanel/Logs/Rows");
    ASSERT_EQ(list.size(), 1u);
    // The row left is the reply's last entry, with id 1, yet it is numbered 3: the number comes
    // from its place in the reply, not from the order in which rows are made. The first entry is
    // good but is never reached.
    EXPECT_EQ(labels(list[0])[0], "3");
    EXPECT_TRUE(log.contains("Withdrawal log stopped at entry 2"));
    tap("WithdrawPanel/Tabs/WithdrawTab");
    EXPECT_TRUE(shown("WithdrawPanel/Withdraw"));
}

// Builds statement replies and shows the panel with them. The ids are woven into the other fields,
// so a label tells which entry it came from: id 1 gives source id S1 and a wallet of 1100.00.
class StatementTest : public WalletTest {
protected:
    json entry(const std::string& id, const std::string& amount, const std::string& date = "2024-03-05 14:07:00") {
        return {{"id", id}, {"source", "Deposit"}, {"source_id", "S" + id}, {"amount", amount},
                {"current_wallet", "1" + id + "00.00"}, {"added_date", date}};
    }
    void show(const json& reply) {
        // Scripted before the panel is shown, because showing it sends the request at once.
        sandbox.script("/api/User/getStatement", {{"json", reply}});
        const std::size_t before = sandbox.requests("/api/User/getStatement").size();
        at("StatementPanel")->setActive(true);
        ASSERT_TRUE(answered("/api/User/getStatement", before + 1));
    }
    json reply(json list) { return {{"message", "ok"}, {"statement", std::move(list)}, {"code", 200}}; }
    engine::Color amountColour(engine::GameObject* row) {
        // Index 4 is the amount, after number, source, source id and wallet, the same order as in
        // labels(). Passing true counts inactive texts too, so a hidden one cannot shift the
        // index.
        return row->getComponentsInChildren<engine::Text>(true)[4]->color();
    }
};

TEST_F(StatementTest, AmountsAreBracketedSignedAndColouredAndRowsAreNumbered) {
    show(reply({entry("1", "250"), entry("2", "-100"), entry("3", "0"), entry("4", "123456.78")}));
    auto list = rows("StatementPanel/Rows");
    ASSERT_EQ(list.size(), 4u);
    EXPECT_THAT(labels(list[0]), ElementsAre("1", "Deposit", "S1", "1100.00", "(+250)", "05-Mar-24\n02:07 PM"));
    EXPECT_EQ(labels(list[1])[4], "(-100)");
    // Zero takes the plus sign of a gain but has a colour of its own, neither the green of a
    // positive amount nor the red of a negative one.
    EXPECT_EQ(labels(list[2])[4], "(+0)");
    EXPECT_EQ(labels(list[3])[4], "(+123456.78)");  // never through single precision
    EXPECT_EQ(labels(list[3])[0], "4");
    EXPECT_EQ(amountColour(list[0]), engine::Color(0, 1, 0, 1));
    EXPECT_EQ(amountColour(list[1]), engine::Color(1, 0, 0, 1));
    EXPECT_EQ(amountColour(list[2]), engine::Color(1, 235.0f / 255.0f, 4.0f / 255.0f, 1));
    EXPECT_TRUE(log.contains("Loading statements..."));

    // Hidden: the rows go; shown again: numbered from 1.
    at("StatementPanel")->setActive(false);
    // The rows are looked for one frame after hiding, not in the same frame.
    clock.step();
    EXPECT_TRUE(rows("StatementPanel/Rows").empty());
    show(reply({entry("5", "10"), entry("6", "20")}));
    list = rows("StatementPanel/Rows");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(labels(list[0])[0], "1");
    EXPECT_EQ(labels(list[1])[0], "2");
}

TEST_F(StatementTest, AnEmptyListLogsAWarningAndABadEntryEndsTheListWithOneErrorLine) {
    show(reply(json::array()));
    EXPECT_TRUE(rows("StatementPanel/Rows").empty());
    EXPECT_TRUE(log.contains("No statements available."));
    at("StatementPanel")->setActive(false);
    // "ten" is not a number, so entry 1 keeps its row, entry 2 gets none, and entry 3 is not
    // reached although it is good.
    show(reply({entry("1", "250"), entry("2", "ten"), entry("3", "5")}));
    auto list = rows("StatementPanel/Rows");
    ASSERT_EQ(list.size(), 1u);  // no half-filled row for the bad entry
    // The count covers the whole test so far, so it also shows that the empty list before was not
    // logged as a failure.
    EXPECT_EQ(log.count("Failed to fetch statements: "), 1u);
    at("StatementPanel")->setActive(false);
    // Scripted by hand because show() wraps its argument as a JSON reply and this one is a bare
    // HTTP status.
    sandbox.script("/api/User/getStatement", {{"status", 500}});
    at("StatementPanel")->setActive(true);
    // The third request of the test: two came from show() and this one from the line above.
    ASSERT_TRUE(answered("/api/User/getStatement", 3));
    EXPECT_EQ(log.count("Failed to fetch statements: "), 2u);
    EXPECT_TRUE(rows("StatementPanel/Rows").empty());
}

}  // namespace
