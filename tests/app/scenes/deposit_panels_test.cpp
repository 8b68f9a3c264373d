// The add-cash screen against the sandbox: plan chips, custom amounts, the UPI gateway order and
// its hand-off, the manual UPI deposit and the purchase history.
#include "tests/app/scenes/wallet_fixture.h"

#include "foundation/sprite_manager.h"

namespace {

using namespace testsupport::lobby_names;
using testsupport::WalletTest;

// The coin is the value a chip shows and the price is the amount ordered. They are separate
// arguments so that a test can make them differ. Numbers travel as strings, as in "100".
json plan(const std::string& id, const std::string& coin, const std::string& price) {
    return {{"id", id}, {"coin", coin}, {"price", price}, {"title", ""}, {"added_date", ""},
            {"updated_date", ""}, {"isDeleted", "0"}};
}
json plans(json list) { return {{"code", 200}, {"message", "Success"}, {"PlanDetails", std::move(list)}}; }
// The same link goes into both intent_url and intentData. A refusal is made by passing another
// code and message; the code sits in the reply's body.
json order(const std::string& intent, int code = 200, const std::string& message = "Order placed") {
    return {{"order_id", 7}, {"Total_Amount", "500.00"}, {"intent_url", intent}, {"intentData", intent},
            {"message", message}, {"code", code}};
}

class DepositTest : public WalletTest {
protected:
    // Shows the panel and waits for its plan list. A null reply leaves the sandbox to answer with
    // its own plans. The requests are counted before the panel is shown, so a second opening waits
    // for its own answer and not for an earlier one. It returns void because ASSERT_TRUE can only
    // be used in such a function.
    void openAddCash(const json& reply = nullptr) {
        if (!reply.is_null()) sandbox.script("/api/plan", {{"json", reply}});
        const std::size_t before = sandbox.requests("/api/plan").size();
        at("AddCashPanel")->setActive(true);
        ASSERT_TRUE(answered("/api/plan", before + 1));
    }
    std::vector<std::string> chipLabels() { return firstLabels("AddCashPanel/AddCash/Chips"); }
    // Counts from zero in the order the chips stand on screen. at() throws when there is no such
    // chip.
    engine::GameObject* chip(std::size_t i) { return rows("AddCashPanel/AddCash/Chips").at(i); }
    // The picture is kept as base64 text on the SpriteManager singleton and not on the panel, so
    // tests can read it, or set it, without the gallery.
    std::string pickedScreenshot() { return Quillnet::SpriteManager::Instance->base64forimgmanualss; }
};

TEST_F(DepositTest, ChipsAreOnePerDistinctCoinInAscendingOrderAndTheLastPlanOfAValueOrders) {
    // Coin 100 comes twice, priced 100 and then 99, and yields one chip that orders plan 3 at 99.
    // The order is numeric: sorted as text, "1000" would stand before "500".
    openAddCash(plans({plan("1", "500", "500"), plan("2", "100", "100"), plan("3", "100", "99"),
                       plan("4", "1000", "1000")}));
    EXPECT_THAT(chipLabels(), ElementsAre("100", "500", "1000"));
    EXPECT_TRUE(log.contains("RES_Check + API-Call + AvailableChips"));
    EXPECT_THAT(sent("/api/plan"), ElementsAre(Field{"user_id", userId()}, Field{"token", userToken()}));

    tap(chip(0));
    EXPECT_TRUE(shown("AddCashPanel/Dialogue"));
    // One tap hands the price, not the coin, to both payment ways.
    EXPECT_EQ(pay().manual_amount, 99);
    EXPECT_EQ(usdt().amount, 99);
    sandbox.script("/api/Plan/Place_Order_Upi_Gateway", {{"json", order("upi://pay?pa=x@upi&am=99")}});
    tap("AddCashPanel/Dialogue/Gateway");
    ASSERT_TRUE(answered("/api/Plan/Place_Order_Upi_Gateway"));
    EXPECT_THAT(sent("/api/Plan/Place_Order_Upi_Gateway"),
                ElementsAre(Field{"user_id", userId()}, Field{"token", userToken()}, Field{"plan_id", "3"},
                            Field{"amount", "99"}));
    EXPECT_TRUE(log.contains("RES_Check + API-Call + PlaceOrder 3 , 99"));

    // A later list keeps the chips made so far and puts a new value at the end.
    at("AddCashPanel")->setActive(false);
    // Coin 100 already has a chip, so only 200 is added. It lands after 1000 because chips made
    // earlier are not sorted again.
    openAddCash(plans({plan("5", "200", "200"), plan("6", "100", "100")}));
    EXPECT_THAT(chipLabels(), ElementsAre("100", "500", "1000", "200"));
}

TEST_F(DepositTest, ACoinThatIsNotAWholeNumberLeavesTheChipsAndTheScreenAsTheyWere) {
    openAddCash(plans({plan("1", "100", "100")}));
    // The typed amount serves as a marker: a successful opening resets the screen and would clear
    // it.
    type("AddCashPanel/AddCash/Custom", "250");
    at("AddCashPanel")->setActive(false);
    // The bad coin 12.5 comes last, yet the valid 500 before it gets no chip either, so the list
    // is taken whole or not at all.
    openAddCash(plans({plan("2", "500", "500"), plan("3", "12.5", "12")}));
    EXPECT_THAT(chipLabels(), ElementsAre("100"));
    EXPECT_EQ(text("AddCashPanel/AddCash/Custom"), "250");  // the reset did not run
    EXPECT_TRUE(log.contains("a plan's coin is not a whole number"));
}

TEST_F(DepositTest, CustomAmountsAreCheckedInOrderAndSentAsTyped) {
    openAddCash();
    struct Case {
        std::string text, toast;
    };
    // The text must first parse as a whole number, and only then is it compared with 0. So 12.5
    // and abc get the "valid amount" message, while 0 and -5 parse and get the other one.
    for (const Case& c : {Case{"", "Please enter a valid amount"}, Case{"0", "Please enter a number greater than 0"},
                          Case{"-5", "Please enter a number greater than 0"}, Case{"12.5", "Please enter a valid amount"},
                          Case{"abc", "Please enter a valid amount"}}) {
        type("AddCashPanel/AddCash/Custom", c.text);
        tap("AddCashPanel/AddCash/Pay");
        EXPECT_EQ(lastToast(), c.toast) << c.text;
        EXPECT_FALSE(shown("AddCashPanel/Dialogue")) << c.text;
    }
    // The text parses to 7 for the amounts held by the panels, but the request carries the typed
    // "007". Its plan_id is empty because no chip was chosen.
    type("AddCashPanel/AddCash/Custom", "007");
    tap("AddCashPanel/AddCash/Pay");
    EXPECT_TRUE(shown("AddCashPanel/Dialogue"));
    EXPECT_EQ(pay().manual_amount, 7);
    EXPECT_EQ(usdt().amount, 7);
    tap("AddCashPanel/Dialogue/Gateway");
    ASSERT_TRUE(answered("/api/Plan/Place_Order_Upi_Gateway"));
    EXPECT_THAT(sent("/api/Plan/Place_Order_Upi_Gateway"),
                ElementsAre(Field{"user_id", userId()}, Field{"token", userToken()}, Field{"plan_id", ""},
                            Field{"amount", "007"}));
}

TEST_F(DepositTest, APlanPricedZeroOpensTheDialogueButItsGatewayButtonSendsNothing) {
    openAddCash(plans({plan("1", "100", "0")}));
    // The chip does not check the price. The zero is caught only at the gateway button.
    tap(chip(0));
    EXPECT_TRUE(shown("AddCashPanel/Dialogue"));
    tap("AddCashPanel/Dialogue/Gateway");
    // Gives a wrongly sent request time to show up before the test asserts that there is none.
    settle();
    EXPECT_EQ(lastToast(), "Please Enter Amount Greater than 0");
    EXPECT_TRUE(sandbox.requests("/api/Plan/Place_Order_Upi_Gateway").empty());
}

TEST_F(DepositTest, TheGatewayLinkGoesToThePhoneOnlyForUpiOrHttpsAndIsNeverLoggedWhole) {
    openAddCash();
    auto& activity = engine::device::AndroidBridge::instance().currentActivity();
    struct Case {
        std::string link;
        bool opened;
    };
    // Part of every non-empty link below, so finding it in the log would mean that a link was
    // written out beyond its scheme.
    const std::string secretPart = "tr=ORDER-SECRET-77";
    // The capital HTTPS shows that the scheme is matched without regard to case. Plain http,
    // intent and javascript links are refused, and so is an empty one.
    for (const Case& c : {Case{"upi://pay?pa=sandbox@upi&am=500&" + secretPart, true},
                          Case{"HTTPS://pay.example.test/checkout?" + secretPart, true},
                          Case{"intent://pay#Intent;scheme=upi;" + secretPart, false},
                          Case{"javascript:alert(1)//" + secretPart, false}, Case{"", false},
                          Case{"http://pay.example.test/?" + secretPart, false}}) {
        // Both records are emptied for each case, so an intent left from an accepted link cannot
        // be counted for the next one.
        activity.reset();
        engine::device::UrlOpener::instance().reset();
        tap(chip(2));
        sandbox.script("/api/Plan/Place_Order_Upi_Gateway", {{"json", order(c.link)}});
        // The endpoint is called once per case, so the wait below needs the count from before this
        // tap.
        const std::size_t before = sandbox.requests("/api/Plan/Place_Order_Upi_Gateway").size();
        tap("AddCashPanel/Dialogue/Gateway");
        ASSERT_TRUE(answered("/api/Plan/Place_Order_Upi_Gateway", before + 1));
        if (c.opened) {
            ASSERT_EQ(activity.startedIntents().size(), 1u) << c.link;
            EXPECT_EQ(activity.startedIntents()[0].action, "android.intent.action.VIEW");
            // The link is handed over unchanged, capitals included.
            EXPECT_EQ(activity.startedIntents()[0].data, c.link);
            EXPECT_THAT(engine::device::UrlOpener::instance().opened(), ElementsAre(c.link));
        } else {
            EXPECT_TRUE(activity.startedIntents().empty()) << c.link;
            EXPECT_TRUE(engine::device::UrlOpener::instance().opened().empty()) << c.link;
        }
        EXPECT_TRUE(shown("AddCashPanel/Dialogue"));  // it stays open
    }
    // Of the six cases four are refused, the empty link among them, and two are opened.
    EXPECT_EQ(log.count("Payment link refused: only upi: and https: links are opened"), 4u);
    EXPECT_EQ(log.count("RES_Check + url open "), 2u);
    EXPECT_FALSE(log.contains(secretPart));
}

TEST_F(DepositTest, AHandOffThatThePhoneCannotServeIsLoggedAndLeavesTheScreenAsItWas) {
    openAddCash();
    auto& activity = engine::device::AndroidBridge::instance().currentActivity();
    struct Case {
        std::string error, logged;
    };
    // In the second case the system's own error text quotes the link. The logged line is cut there
    // too, right after "upi:", so the amount and the reference stay out of the log.
    for (const Case& c : {Case{"android.content.ActivityNotFoundException: No Activity found to handle Intent",
                               "No application can handle this intent. URL: upi:"},
                          Case{"java.lang.SecurityException: Permission Denial { dat=upi://pay?pa=x@upi&am=200&tr=T-9 }",
                               "Failed to launch intent: java.lang.SecurityException: Permission Denial { dat=upi:"}}) {
        tap(chip(1));
        sandbox.script("/api/Plan/Place_Order_Upi_Gateway", {{"json", order("upi://pay?pa=x@upi&am=200&tr=T-9")}});
        // Applies to the next start only, so it is set again for each case and must come before
        // the tap.
        activity.failNextStart(c.error);
        const std::size_t before = sandbox.requests("/api/Plan/Place_Order_Upi_Gateway").size();
        tap("AddCashPanel/Dialogue/Gateway");
        ASSERT_TRUE(answered("/api/Plan/Place_Order_Upi_Gateway", before + 1));
        EXPECT_TRUE(log.contains(c.logged)) << c.error;
        EXPECT_TRUE(engine::device::UrlOpener::instance().opened().empty());
        EXPECT_TRUE(shown("AddCashPanel/Dialogue"));
    }
    // A failed hand-off is only logged; the player gets no toast.
    EXPECT_TRUE(toasts().empty());
    EXPECT_FALSE(log.contains("tr=T-9"));  // the link is never logged whole
}

TEST_F(DepositTest, AGatewayRefusalShowsItsMessageAndASecondTapInFlightIsIgnored) {
    openAddCash();
    tap(chip(0));
    // The hold keeps the answer back until release is called, which leaves the first order in
    // flight for as long as the test needs.
    sandbox.script("/api/Plan/Place_Order_Upi_Gateway",
                   {{"json", order("", 400, "Gateway is under maintenance")}, {"hold", "gateway"}});
    tap("AddCashPanel/Dialogue/Gateway");
    // The second tap comes before the request has reached the sandbox and the third after it has
    // arrived. Both must be ignored.
    tap("AddCashPanel/Dialogue/Gateway");
    sandbox.waitUntilArrived("gateway", clock);
    tap("AddCashPanel/Dialogue/Gateway");
    // A few frames in which a wrongly sent second order could appear before the count is taken.
    clock.step(3);
    EXPECT_EQ(sandbox.requests("/api/Plan/Place_Order_Upi_Gateway").size(), 1u);
    sandbox.release("gateway");
    ASSERT_TRUE(answered("/api/Plan/Place_Order_Upi_Gateway"));
    EXPECT_EQ(sandbox.requests("/api/Plan/Place_Order_Upi_Gateway").size(), 1u);
    EXPECT_EQ(lastToast(), "Gateway is under maintenance");
    EXPECT_TRUE(log.contains("Gateway order: a request is already in flight"));
    // Once answered, the next tap orders again.
    tap("AddCashPanel/Dialogue/Gateway");
    // The 2 counts all answers at this address, so this waits for the new order and not for the
    // refused one.
    ASSERT_TRUE(answered("/api/Plan/Place_Order_Upi_Gateway", 2));
}

TEST_F(DepositTest, AManualDepositChecksUtrThenScreenshotAndSendsTheChosenPriceOnce) {
    openAddCash();
    tap(chip(2));  // the 500 plan
    tap("AddCashPanel/Dialogue/ManualUpi");
    ASSERT_TRUE(answered("/api/Plan/get_qr"));
    // The reply only names the picture's address. The download follows it, and this log line marks
    // its end.
    ASSERT_TRUE(until([&] { return log.contains("QR code updated successfully."); }));
    EXPECT_TRUE(shown("AddCashPanel/ManualPanel"));
    EXPECT_TRUE(log.contains("RES_Check + API-Call + QR_API"));

    tap("AddCashPanel/ManualPanel/Submit");
    // ElementsAre also proves that this is the only toast so far. With both the UTR and the
    // screenshot missing, only the UTR is asked for.
    EXPECT_THAT(toasts(), ElementsAre("Please enter UTR Address"));
    type("AddCashPanel/ManualPanel/Utr", "412345678901");
    tap("AddCashPanel/ManualPanel/Submit");
    EXPECT_EQ(lastToast(), "Please upload the Screen Shot of your payment");
    EXPECT_TRUE(sandbox.requests("/api/Plan/addcash").empty());

    // The answer has to be queued before Upload is tapped, because the picker takes it from there.
    engine::device::GalleryPicker::instance().queueAnswer(
        engine::device::GalleryAnswer::picked(std::string(QUILLNET_SOURCE_DIR) + "/app/scripts/payment-screenshot.png"));
    tap("AddCashPanel/ManualPanel/Upload");
    // The picked file does not arrive within the tap, so the clock is run until its text is
    // present.
    ASSERT_TRUE(until([&] { return !pickedScreenshot().empty(); }));
    EXPECT_FALSE(shown("AddCashPanel/ManualPanel/Screenshot/Logo"));
    // Copied now because a successful deposit clears the stored picture before the request is
    // compared below.
    const std::string picture = pickedScreenshot();

    // Held like a gateway order, so that the repeated taps on Submit fall while the first deposit
    // is still waiting for its answer.
    sandbox.hold("deposit", "/api/Plan/addcash");
    tap("AddCashPanel/ManualPanel/Submit");
    tap("AddCashPanel/ManualPanel/Submit");
    sandbox.waitUntilArrived("deposit", clock);
    tap("AddCashPanel/ManualPanel/Submit");
    clock.step(3);
    EXPECT_EQ(sandbox.requests("/api/Plan/addcash").size(), 1u);
    sandbox.release("deposit");
    ASSERT_TRUE(answered("/api/Plan/addcash"));
    EXPECT_EQ(sandbox.requests("/api/Plan/addcash").size(), 1u);
    // ElementsAre fixes the order of the fields as well as their values. The price is that of the
    // chip tapped at the start, and the picture is sent as the text kept above.
    EXPECT_THAT(sent("/api/Plan/addcash"),
                ElementsAre(Field{"user_id", userId()}, Field{"token", userToken()}, Field{"utr", "412345678901"},
                            Field{"price", "500"}, Field{"ss_image", picture}, Field{"type", "0"}));
    EXPECT_EQ(lastToast(), "Deposit request submitted");
    EXPECT_FALSE(shown("AddCashPanel/ManualPanel"));
    EXPECT_EQ(text("AddCashPanel/ManualPanel/Utr"), "");
    // The panel itself is hidden by now, so the logo's own flag is read and not whether it can be
    // seen.
    EXPECT_TRUE(at("AddCashPanel/ManualPanel/Screenshot/Logo")->activeSelf());
    // The player's picture is replaced by the panel's placeholder sprite, so the next deposit
    // starts with an empty frame.
    EXPECT_EQ(widget<engine::Image>("AddCashPanel/ManualPanel/Screenshot")->sprite(), pay().UploadScreenshort);
    EXPECT_EQ(pickedScreenshot(), "");  // a later deposit needs a new screenshot
    // No deposit refreshes the wallet.
    EXPECT_TRUE(sandbox.requests("/api/User/wallet").empty());
}

TEST_F(DepositTest, ARefusedManualDepositHidesThePanelAndKeepsTheUtrAndThePicture) {
    openAddCash();
    tap(chip(2));
    tap("AddCashPanel/Dialogue/ManualUpi");
    ASSERT_TRUE(answered("/api/Plan/get_qr"));
    type("AddCashPanel/ManualPanel/Utr", "999");
    // Set directly to skip the gallery. Submit asks only that some picture text is present.
    Quillnet::SpriteManager::Instance->base64forimgmanualss = "iVBORw0KGgo=";
    sandbox.script("/api/Plan/addcash", {{"json", {{"message", "UTR already used"}, {"Utr", ""}, {"code", 400}}}});
    tap("AddCashPanel/ManualPanel/Submit");
    ASSERT_TRUE(answered("/api/Plan/addcash"));
    EXPECT_EQ(lastToast(), "UTR already used");
    EXPECT_FALSE(shown("AddCashPanel/ManualPanel"));
    // Unlike after a success, the player's input survives a refusal, although the panel closes in
    // both cases.
    EXPECT_EQ(text("AddCashPanel/ManualPanel/Utr"), "999");
    EXPECT_EQ(pickedScreenshot(), "iVBORw0KGgo=");
    // The screen's reset (each showing) forgets it.
    at("AddCashPanel")->setActive(false);
    openAddCash();
    EXPECT_EQ(text("AddCashPanel/ManualPanel/Utr"), "");
    EXPECT_EQ(pickedScreenshot(), "");
}

TEST_F(DepositTest, AQrPictureThatIsNotHttpsTooLargeOrNotAPictureLeavesThePanelUsable) {
    openAddCash();
    for (const std::string& address : {std::string("http://") + sandbox.url("/uploads/images/upi_qr.png").substr(8),
                                       sandbox.url("/uploads/images/huge.png"), sandbox.url("/privacy-policy")}) {
        // The wait below looks for an error line, and one left from the previous address would end
        // it at once.
        log.clear();
        // Hidden first, so that finding it shown later is the result of this round's tap.
        at("AddCashPanel/ManualPanel")->setActive(false);
        sandbox.script("/api/Plan/get_qr",
                       {{"json", {{"code", 200}, {"message", "ok"}, {"qr_image", address}, {"upi_id", "x@upi"}}}});
        tap(chip(0));
        tap("AddCashPanel/Dialogue/ManualUpi");
        ASSERT_TRUE(answered("/api/Plan/get_qr"));
        ASSERT_TRUE(until([&] { return log.contains("Error downloading QR image: "); })) << address;
        EXPECT_TRUE(shown("AddCashPanel/ManualPanel")) << address;
        // No picture is left in the frame after a failed download, so the panel never shows a code
        // that does not belong to this reply.
        EXPECT_EQ(widget<engine::Image>("AddCashPanel/ManualPanel/Qr")->sprite(), nullptr) << address;
        EXPECT_FALSE(log.contains("QR code updated successfully."));
    }
    EXPECT_EQ(sandbox.requests("/uploads/images/upi_qr.png").size(), 0u);  // the http address is never fetched
}

TEST_F(DepositTest, PurchaseHistoryShowsStatusesKeepsRowsOnAnEmptyReplyAndStopsAtABadDate) {
    openAddCash();
    // The price is built from the id, so entry 3 costs "300.00" and each row can be told from its
    // neighbours.
    auto entry = [](const std::string& id, const std::string& payment, const std::string& date) {
        return json{{"id", id}, {"price", id + "00.00"}, {"payment", payment}, {"added_date", date}};
    };
    auto reply = [](json list) { return json{{"message", "ok"}, {"purchase_history", std::move(list)}, {"code", 200}}; };
    // The answers are served in this order, one for each tap on the history tab: a full list, an
    // empty list, a refusal and a list with a bad date.
    sandbox.scriptAnswers(
        "/api/User/purchase_history",
        json::array({{{"json", reply({entry("1", "0", "2024-03-05 14:07:00"), entry("2", "1", "2024-12-31 00:15:00"),
                                      entry("3", "2", "2024-01-01 12:00:00"), entry("4", "", "2024-01-02 23:59:59")})}},
                     {{"json", reply(json::array())}},
                     {{"json", {{"message", "Session expired"}, {"code", 401}}}},
                     {{"json", reply({entry("5", "1", "2024-03-05 14:07:00"), entry("6", "1", "2024-13-05 14:07:00"),
                                      entry("7", "1", "2024-03-05 14:07:00")})}}}));
    tap("AddCashPanel/Tabs/HistoryTab");
    ASSERT_TRUE(answered("/api/User/purchase_history"));
    EXPECT_TRUE(shown("AddCashPanel/History"));
    EXPECT_FALSE(shown("AddCashPanel/AddCash"));
    auto list = rows("AddCashPanel/History/Rows");
    ASSERT_EQ(list.size(), 4u);
    // Payment "0" reads Pending and "1" reads Success; "2" and an empty value both read Rejected.
    // Dates turn into two lines on a 12-hour clock, so 14:07 becomes 02:07 PM and 00:15 becomes
    // 12:15 AM.
    EXPECT_THAT(labels(list[0]), ElementsAre("1", "100.00", "05-Mar-24\n02:07 PM", "Pending"));
    EXPECT_THAT(labels(list[1]), ElementsAre("2", "200.00", "31-Dec-24\n12:15 AM", "Success"));
    EXPECT_EQ(labels(list[2])[3], "Rejected");
    EXPECT_EQ(labels(list[3])[3], "Rejected");
    EXPECT_TRUE(log.contains("RES_check + transactions count 4"));

    tap("AddCashPanel/Tabs/HistoryTab");
    ASSERT_TRUE(answered("/api/User/purchase_history", 2));
    // An empty list does not clear the screen: the four rows of the first answer stay.
    EXPECT_EQ(rows("AddCashPanel/History/Rows").size(), 4u);
    tap("AddCashPanel/Tabs/HistoryTab");
    ASSERT_TRUE(answered("/api/User/purchase_history", 3));
    EXPECT_EQ(rows("AddCashPanel/History/Rows").size(), 4u);
    EXPECT_TRUE(log.contains("RES_CHECK:Session expiredCODE:401"));
    // The refusal is written to the log only, and the rows stay as they were.
    EXPECT_TRUE(toasts().empty());

    tap("AddCashPanel/Tabs/HistoryTab");
    ASSERT_TRUE(answered("/api/User/purchase_history", 4));
    // Fetched again because the rows were rebuilt, so those held in list are out of date.
    list = rows("AddCashPanel/History/Rows");
    // The old four rows are gone and entry 5 is shown. Entry 6 has month 13, which ends the
    // filling there, so entry 7 is left out although its own date is valid.
    ASSERT_EQ(list.size(), 1u);
    // The first column holds the entry's id and not its position, which would be 1 here.
    EXPECT_EQ(labels(list[0])[0], "5");
    EXPECT_TRUE(log.contains("Purchase history stopped at entry 6"));
}

}  // namespace
