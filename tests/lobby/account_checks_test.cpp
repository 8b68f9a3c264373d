// The account screens' input rules: which toast the first failing rule shows.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "lobby/account_checks.h"

namespace {

using namespace Quillnet::account;

// Turns the empty optional, which stands for accepted input, into "<passes>", so passing and
// failing rows share one string comparison and a mismatch prints readable text.
std::string Shown(std::optional<std::string_view> toast) { return toast ? std::string(*toast) : "<passes>"; }

struct LoginCase {
    std::string mobile, password;
    bool terms;
    std::string toast;
};

// Several rows break more than one rule at once, so the expected toast also fixes the order:
// mobile missing, mobile too short, password missing, terms not ticked.
TEST(AccountChecks, LoginChecksRunInOrderAndTheFirstFailureWins) {
    // The length limit lies between "1234", which fails, and "12345", which goes on to the
    // password check. The four-letter row has 12 bytes, so a rule that counted bytes would wrongly
    // let it pass.
    const LoginCase cases[] = {
        {"", "", false, "Please Enter Your Mobile"},
        {"", "secret", true, "Please Enter Your Mobile"},
        {"1234", "", false, "Please Enter Valid Mobile"},
        {"1234", "secret", true, "Please Enter Valid Mobile"},
        {"12345", "", false, "Please Enter Your Password"},
        {"12345", "secret", false, "Please agree with our terms & conditions to continue"},
        {"12345", "secret", true, "<passes>"},
        {"abcde", "x", true, "<passes>"},          // any characters count
        {"\xe0\xa5\xa7\xe0\xa5\xa8\xe0\xa5\xa9\xe0\xa5\xaa", "x", true, "Please Enter Valid Mobile"},  // 4 letters, 12 bytes
        {" 1 2 ", "x", true, "<passes>"},          // sent as typed, blanks included
    };
    for (const auto& c : cases)
        EXPECT_EQ(Shown(CheckLogIn(c.mobile, c.password, c.terms)), c.toast) << "mobile '" << c.mobile << "'";
}

struct SignUpCase {
    std::string name, mobile, password;
    bool terms;
    std::string toast;
};

// The name is checked before the mobile here, and the mobile needs ten characters instead of the
// five that login accepts: "123456789" fails and "1234567890" moves on. The mobile toasts also say
// "Mobile Number", unlike those of login.
TEST(AccountChecks, SignUpChecksRunInOrderAndTheFirstFailureWins) {
    const SignUpCase cases[] = {
        {"", "", "", false, "Please Enter Your Name"},
        {"A", "", "", false, "Please Enter Your Mobile Number"},
        {"A", "123456789", "pw", true, "Please Enter Valid Mobile Number"},
        {"A", "1234567890", "", true, "Please Enter Your Password"},
        {"A", "1234567890", "pw", false, "Please agree with our terms & conditions to continue"},
        {"A", "1234567890", "pw", true, "<passes>"},
        {"A", "123456789012345", "pw", true, "<passes>"},  // longer numbers pass
        {"A", "abcdefghij", "pw", true, "<passes>"},       // not restricted to digits
    };
    for (const auto& c : cases)
        EXPECT_EQ(Shown(CheckSignUp(c.name, c.mobile, c.password, c.terms)), c.toast)
            << "name '" << c.name << "' mobile '" << c.mobile << "'";
}

// The length must match exactly, so both three and five characters are refused, and an empty code
// gets the same toast instead of one of its own.
TEST(AccountChecks, AnOtpIsExactlyFourCharactersOfAnyKind) {
    EXPECT_EQ(Shown(CheckOtp("123")), "Invalid OTP");
    EXPECT_EQ(Shown(CheckOtp("12345")), "Invalid OTP");
    EXPECT_EQ(Shown(CheckOtp("")), "Invalid OTP");
    EXPECT_EQ(Shown(CheckOtp("1234")), "<passes>");
    EXPECT_EQ(Shown(CheckOtp("abcd")), "<passes>");
    // Eight bytes in four two-byte sequences: the length is taken in characters, not bytes.
    EXPECT_EQ(Shown(CheckOtp("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9")), "<passes>");  // four accented letters
}

// Empty and nine-character input share one toast, whereas sign-up has a separate toast for a
// missing number.
TEST(AccountChecks, TheForgottenPasswordNumberNeedsTenCharacters) {
    EXPECT_EQ(Shown(CheckForgotMobile("123456789")), "Please Enter Valid Mobile Number");
    EXPECT_EQ(Shown(CheckForgotMobile("")), "Please Enter Valid Mobile Number");
    EXPECT_EQ(Shown(CheckForgotMobile("1234567890")), "<passes>");
}

TEST(AccountChecks, CharactersAreCountedAsTheyAreSeen) {
    EXPECT_EQ(CharacterCount(""), 0u);
    EXPECT_EQ(CharacterCount("abc"), 3u);
    EXPECT_EQ(CharacterCount("\xf0\x9f\x98\x80"), 1u);      // one emoji
    EXPECT_EQ(CharacterCount("\xe2\x82"), 2u);              // a cut sequence: each stray byte counts
    // The literal is split because a hex escape swallows every hex digit after it: written in one
    // piece, the letter a would become part of the second escape.
    EXPECT_EQ(CharacterCount("\xff\xfe" "a"), 3u);          // bytes that are never text
}

// The whole text must be a number with at most one leading sign. Nothing is trimmed, and a valid
// start such as the 12 in "12a" is not enough.
TEST(AccountChecks, OtpIdsAreWholeDecimalNumbersOnly) {
    EXPECT_EQ(ParseOtpId("4711"), 4711);
    EXPECT_EQ(ParseOtpId("007"), 7);
    EXPECT_EQ(ParseOtpId("-3"), -3);
    EXPECT_EQ(ParseOtpId("+12"), 12);
    // The largest 32-bit signed value still parses. One more, 2147483648 in the list below, yields
    // no value instead of wrapping round to a negative id.
    EXPECT_EQ(ParseOtpId("2147483647"), 2147483647);
    for (const char* bad : {"", "abc", "12a", "1.5", " 12", "12 ", "+", "-", "2147483648", "0x1f", "1e3"})
        EXPECT_FALSE(ParseOtpId(bad)) << "'" << bad << "'";
}

}  // namespace
