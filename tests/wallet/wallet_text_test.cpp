// The wallet screens' texts: server dates, amounts, statuses and the checks on reply addresses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "wallet/wallet_text.h"

namespace {

using namespace Quillnet::wallet_text;

// Seconds are dropped and the hour goes to a 12-hour clock: 14:07 becomes 02:07 PM, 00:15 becomes
// 12:15 AM and noon stays 12:00 PM.
TEST(WalletText, ServerDatesShowOnTwoLinesAndAnythingElseIsRefused) {
    EXPECT_EQ(DisplayDate("2024-03-05 14:07:00"), "05-Mar-24\n02:07 PM");
    EXPECT_EQ(DisplayDate("2024-12-31 00:15:59"), "31-Dec-24\n12:15 AM");
    EXPECT_EQ(DisplayDate("2000-02-29 12:00:00"), "29-Feb-00\n12:00 PM");
    // The form must match exactly, and the date must exist: 1900 was no leap year, though 2000
    // above was.
    for (const char* bad : {"", "2024-3-05 14:07:00", "1900-02-29 00:00:00", "2024-03-05T14:07:00",
                            "2024-03-05 24:00:00", " 2024-03-05 14:07:00"})
        EXPECT_FALSE(DisplayDate(bad)) << bad;
}

TEST(WalletText, AmountsAreReadAsDoublesAndWrittenInvariant) {
    EXPECT_EQ(ReadAmount("123456.78"), 123456.78);
    EXPECT_FALSE(ReadAmount("12,5"));
    EXPECT_FALSE(ReadAmount("abc"));
    // Too large for a double, so it is refused and does not become infinity.
    EXPECT_FALSE(ReadAmount("1e999"));
    EXPECT_EQ(ReadWholeAmount("007"), 7);
    EXPECT_EQ(ReadWholeAmount("-5"), -5);
    EXPECT_FALSE(ReadWholeAmount("12.5"));
    // digits counts significant digits, not decimals: 123456.78 at 7 gives 123456.8. With 0 the
    // value keeps all its digits.
    struct Case {
        double value;
        int digits;
        const char* text;
    };
    for (const Case& c : {Case{1000.0 / 80, 7, "12.5"}, Case{1000.0 / 83, 7, "12.04819"}, Case{123456.78, 7, "123456.8"},
                          Case{123456.78, 0, "123456.78"}, Case{-100, 0, "-100"}, Case{0, 0, "0"}})
        EXPECT_EQ(General(c.value, c.digits), c.text) << c.value;
    // The whole part is padded to two digits. 0.125 is exact in binary, so it is a true tie and
    // must round up to 00.13.
    for (const auto& [value, text] : {std::pair{500.0 / 83, "06.02"}, std::pair{10000.0 / 83, "120.48"},
                                      std::pair{0.0, "00.00"}, std::pair{0.125, "00.13"}})
        EXPECT_EQ(TwoDecimals(value), text) << value;
}

TEST(WalletText, StatusTextsPerList) {
    EXPECT_EQ(PurchaseStatus("0"), "Pending");
    EXPECT_EQ(PurchaseStatus("1"), "Success");
    EXPECT_EQ(PurchaseStatus("2"), "Rejected");
    // An empty purchase status reads as Rejected, whereas the USDT list shows nothing for a status
    // it does not know.
    EXPECT_EQ(PurchaseStatus(""), "Rejected");
    EXPECT_EQ(UsdtStatus("0"), "Pending");
    EXPECT_EQ(UsdtStatus("1"), "Successfull");
    EXPECT_EQ(UsdtStatus("2"), "Rejected");
    EXPECT_EQ(UsdtStatus("3"), "");
    EXPECT_EQ(WithdrawalStatus("0"), "Pending");
    EXPECT_EQ(WithdrawalStatus("1"), "Approve");
    EXPECT_EQ(WithdrawalStatus("2"), "Reject");
}

TEST(WalletText, StatementAmountsAreBracketedAndColoured) {
    EXPECT_EQ(FormatBracketAmount(250), "(+250)");
    EXPECT_EQ(FormatBracketAmount(-100), "(-100)");
    EXPECT_EQ(FormatBracketAmount(0), "(+0)");
    // Negative zero must not show a minus sign.
    EXPECT_EQ(FormatBracketAmount(-0.0), "(+0)");
    EXPECT_EQ(GetAmountColor(0.01), engine::Color(0, 1, 0, 1));
    EXPECT_EQ(GetAmountColor(-0.01), engine::Color(1, 0, 0, 1));
    // NaN is neither above nor below zero, so it gets a third colour.
    EXPECT_EQ(GetAmountColor(std::numeric_limits<double>::quiet_NaN()), engine::Color(1, 235.0f / 255, 4.0f / 255, 1));
}

TEST(WalletText, OnlyUpiAndHttpsLinksAreHandedOnAndNoneIsLoggedWhole) {
    // The scheme's case does not matter, and upi needs no slashes after the colon.
    for (const char* good : {"upi://pay?pa=a@b", "UPI:pay", "https://pay.example.test/x"}) EXPECT_TRUE(IsPaymentLink(good));
    for (const char* bad : {"http://pay.example.test", "intent://x#Intent;end", "javascript:alert(1)", "file:///etc/passwd",
                            "", "upi", ":upi", "content://x"})
        EXPECT_FALSE(IsPaymentLink(bad)) << bad;
    // The log gets only the scheme and the length, since the rest names the payee and amount.
    EXPECT_EQ(LinkForLog("upi://pay?pa=a@b&am=5"), "upi:… (21 characters)");
    EXPECT_EQ(LinkForLog("no scheme here"), "(no scheme, 14 characters)");
    EXPECT_TRUE(IsDownloadAddress("https://cdn.example.test/qr.png"));
    EXPECT_FALSE(IsDownloadAddress("http://cdn.example.test/qr.png"));
    // A scheme with no host after it is not an address.
    EXPECT_FALSE(IsDownloadAddress("https://"));
    EXPECT_FALSE(IsDownloadAddress("data:image/png;base64,AAAA"));
}

}  // namespace
