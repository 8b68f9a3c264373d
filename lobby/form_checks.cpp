/*
 * Decides whether form text may be sent, using two ideas of empty. Profile and ticket text goes
 * through IsBlank, which decodes UTF-8 and skips white space; password, bank, crypto and KYC
 * fields are judged by length alone, so a single space passes there. The order of the if lines is
 * the order in which a user meets the messages. Nothing is stored between calls, and the returned
 * views point at string literals, which last for the whole run.
 */
#include "lobby/form_checks.h"

#include <cstdint>

#include "lobby/account_checks.h"

namespace Quillnet::forms {
namespace {

// Expects a decoded code point, not a raw byte: a lone byte 0x85 or 0xA0 reaches it as 0xFFFD,
// which matches none of these ranges.
bool IsWhiteSpace(std::uint32_t c) {
    return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The next code point of well-formed UTF-8; a stray byte reads as itself (never white space
// above 0x7F, since those code points need two bytes or more).
std::uint32_t NextCodePoint(std::string_view text, std::size_t& i) {
    // The caller must keep i below text.size(). Without the unsigned cast, a byte above 0x7F would
    // be negative where char is signed and would pass for a one-byte character.
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // A sequence cut off by the end of the text is read as one byte, which keeps text[i + k]
    // inside the view.
    if (i + length > text.size()) length = 1;
    // The shift leaves only the lead byte's payload bits. For E3 80 80 the length is 3 and the
    // mask 0x0F, so c starts at 0x3, becomes 0xC0 and then 0x3000, a white-space character.
    std::uint32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        // Only the lead byte is consumed here, so the byte that broke the sequence is read afresh
        // as a possible start of the next character.
        if ((next & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (next & 0x3F);
    }
    i += length;
    if (length == 1) return lead >= 0x80 ? 0xFFFD : c;
    // An overlong form is not the character it spells.
    const std::uint32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    // C0 A0 decodes to 0x20, below the two-byte minimum of 0x80, so it does not count as a space.
    return c < smallest ? 0xFFFD : c;
}

}  // namespace

bool IsBlank(std::string_view text) {
    // Has no step of its own because NextCodePoint moves i forward by at least one byte; empty
    // text skips the loop and is blank.
    for (std::size_t i = 0; i < text.size();)
        if (!IsWhiteSpace(NextCodePoint(text, i))) return false;
    return true;
}

bool IsEmailValid(std::string_view text) {
    return text.find('@') != std::string_view::npos && text.find('.') != std::string_view::npos;
}

std::optional<std::string_view> CheckProfile(std::string_view name, std::string_view email) {
    if (IsBlank(name)) return "Please Enter Name";
    if (IsBlank(email)) return "Please Enter Email";
    if (!IsEmailValid(email)) return "Please Enter Valid Email";
    return std::nullopt;
}

std::optional<std::string_view> CheckPasswordChange(std::string_view oldPassword, std::string_view newPassword) {
    if (oldPassword.empty()) return "Please fill old password details";
    if (newPassword.empty()) return "Please fill new password details";
    return std::nullopt;
}

std::optional<std::string_view> CheckBankDetails(std::string_view ifsc, std::string_view accountNumber,
                                                 std::string_view holder, std::string_view bankName,
                                                 std::string_view passbookPicture) {
    // The picture comes last, so its message appears only once the four text fields hold
    // something.
    if (ifsc.empty()) return "Please fill IFSC Code";
    if (accountNumber.empty()) return "Please fill account number";
    if (holder.empty()) return "Please fill account holder name";
    if (bankName.empty()) return "Please fill bank details";
    if (passbookPicture.empty()) return "Please upload passbook image";
    return std::nullopt;
}

std::optional<std::string_view> CheckAccountNumber(std::string_view accountNumber) {
    // A count of 8 gives the message and 9 passes; there is no upper limit here.
    if (account::CharacterCount(accountNumber) < 9) return "Please Enter valid Account Number";
    return std::nullopt;
}

std::optional<std::string_view> CheckCryptoDetails(std::string_view address, std::string_view walletType,
                                                   std::string_view qrPicture) {
    if (address.empty()) return "Please fill crypto address";
    if (walletType.empty()) return "Please fill crypto wallet";
    if (qrPicture.empty()) return "Please upload crypto image";
    return std::nullopt;
}

std::optional<std::string_view> CheckKycDetails(std::string_view aadhar, std::string_view aadharPicture,
                                                std::string_view pan, std::string_view panPicture) {
    // Each number is followed by its own picture, so the PAN fields are looked at only when the
    // Aadhaar pair is filled.
    if (aadhar.empty()) return "Please fill your aadhar number";
    if (aadharPicture.empty()) return "Please upload your aadhar photo";
    if (pan.empty()) return "Please fill your pan number";
    if (panPicture.empty()) return "Please upload your pan image";
    return std::nullopt;
}

std::optional<std::string_view> CheckTicketDescription(std::string_view description) {
    if (IsBlank(description)) return "Please Enter Description and Screenshot";
    return std::nullopt;
}

}  // namespace Quillnet::forms
