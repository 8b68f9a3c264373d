#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine::json {
struct Value;
}

namespace Quillnet {

// True for a JSON key whose value the log must never show.
bool IsSecretKey(std::string_view key);

// A reply text made fit for the log: in a JSON text every value under a key that names a
// secret (tokens, passwords, keys, salts, OTPs) becomes "***"; any appearance of the static API
// token, the stored user token or one of `sentSecrets` (the secret fields of the request, which a
// reply may echo, plain, form-encoded or JSON-escaped) becomes "***" whatever the text. A text
// longer than kLogTextLimit is cut there, followed by its full length.
std::string RedactForLog(std::string_view text, const std::vector<std::string>& sentSecrets = {});
// The same for a text already parsed (`parsed` null when it is not JSON), so it is read once.
std::string RedactForLog(std::string_view text, const engine::json::Value* parsed,
                         const std::vector<std::string>& sentSecrets = {});

inline constexpr std::size_t kLogTextLimit = 4096;
// Texts up to this size are parsed for the log line; a larger JSON text is logged by its length only.
inline constexpr std::size_t kLogParseLimit = 256 * 1024;

// The values of the fields whose names IsSecretKey takes for secrets, for RedactForLog.
template <class Fields>
std::vector<std::string> SecretValues(const Fields& fields) {
    std::vector<std::string> out;
    for (const auto& [name, value] : fields)
        if (!value.empty() && IsSecretKey(name)) out.push_back(value);
    return out;
}

}  // namespace Quillnet
