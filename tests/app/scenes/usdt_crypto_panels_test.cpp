// The manual USDT deposit and the crypto order against the sandbox, both in the engine-request
// style (URL-encoded form, Token header, stepped across frames).
#include "tests/app/scenes/wallet_fixture.h"

#include <cstdio>
#include <fstream>

#include "engine/device/toast.h"
#include "foundation/sprite_manager.h"

namespace {

using namespace testsupport::lobby_names;
using testsupport::WalletTest;

class UsdtTest : public WalletTest {
protected:
    // The amount is set before the panel is shown, because showing it is what works out the text.
    // Earlier requests are counted first, since the total for a path keeps growing: after one
    // opening, the next waits for two. The panel must be hidden beforehand, or activating it
    // changes nothing and no request follows.
    void openUsdt(int amount) {
        usdt().amount = amount;
        const std::size_t before = sandbox.requests("/api/Plan/get_usdt_qr").size();
        at("UsdtPanel")->setActive(true);
        ASSERT_TRUE(answered("/api/Plan/get_usdt_qr", before + 1));
    }
    // Needs at least one toast in the history, as back() on an empty list is undefined.
    double lastToastSeconds() { return engine::device::ToastView::instance().history().back().seconds; }
};

// The amount is divided by the stored rate and padded to two digits before the point: 500 / 83 =
// 6.024 is shown as 06.02, and 0 as 00.00.
TEST_F(UsdtTest, TheAmountToPayIsTheChosenAmountInDollarsWithTwoDecimals) {
    struct Case {
        std::string rate;
        int amount;
        std::string shown;
    };
    // The order of the cases matters. They share one panel, and the last two expect the 1543.20
    // that the fourth leaves behind (123456 / 80).
    for (const Case& c : {Case{"83", 500, "Please Pay 06.02"}, Case{"83", 10000, "Please Pay 120.48"},
                          Case{"83", 0, "Please Pay 00.00"}, Case{"80", 123456, "Please Pay 1543.20"},
                          // A rate that cannot be used keeps the text as it was.
                          Case{"", 500, "Please Pay 1543.20"}, Case{"0", 500, "Please Pay 1543.20"}}) {
        store().setString("getdollar", c.rate);
        // Hides the panel left open by the previous case, so that openUsdt shows it afresh and the
        // new rate is read.
        at("UsdtPanel")->setActive(false);
        openUsdt(c.amount);
        EXPECT_EQ(text("UsdtPanel/Amount"), c.shown) << c.rate << " " << c.amount;
    }
    EXPECT_TRUE(log.contains("RES_VALUE AddCashManager Dollar Value: 83"));
}

TEST_F(UsdtTest, ShowingFetchesTheAddressInTheEngineRequestStyleAndResetsTheScreenshot) {
    // Stands for a screenshot left over from an earlier visit; the check below that it is empty
    // would prove nothing without it.
    Quillnet::SpriteManager::Instance->base64forimgeforusdt = "iVBORw0KGgo=";
    openUsdt(500);
    const json request = sandbox.lastRequest("/api/Plan/get_usdt_qr");
    EXPECT_EQ(request["kind"], "urlencoded");
    EXPECT_EQ(Sandbox::header(request, "Token"), sandbox.token());
    // ElementsAre also fixes the order of the fields. The token in the form is the user's, while
    // the one in the header is the sandbox's.
    EXPECT_THAT(Sandbox::fields(request), ElementsAre(Field{"user_id", userId()}, Field{"token", userToken()}));
    EXPECT_EQ(text("UsdtPanel/Address"), "TSandboxUsdtAddress000000000000000");
    EXPECT_EQ(usdt().qrresponse.usdt_address, "TSandboxUsdtAddress000000000000000");
    // The address is there once the reply is handled, but the QR sprite may need more frames, so
    // it is waited for.
    ASSERT_TRUE(until([&] { return widget<engine::Image>("UsdtPanel/Qr")->sprite() != nullptr; }));
    EXPECT_TRUE(at("UsdtPanel/Screenshot/Logo")->activeSelf());
    EXPECT_EQ(Quillnet::SpriteManager::Instance->base64forimgeforusdt, "");
    EXPECT_TRUE(log.contains("GetQR"));

    tap("UsdtPanel/Copy");
    EXPECT_EQ(engine::device::Clipboard::instance().text(), "TSandboxUsdtAddress000000000000000");
    EXPECT_EQ(lastToast(), "Address Copied");
    EXPECT_EQ(lastToastSeconds(), 4.0);
}

TEST_F(UsdtTest, ASubmissionSendsItsFieldsInOrderOnceAndThanksOnlyOnSuccess) {
    openUsdt(1000);
    type("UsdtPanel/Utr", "0x5f2a9c");
    // Set after the panel is opened, because opening it empties this string.
    Quillnet::SpriteManager::Instance->base64forimgeforusdt = "iVBORw0KGgo=";
    // The answers are used up in order, one per request. The first is held back under the name
    // "submit" until it is released, which keeps the request in flight for as long as the test
    // needs; the second serves the refusal further down.
    sandbox.scriptAnswers("/api/Plan/addcash",
                          json::array({{{"json", {{"code", 200}, {"message", "Deposit request submitted"}, {"Utr", "x"}}},
                                        {"hold", "submit"}},
                                       {{"json", {{"code", 400}, {"message", "UTR already used"}, {"Utr", ""}}}}}));
    // Two taps fall before the request has reached the sandbox and a third after it, so the
    // in-flight guard is tried in both stages. Only one request may come of the three.
    tap("UsdtPanel/Submit");
    tap("UsdtPanel/Submit");
    sandbox.waitUntilArrived("submit", clock);
    tap("UsdtPanel/Submit");
    clock.step(3);
    // The panel must wait for the answer and not close on the tap.
    EXPECT_TRUE(shown("UsdtPanel"));
    sandbox.release("submit");
    ASSERT_TRUE(until([&] { return !shown("UsdtPanel"); }));
    EXPECT_EQ(sandbox.requests("/api/Plan/addcash").size(), 1u);
    const json request = sandbox.lastRequest("/api/Plan/addcash");
    EXPECT_EQ(request["kind"], "urlencoded");
    EXPECT_THAT(Sandbox::fields(request),
                ElementsAre(Field{"utr", "0x5f2a9c"}, Field{"user_id", userId()}, Field{"price", "1000"},
                            Field{"ss_image", "iVBORw0KGgo="}, Field{"token", userToken()}, Field{"type", "USDT"}));
    // The toast is the message of the reply followed by a fixed sentence of thanks.
    EXPECT_EQ(lastToast(), "Deposit request submitted, Thank you for the purchase, our team will shortly add your "
                           "amount into your wallet.");
    EXPECT_EQ(lastToastSeconds(), 4.0);
    EXPECT_EQ(text("UsdtPanel/Utr"), "");
    EXPECT_EQ(Quillnet::SpriteManager::Instance->base64forimgeforusdt, "");
    EXPECT_TRUE(log.contains("USDT deposit: a request is already in flight"));

    // A refusal: only the message; the reference is emptied and the panel hidden all the same.
    openUsdt(1000);
    type("UsdtPanel/Utr", "again");
    Quillnet::SpriteManager::Instance->base64forimgeforusdt = "iVBORw0KGgo=";
    tap("UsdtPanel/Submit");
    ASSERT_TRUE(until([&] { return !shown("UsdtPanel"); }));
    // Compared as a whole, so a thank-you added to the refusal would fail here.
    EXPECT_EQ(lastToast(), "UTR already used");
    EXPECT_EQ(text("UsdtPanel/Utr"), "");
    // Only a success empties the screenshot; after a refusal it stays until the panel is next
    // opened.
    EXPECT_EQ(Quillnet::SpriteManager::Instance->base64forimgeforusdt, "iVBORw0KGgo=");
}

TEST_F(UsdtTest, AFailedSubmissionLeavesThePanelOpenWithItsInputs) {
    openUsdt(500);
    type("UsdtPanel/Utr", "kept");
    // Here the HTTP status itself is the failure. The refusal in the test above comes as code 400
    // in the body of a normal reply, and that one does hide the panel.
    sandbox.script("/api/Plan/addcash", {{"status", 500}});
    tap("UsdtPanel/Submit");
    ASSERT_TRUE(answered("/api/Plan/addcash"));
    EXPECT_TRUE(shown("UsdtPanel"));
    EXPECT_EQ(text("UsdtPanel/Utr"), "kept");
    EXPECT_TRUE(toasts().empty());
    // The in-flight mark is cleared: the next tap sends again.
    tap("UsdtPanel/Submit");
    // The count is the total for the path, so 2 means the failed request and the new one.
    ASSERT_TRUE(answered("/api/Plan/addcash", 2));
}

TEST_F(UsdtTest, TheHistoryListsReferencePriceDateAsSentAndTheStatusText) {
    openUsdt(500);
    // Price and date are strings that the list must show unchanged, so "500.00" keeps its zeros.
    auto item = [](const std::string& utr, const std::string& status) {
        return json{{"utr", utr}, {"price", "500.00"}, {"status", status}, {"added_date", "2024-03-05 14:07:00"}};
    };
    sandbox.script("/api/User/purchase_history",
                   {{"json", {{"message", "ok"},
                              {"purchase_history", {item("a", "0"), item("b", "1"), item("c", "2"), item("d", "3")}},
                              {"code", 200}}}});
    tap("UsdtPanel/History");
    ASSERT_TRUE(answered("/api/User/purchase_history"));
    // The rows are built from the reply, so their number is waited for before they are indexed
    // below.
    ASSERT_TRUE(until([&] { return rows("UsdtPanel/HistoryPanel/Rows").size() == 4u; }));
    EXPECT_TRUE(shown("UsdtPanel/HistoryPanel"));
    auto list = rows("UsdtPanel/HistoryPanel/Rows");
    // The first label is the row's number, counted from 1; the status is the fifth, which is why
    // index 4 is read in the rows below.
    EXPECT_THAT(labels(list[0]), ElementsAre("1", "a", "500.00", "2024-03-05 14:07:00", "Pending"));
    EXPECT_EQ(labels(list[1])[4], "Successfull");
    EXPECT_EQ(labels(list[2])[4], "Rejected");
    // "3" is not one of the known states: the row is still listed, under number 4, with an empty
    // status text.
    EXPECT_EQ(labels(list[3])[4], "");
    EXPECT_EQ(labels(list[3])[0], "4");
}

class CryptoTest : public WalletTest {
protected:
    void openCrypto() { at("CryptoPanel")->setActive(true); }
    // Builds the body of an order's reply. The sum is passed as JSON, so it goes out as a number
    // and not as text. The code is part of the body, which lets the same helper make a success and
    // a refusal.
    json payment(const std::string& address, const json& sum, int code = 200, const std::string& message = "ok") {
        return {{"order_id", 1}, {"Total_Amount", "1000.00"}, {"payment_id", "np_1"}, {"pay_address", address},
                {"pay_amount", sum}, {"coin_type", "usdttrc20"}, {"message", message}, {"code", code}};
    }
};

TEST_F(CryptoTest, TheDollarFigureHasAtMostSevenDigitsAndTheOrderSendsTheFigureOfTheTextAtTheTap) {
    // The rate is set before the amount is typed, because the figure is worked out when the text
    // changes: 1000 / 80 = 12.5.
    store().setString("getdollar", "80");
    openCrypto();
    type("CryptoPanel/Amount", "1000");
    EXPECT_EQ(text("CryptoPanel/PayNow"), "12.5");
    tap("CryptoPanel/Order");
    EXPECT_TRUE(shown("CryptoPanel/Loading"));
    ASSERT_TRUE(answered("/api/Plan/Place_Order_NowPayment"));
    // A success takes the loading sign away; the last test shows that it stays after a refusal or
    // a failure.
    ASSERT_TRUE(until([&] { return !shown("CryptoPanel/Loading"); }));
    const json request = sandbox.lastRequest("/api/Plan/Place_Order_NowPayment");
    EXPECT_EQ(request["kind"], "urlencoded");
    EXPECT_EQ(Sandbox::header(request, "Token"), sandbox.token());
    // "amount" carries the dollar figure and "coin" the number as it was typed, which the names do
    // not suggest.
    EXPECT_THAT(Sandbox::fields(request), ElementsAre(Field{"user_id", userId()}, Field{"token", userToken()},
                                                      Field{"amount", "12.5"}, Field{"coin", "1000"}));
    // Again without a change: the same figure.
    tap("CryptoPanel/Order");
    ASSERT_TRUE(answered("/api/Plan/Place_Order_NowPayment", 2));
    // Index 2 is "amount", the third field in the order checked above. A successful reply writes
    // its own text into PayNow, yet the second order must still send 12.5.
    EXPECT_THAT(sent("/api/Plan/Place_Order_NowPayment")[2], (Field{"amount", "12.5"}));

    // The limit counts significant digits, not decimals: 999 / 83 = 12.036144... becomes 12.03614,
    // and 123456.78 at a rate of 1 is rounded to 123456.8.
    store().setString("getdollar", "83");
    type("CryptoPanel/Amount", "999");
    EXPECT_EQ(text("CryptoPanel/PayNow"), "12.03614");
    store().setString("getdollar", "1");
    type("CryptoPanel/Amount", "123456.78");
    EXPECT_EQ(text("CryptoPanel/PayNow"), "123456.8");
    EXPECT_TRUE(log.contains("RES_Check + Result: 12.5"));
}

TEST_F(CryptoTest, AnAmountThatIsEmptyNotANumberOrNotPositiveIsRefusedBeforeSending) {
    store().setString("getdollar", "80");
    openCrypto();
    // A good amount comes first, so a valid figure of 12.5 is already in place; the refusals must
    // go by the text at the tap and not by that older figure.
    type("CryptoPanel/Amount", "1000");
    // "1e999" has the form of a number but is too large for a double, so it is refused like "abc".
    for (const std::string bad : {"", "abc", "0", "-5", "1e999"}) {
        type("CryptoPanel/Amount", bad);
        tap("CryptoPanel/Order");
        EXPECT_EQ(lastToast(), "Invalid input, please enter a valid number.") << bad;
        EXPECT_FALSE(shown("CryptoPanel/Loading")) << bad;
    }
    // The figure follows every text that reads as a number ("-5"), and keeps it for one that does not; nothing was sent.
    EXPECT_EQ(text("CryptoPanel/PayNow"), "-0.0625");
    EXPECT_TRUE(log.contains("Invalid input, please enter a valid number."));
    // Gives a request sent by mistake the time to arrive; without it the empty list would prove
    // little.
    settle();
    EXPECT_TRUE(sandbox.requests("/api/Plan/Place_Order_NowPayment").empty());
}

TEST_F(CryptoTest, ASuccessfulOrderShowsTheAddressTheExactSumAndAQrCodeThatScans) {
    openCrypto();
    type("CryptoPanel/Amount", "830");
    const std::string address = "TXyzSandboxPayAddress00000000000001";
    // The sum in the reply is chosen to differ from the panel's own figure, 830 / 83 = 10, and to
    // have eight digits, one more than that figure would keep. The label can only match if it
    // shows the sum as it was sent.
    sandbox.script("/api/Plan/Place_Order_NowPayment", {{"json", payment(address, 123456.78)}});
    tap("CryptoPanel/Order");
    ASSERT_TRUE(until([&] { return shown("CryptoPanel/Address"); }));
    EXPECT_EQ(text("CryptoPanel/Address"), address);
    EXPECT_TRUE(shown("CryptoPanel/Copy"));
    EXPECT_FALSE(shown("CryptoPanel/Loading"));
    EXPECT_EQ(text("CryptoPanel/PayNow"), "Pay now 123456.78 usdttrc20");
    // Asserted because the texture is dereferenced below to make the PNG.
    ASSERT_NE(crypto().lastQrTexture, nullptr);
    EXPECT_EQ(widget<engine::Image>("CryptoPanel/Qr")->sprite()->texture(), crypto().lastQrTexture);

    testsupport::TempFolder folder;
    const auto png = crypto().lastQrTexture->encodeToPng();
    const std::string file = (folder.path() / "order.png").string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // zbarimg opens the file. Binary mode keeps the PNG bytes unchanged.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                static_cast<std::streamsize>(png.size()));
    // Needs zbarimg on the path. With --raw it prints the decoded text without the type of code in
    // front. If the tool is absent, popen still succeeds because the shell starts, and it is the
    // read below that fails. The deleter closes the pipe even when an assertion leaves the test
    // early.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(("zbarimg --raw -q '" + file + "'").c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    char line[256] = {};
    ASSERT_NE(std::fgets(line, sizeof line, pipe.get()), nullptr);
    // fgets keeps the line break, so it belongs to the expected text.
    EXPECT_EQ(std::string(line), address + "\n");

    tap("CryptoPanel/Copy");
    EXPECT_EQ(engine::device::Clipboard::instance().text(), address);
    EXPECT_EQ(lastToast(), "Address Copied");

    // Editing the amount resets the panel: the address and the QR go.
    type("CryptoPanel/Amount", "83");
    EXPECT_FALSE(shown("CryptoPanel/Address"));
    EXPECT_FALSE(shown("CryptoPanel/Copy"));
    EXPECT_EQ(widget<engine::Image>("CryptoPanel/Qr")->sprite(), crypto().defaultss);
    // The label goes back from the reply's sum to the panel's own figure: 83 / 83 = 1.
    EXPECT_EQ(text("CryptoPanel/PayNow"), "1");
}

TEST_F(CryptoTest, ARefusalToastsItsMessageAndAFailureLogsItWhileLoadingStaysShown) {
    openCrypto();
    type("CryptoPanel/Amount", "830");
    // The first order gets a refusal in the body, held until it is released; the second gets a
    // plain HTTP failure.
    sandbox.scriptAnswers("/api/Plan/Place_Order_NowPayment",
                          json::array({{{"json", payment("", 0, 400, "Minimum is 10 dollars")}, {"hold", "order"}},
                                       {{"status", 503}}}));
    tap("CryptoPanel/Order");
    tap("CryptoPanel/Order");  // in flight: ignored
    sandbox.waitUntilArrived("order", clock);
    tap("CryptoPanel/Order");
    clock.step(3);
    // The answer is still held, so its message must not be on screen yet; this also makes sure
    // that the wait below sees a new toast.
    EXPECT_NE(lastToast(), "Minimum is 10 dollars");
    sandbox.release("order");
    ASSERT_TRUE(until([&] { return lastToast() == "Minimum is 10 dollars"; }));
    EXPECT_EQ(sandbox.requests("/api/Plan/Place_Order_NowPayment").size(), 1u);
    EXPECT_TRUE(shown("CryptoPanel/Loading"));
    EXPECT_FALSE(shown("CryptoPanel/Address"));
    EXPECT_TRUE(log.contains("Crypto order: a request is already in flight"));
    clock.step(3);
    // This tap only sends if the refusal has cleared the in-flight mark; otherwise it would be
    // ignored and the 503 never fetched.
    tap("CryptoPanel/Order");
    ASSERT_TRUE(until([&] { return log.contains("Error: "); }));
    EXPECT_TRUE(shown("CryptoPanel/Loading"));
}

}  // namespace
