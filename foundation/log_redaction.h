#pragma once

#include <string>
#include <string_view>

namespace Quillnet {

// A reply text made fit for the log: in a JSON text every value under a key that names a
// secret (tokens, passwords, keys, salts, OTPs) becomes "***", and any appearance of the static
// API token or the stored user token becomes "***" whatever the text.
std::string RedactForLog(std::string_view text);

// True for a JSON key whose value the log must never show.
bool IsSecretKey(std::string_view key);

}  // namespace Quillnet
