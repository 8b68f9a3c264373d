#pragma once

// The input rules of the home screen's forms and the ticket panel, apart from the screens so they
// can be checked alone. Each check returns the toast of the first rule that fails, or nothing.

#include <optional>
#include <string_view>

namespace Quillnet::forms {

// Empty, or only white space (Unicode's white-space characters, read from UTF-8).
bool IsBlank(std::string_view text);

// Holds both an "@" and a ".", anywhere, in any order.
bool IsEmailValid(std::string_view text);

// Profile editor: name, then e-mail, then the e-mail's form (blank counts as empty).
std::optional<std::string_view> CheckProfile(std::string_view name, std::string_view email);

// Password change: old, then new; only length 0 counts as empty.
std::optional<std::string_view> CheckPasswordChange(std::string_view oldPassword, std::string_view newPassword);

// Bank form, length 0 only: IFSC code, account number, holder, bank name, then the passbook photo.
std::optional<std::string_view> CheckBankDetails(std::string_view ifsc, std::string_view accountNumber,
                                                 std::string_view holder, std::string_view bankName,
                                                 std::string_view passbookPicture);
// The account number as the request step checks it: at least 9 characters.
std::optional<std::string_view> CheckAccountNumber(std::string_view accountNumber);

// Crypto form, length 0 only: address, wallet type, then the QR picture.
std::optional<std::string_view> CheckCryptoDetails(std::string_view address, std::string_view walletType,
                                                   std::string_view qrPicture);

// KYC form, length 0 only: Aadhaar number, its photo, PAN number, its photo.
std::optional<std::string_view> CheckKycDetails(std::string_view aadhar, std::string_view aadharPicture,
                                                std::string_view pan, std::string_view panPicture);

// Support ticket: the description (blank counts as empty); the screenshot is not required.
std::optional<std::string_view> CheckTicketDescription(std::string_view description);

}  // namespace Quillnet::forms
