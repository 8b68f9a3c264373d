#pragma once

// Texts of the wallet screens: server dates, amounts, statuses, and the checks on addresses that
// replies hand to the app.

#include <optional>
#include <string>
#include <string_view>

#include "engine/math/color.h"

namespace Quillnet::wallet_text {

// A server timestamp ("yyyy-MM-dd HH:mm:ss") in the lists' two-line form ("05-Mar-24\n02:07 PM");
// nothing when it does not parse.
std::optional<std::string> DisplayDate(std::string_view serverDate);

// A decimal amount read in the invariant culture, as a double (money never goes through float).
std::optional<double> ReadAmount(std::string_view text);
// The integer value of an amount text ("007" is 7); nothing for text that is not a whole number.
std::optional<long long> ReadWholeAmount(std::string_view text);
// The general number format, invariant: 15 significant digits, or `digits` when given.
std::string General(double value, int digits = 0);
// The "00.00" pattern: at least two integer digits, two decimals.
std::string TwoDecimals(double value);

// Status of a purchase-history row (`payment`): "Pending", "Success", "Rejected".
std::string PurchaseStatus(std::string_view payment);
// Status of a USDT history row (`status`): "Pending", "Successfull", "Rejected", or "".
std::string UsdtStatus(std::string_view status);
// Status of a withdrawal log row: "Pending", "Approve", "Reject".
std::string WithdrawalStatus(std::string_view status);

// "(+250)" for 0 or more, "(-100)" below.
std::string FormatBracketAmount(double amount);
// Green above 0, red below, yellow for 0 or not a number.
engine::Color GetAmountColor(double amount);

// A payment link the phone may be handed: "upi:" or "https:" (case-insensitive scheme).
bool IsPaymentLink(std::string_view url);
// The scheme of a link with the rest elided, for log lines ("upi:…"); never the whole link.
std::string LinkForLog(std::string_view url);
// A picture address from a reply: https only.
bool IsDownloadAddress(std::string_view url);

}  // namespace Quillnet::wallet_text
