/*
 * Converts backend text into what the wallet screens show, and checks the addresses found in
 * replies. Parsing and number formatting use the invariant culture, so the phone's language does
 * not change how "12.5" is read or written. Parsers return an empty optional on bad text and leave
 * the reaction to the caller. The functions keep no state.
 */
#include "wallet/wallet_text.h"

#include <cctype>
#include <cmath>

#include "engine/text/culture.h"
#include "engine/text/date_time.h"
#include "engine/text/format.h"

namespace Quillnet::wallet_text {
namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    // std::tolower is undefined for negative values, which a plain char can hold for non-ASCII
    // bytes, hence the unsigned char cast.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view schemeOf(std::string_view url) {
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    for (char c : url.substr(0, colon))
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
    return url.substr(0, colon);
}

}  // namespace

// The whole layout must match, so a date without a time gives nothing. Seconds are read but not
// shown.
std::optional<std::string> DisplayDate(std::string_view serverDate) {
    const auto& invariant = engine::Culture::invariant();
    auto date = engine::DateTime::parseExact(serverDate, "yyyy-MM-dd HH:mm:ss", invariant);
    if (!date) return std::nullopt;
    return date->toString("dd-MMM-yy\nhh:mm tt", invariant);
}

std::optional<double> ReadAmount(std::string_view text) {
    auto value = engine::parseDouble(text, engine::NumberStyles::Float, engine::Culture::invariant());
    // Infinite and NaN values are refused, so callers can divide and compare without checking for
    // them.
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

std::optional<long long> ReadWholeAmount(std::string_view text) {
    auto value = engine::parseInt64(text, engine::NumberStyles::Integer, engine::Culture::invariant());
    if (!value) return std::nullopt;
    return static_cast<long long>(*value);
}

std::string General(double value, int digits) {
    if (digits > 0) return engine::formatInvariant("{0:G" + std::to_string(digits) + "}", value);
    return engine::formatInvariant("{0}", value);
}

std::string TwoDecimals(double value) { return engine::formatInvariant("{0:00.00}", value); }

// Values other than "0" and "1", including empty text, count as rejected; UsdtStatus instead
// leaves unknown values blank.
std::string PurchaseStatus(std::string_view payment) {
    if (payment == "0") return "Pending";
    if (payment == "1") return "Success";
    return "Rejected";
}

std::string UsdtStatus(std::string_view status) {
    if (status == "0") return "Pending";
    if (status == "1") return "Successfull";
    if (status == "2") return "Rejected";
    return "";
}

std::string WithdrawalStatus(std::string_view status) {
    if (status == "0") return "Pending";
    if (status == "1") return "Approve";
    return "Reject";
}

std::string FormatBracketAmount(double amount) {
    // General already writes the minus sign, so only the plus is added here; zero becomes "(+0)".
    return amount >= 0 ? "(+" + General(amount) + ")" : "(" + General(amount) + ")";
}

engine::Color GetAmountColor(double amount) {
    if (amount > 0) return engine::Color(0.0f, 1.0f, 0.0f, 1.0f);
    if (amount < 0) return engine::Color(1.0f, 0.0f, 0.0f, 1.0f);
    return engine::Color(1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f);
}

bool IsPaymentLink(std::string_view url) {
    const std::string scheme = lower(schemeOf(url));
    return scheme == "upi" || scheme == "https";
}

std::string LinkForLog(std::string_view url) {
    const std::string_view scheme = schemeOf(url);
    if (scheme.empty()) return "(no scheme, " + std::to_string(url.size()) + " characters)";
    return std::string(scheme) + ":… (" + std::to_string(url.size()) + " characters)";
}

bool IsDownloadAddress(std::string_view url) { return lower(url.substr(0, 8)) == "https://" && url.size() > 8; }

}  // namespace Quillnet::wallet_text
