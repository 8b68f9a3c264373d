#pragma once

// The input rules of the account screens, apart from the screens so they can be checked alone.
// Each check returns the toast of the first rule that fails, or nothing when the input passes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Quillnet::account {

// Characters as the player sees them: code points of UTF-8 text (a stray byte counts as one).
std::size_t CharacterCount(std::string_view text);

// Login: mobile, then its length (5 is enough here), then password, then the terms switch.
std::optional<std::string_view> CheckLogIn(std::string_view mobile, std::string_view password, bool termsOn);

// Sign-up: name, mobile, its length (10 or more), password, then the terms switch. The referral
// code may be empty.
std::optional<std::string_view> CheckSignUp(std::string_view name, std::string_view mobile, std::string_view password,
                                            bool termsOn);

// The registration OTP: exactly four characters, any characters.
std::optional<std::string_view> CheckOtp(std::string_view otp);

// The forgotten-password mobile number: 10 characters or more.
std::optional<std::string_view> CheckForgotMobile(std::string_view mobile);

// A reset OTP id as the backend sends it: a whole decimal number that fits 32 bits, an optional
// sign, nothing else (no blanks, no fraction). Nothing when the text is not one.
std::optional<std::int32_t> ParseOtpId(std::string_view text);

}  // namespace Quillnet::account
