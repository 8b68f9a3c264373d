/*
 * Makes texts fit for the log by masking secrets and limiting length. Parsed JSON is written out
 * again with the values under secret-named keys masked, while other text is copied as it is. Then
 * the sent secrets and the two tokens are masked wherever they occur by value, and the result is
 * cut last. Cutting earlier could leave part of a secret at the end, which the search would no
 * longer match.
 */
#include "foundation/log_redaction.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "engine/json/value.h"
#include "engine/net/http/http_request.h"
#include "foundation/configuration.h"

namespace Quillnet {
namespace {

constexpr std::string_view kMask = "***";

void appendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (u < 0x20) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", u);
                    out += buffer;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

void write(std::string& out, const engine::json::Value& v, bool secret) {
    using Kind = engine::json::Value::Kind;
    // Containers are still walked, with the flag passed down, so {"token":{"a":1}} becomes
    // {"token":{"a":"***"}}. A null stays visible, which shows that no value was there.
    if (secret && v.kind != Kind::Array && v.kind != Kind::Object && v.kind != Kind::Null) {
        appendQuoted(out, kMask);
        return;
    }
    switch (v.kind) {
        case Kind::Null: out += "null"; break;
        case Kind::Boolean: out += v.boolean ? "true" : "false"; break;
        case Kind::Number: out += v.text; break;
        case Kind::String: appendQuoted(out, v.text); break;
        case Kind::Array:
            out += '[';
            for (std::size_t i = 0; i < v.items.size(); ++i) {
                if (i) out += ',';
                write(out, v.items[i], secret);
            }
            out += ']';
            break;
        case Kind::Object:
            out += '{';
            for (std::size_t i = 0; i < v.items.size(); ++i) {
                if (i) out += ',';
                appendQuoted(out, v.keys[i]);
                out += ':';
                // Once a key is secret, everything nested below it stays secret, whatever the
                // inner keys are called.
                write(out, v.items[i], secret || IsSecretKey(v.keys[i]));
            }
            out += '}';
            break;
    }
}

void maskAll(std::string& text, std::string_view secret, std::size_t minimum = 8) {
    if (secret.empty() || secret.size() < minimum) return;  // too short to tell from ordinary text
    // The search resumes after the inserted mask. Otherwise a secret such as "*" would be found in
    // its own mask again and the loop would not end.
    for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + kMask.size()))
        text.replace(at, secret.size(), kMask);
}

// What the request sent may come back as typed, form-encoded or inside a JSON text.
void maskSent(std::string& text, const std::string& secret) {
    std::string quoted;
    // appendString adds surrounding quotes, which are cut off below because the secret may sit in
    // the middle of a longer JSON string.
    engine::json::appendString(quoted, secret);
    // Longest spelling first, so a shorter one never leaves part of a longer one behind.
    std::vector<std::string> forms{quoted.substr(1, quoted.size() - 2), engine::urlEncodeFormComponent(secret), secret};
    std::sort(forms.begin(), forms.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    // A minimum of 1 masks even short secrets such as a four-digit code, at the price of masking
    // the same digits elsewhere in the text.
    for (const std::string& form : forms) maskAll(text, form, 1);
}

// Cuts a long text at a character boundary and says how long it was.
void bound(std::string& text, std::size_t fullLength) {
    if (text.size() <= kLogTextLimit) return;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut steps back to that
    // character's first byte and drops it whole.
    std::size_t cut = kLogTextLimit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    // The count is that of the text before masking, so it can differ from the length of what was
    // cut.
    text += "... (" + std::to_string(fullLength) + " bytes)";
}

}  // namespace

bool IsSecretKey(std::string_view key) {
    std::string k(key);
    // tolower is undefined for negative values, hence the unsigned char parameter.
    std::transform(k.begin(), k.end(), k.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (k == "fcm" || k == "otp" || k == "default_otp") return true;
    // Matches anywhere in the key, so "access_token" is caught, and so is a harmless "monkey".
    for (std::string_view part : {"token", "password", "secret", "salt", "key"})
        if (k.find(part) != std::string::npos) return true;
    return false;
}

std::string RedactForLog(std::string_view text, const std::vector<std::string>& sentSecrets) {
    // A huge text is not parsed for a log line of a few KiB.
    std::optional<engine::json::Value> parsed;
    if (text.size() <= kLogParseLimit) parsed = engine::json::parse(text);
    // Text that was too long or did not parse goes on as a null pointer and is treated as plain
    // text.
    return RedactForLog(text, parsed ? &*parsed : nullptr, sentSecrets);
}

std::string RedactForLog(std::string_view text, const engine::json::Value* parsed,
                         const std::vector<std::string>& sentSecrets) {
    std::string out;
    if (parsed) {
        write(out, *parsed, false);
    } else if (const auto first = text.find_first_not_of(" \t\r\n");
               text.size() > kLogTextLimit && first != std::string_view::npos && (text[first] == '{' || text[first] == '[')) {
        // A large JSON text not parsed for the log: its secret-named values cannot be told apart.
        return "(a JSON text of " + std::to_string(text.size()) + " bytes, not shown)";
    } else {
        out.assign(text);
    }
    for (const std::string& secret : sentSecrets) maskSent(out, secret);
    maskAll(out, Configuration::ApiToken());
    maskAll(out, Configuration::GetToken());
    bound(out, text.size());
    return out;
}

}  // namespace Quillnet
