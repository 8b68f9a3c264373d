/*
 * Checks what the player typed before a request goes out, and reads the OTP id of a reset reply.
 * The checks go through their rules in a fixed order and stop at the first that fails, so one
 * toast names one problem; lengths are taken by CharacterCount rather than in bytes. The functions
 * keep no state, and the toasts they return are string literals, so those views stay valid.
 */
#include "lobby/account_checks.h"

#include <charconv>

namespace Quillnet::account {

std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        // The lead byte gives the length: C3 A9 is one character of two bytes, E2 82 AC one of
        // three. Bytes that cannot start a sequence (80 to C1, F5 and up) keep length 1.
        if (lead >= 0xF0 && lead <= 0xF4)
            length = 4;
        else if (lead >= 0xE0)
            length = lead <= 0xEF ? 3 : 1;
        else if (lead >= 0xC2)
            length = 2;
        // A lead byte whose continuation bytes are missing counts alone.
        if (i + length > text.size()) length = 1;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                // Only the lead is consumed, so the bytes after it are looked at afresh: E2 82 41
                // counts as three.
                length = 1;
                break;
            }
        i += length;
        ++count;
    }
    return count;
}

std::optional<std::string_view> CheckLogIn(std::string_view mobile, std::string_view password, bool termsOn) {
    if (mobile.empty()) return "Please Enter Your Mobile";
    if (CharacterCount(mobile) < 5) return "Please Enter Valid Mobile";
    if (password.empty()) return "Please Enter Your Password";
    if (!termsOn) return "Please agree with our terms & conditions to continue";
    return std::nullopt;
}

std::optional<std::string_view> CheckSignUp(std::string_view name, std::string_view mobile, std::string_view password,
                                            bool termsOn) {
    if (name.empty()) return "Please Enter Your Name";
    if (mobile.empty()) return "Please Enter Your Mobile Number";
    if (CharacterCount(mobile) < 10) return "Please Enter Valid Mobile Number";
    if (password.empty()) return "Please Enter Your Password";
    if (!termsOn) return "Please agree with our terms & conditions to continue";
    return std::nullopt;
}

std::optional<std::string_view> CheckOtp(std::string_view otp) {
    if (CharacterCount(otp) != 4) return "Invalid OTP";
    return std::nullopt;
}

std::optional<std::string_view> CheckForgotMobile(std::string_view mobile) {
    if (CharacterCount(mobile) < 10) return "Please Enter Valid Mobile Number";
    return std::nullopt;
}

std::optional<std::int32_t> ParseOtpId(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    // Only one sign has been removed, so "+-5" is turned down here at the minus.
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    // from_chars takes a leading minus but not a plus.
    if (text.front() == '+') text.remove_prefix(1);
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for 32 bits ends here: 2147483647 passes, 2147483648 does not.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace Quillnet::account
