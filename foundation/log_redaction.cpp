#include "foundation/log_redaction.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "engine/json/value.h"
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
                write(out, v.items[i], secret || IsSecretKey(v.keys[i]));
            }
            out += '}';
            break;
    }
}

void maskAll(std::string& text, const std::string& secret) {
    if (secret.size() < 8) return;  // too short to tell from ordinary text
    for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + kMask.size()))
        text.replace(at, secret.size(), kMask);
}

}  // namespace

bool IsSecretKey(std::string_view key) {
    std::string k(key);
    std::transform(k.begin(), k.end(), k.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (k == "fcm" || k == "otp" || k == "default_otp") return true;
    for (std::string_view part : {"token", "password", "secret", "salt", "key"})
        if (k.find(part) != std::string::npos) return true;
    return false;
}

std::string RedactForLog(std::string_view text) {
    std::string out;
    if (auto parsed = engine::json::parse(text)) {
        write(out, *parsed, false);
    } else {
        out.assign(text);
    }
    maskAll(out, Configuration::ApiToken());
    maskAll(out, Configuration::GetToken());
    return out;
}

}  // namespace Quillnet
