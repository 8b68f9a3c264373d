#include "engine/sio/sio_codec.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/json/value.h"

namespace engine::sio_codec {

namespace {

// Deep enough for any real payload, shallow enough that hostile nesting cannot exhaust the stack.
constexpr int kMaxDepth = 256;

struct Scanner {
    const char* p;
    const char* end;

    void skipSpace() {
        while (p != end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')) ++p;
    }
    bool literal(std::string_view word) {
        if (static_cast<std::size_t>(end - p) < word.size() || std::string_view(p, word.size()) != word) return false;
        p += word.size();
        return true;
    }
    static bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    bool string() {
        if (p == end || *p != '"') return false;
        ++p;
        while (p != end) {
            const auto c = static_cast<unsigned char>(*p);
            if (c == '"') {
                ++p;
                return true;
            }
            if (c < 0x20) return false;
            if (c == '\\') {
                ++p;
                if (p == end) return false;
                switch (*p) {
                    case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
                        ++p;
                        break;
                    case 'u':
                        ++p;
                        for (int i = 0; i < 4; ++i, ++p)
                            if (p == end || !isHex(*p)) return false;
                        break;
                    default:
                        return false;
                }
                continue;
            }
            ++p;
        }
        return false;
    }

    bool number() {
        if (p != end && *p == '-') ++p;
        if (p == end) return false;
        if (*p == '0') {
            ++p;
        } else if (*p >= '1' && *p <= '9') {
            while (p != end && isDigit(*p)) ++p;
        } else {
            return false;
        }
        if (p != end && *p == '.') {
            ++p;
            if (p == end || !isDigit(*p)) return false;
            while (p != end && isDigit(*p)) ++p;
        }
        if (p != end && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p != end && (*p == '+' || *p == '-')) ++p;
            if (p == end || !isDigit(*p)) return false;
            while (p != end && isDigit(*p)) ++p;
        }
        return true;
    }

    // One value at p (no leading space); kind reports what it was.
    bool value(int depth, JsonKind& kind) {
        if (p == end || depth > kMaxDepth) return false;
        switch (*p) {
            case '"':
                kind = JsonKind::String;
                return string();
            case '{': {
                kind = JsonKind::Object;
                ++p;
                skipSpace();
                if (p != end && *p == '}') {
                    ++p;
                    return true;
                }
                while (true) {
                    skipSpace();
                    if (!string()) return false;
                    skipSpace();
                    if (p == end || *p != ':') return false;
                    ++p;
                    skipSpace();
                    JsonKind inner;
                    if (!value(depth + 1, inner)) return false;
                    skipSpace();
                    if (p == end) return false;
                    if (*p == ',') {
                        ++p;
                        continue;
                    }
                    if (*p == '}') {
                        ++p;
                        return true;
                    }
                    return false;
                }
            }
            case '[': {
                kind = JsonKind::Array;
                ++p;
                skipSpace();
                if (p != end && *p == ']') {
                    ++p;
                    return true;
                }
                while (true) {
                    skipSpace();
                    JsonKind inner;
                    if (!value(depth + 1, inner)) return false;
                    skipSpace();
                    if (p == end) return false;
                    if (*p == ',') {
                        ++p;
                        continue;
                    }
                    if (*p == ']') {
                        ++p;
                        return true;
                    }
                    return false;
                }
            }
            case 't':
                kind = JsonKind::True;
                return literal("true");
            case 'f':
                kind = JsonKind::False;
                return literal("false");
            case 'n':
                kind = JsonKind::Null;
                return literal("null");
            default:
                kind = JsonKind::Number;
                return number();
        }
    }
};

void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::uint32_t hex4(const char* p) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = p[i];
        v <<= 4;
        if (c >= '0' && c <= '9') v |= static_cast<std::uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f') v |= static_cast<std::uint32_t>(c - 'a' + 10);
        else v |= static_cast<std::uint32_t>(c - 'A' + 10);
    }
    return v;
}

bool isAddressLiteral(const std::string& host) {
    unsigned char buf[16];
    return inet_pton(AF_INET, host.c_str(), buf) == 1 || inet_pton(AF_INET6, host.c_str(), buf) == 1;
}

}  // namespace

bool isJsonValue(std::string_view text) {
    Scanner s{text.data(), text.data() + text.size()};
    s.skipSpace();
    JsonKind kind;
    if (!s.value(0, kind)) return false;
    s.skipSpace();
    return s.p == s.end;
}

std::optional<std::vector<JsonElement>> splitJsonArray(std::string_view text) {
    Scanner s{text.data(), text.data() + text.size()};
    s.skipSpace();
    if (s.p == s.end || *s.p != '[') return std::nullopt;
    ++s.p;
    std::vector<JsonElement> elements;
    s.skipSpace();
    if (s.p != s.end && *s.p == ']') {
        ++s.p;
    } else {
        while (true) {
            s.skipSpace();
            const char* start = s.p;
            JsonKind kind;
            if (!s.value(1, kind)) return std::nullopt;
            elements.push_back({kind, std::string_view(start, static_cast<std::size_t>(s.p - start))});
            s.skipSpace();
            if (s.p == s.end) return std::nullopt;
            if (*s.p == ',') {
                ++s.p;
                continue;
            }
            if (*s.p == ']') {
                ++s.p;
                break;
            }
            return std::nullopt;
        }
    }
    s.skipSpace();
    if (s.p != s.end) return std::nullopt;
    return elements;
}

std::optional<std::string> decodeJsonString(std::string_view raw) {
    Scanner check{raw.data(), raw.data() + raw.size()};
    if (!check.string() || check.p != check.end) return std::nullopt;
    std::string out;
    out.reserve(raw.size());
    const char* p = raw.data() + 1;
    const char* end = raw.data() + raw.size() - 1;
    while (p < end) {
        if (*p != '\\') {
            const char* run = p;
            while (p < end && *p != '\\') ++p;
            out.append(run, static_cast<std::size_t>(p - run));
            continue;
        }
        ++p;
        switch (*p) {
            case '"': out.push_back('"'); ++p; break;
            case '\\': out.push_back('\\'); ++p; break;
            case '/': out.push_back('/'); ++p; break;
            case 'b': out.push_back('\b'); ++p; break;
            case 'f': out.push_back('\f'); ++p; break;
            case 'n': out.push_back('\n'); ++p; break;
            case 'r': out.push_back('\r'); ++p; break;
            case 't': out.push_back('\t'); ++p; break;
            default: {  // 'u', checked by the scanner
                std::uint32_t cp = hex4(p + 1);
                p += 5;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    if (end - p >= 6 && p[0] == '\\' && p[1] == 'u') {
                        const std::uint32_t low = hex4(p + 2);
                        if (low >= 0xDC00 && low <= 0xDFFF) {
                            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                            p += 6;
                        } else {
                            cp = 0xFFFD;
                        }
                    } else {
                        cp = 0xFFFD;
                    }
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    cp = 0xFFFD;  // a lone low surrogate has no UTF-8 form
                }
                appendUtf8(out, cp);
                break;
            }
        }
    }
    return out;
}

std::string elementText(const JsonElement& element) {
    if (element.kind == JsonKind::String) {
        auto decoded = decodeJsonString(element.raw);
        return decoded ? std::move(*decoded) : std::string();
    }
    return std::string(element.raw);
}

bool isValidUtf8(std::string_view text) { return json::isValidUtf8(text); }

bool appendJsonString(std::string& out, std::string_view text) {
    if (!isValidUtf8(text)) return false;
    json::appendString(out, text);
    return true;
}

std::optional<EioPacket> parseEioPacket(std::string_view frame) {
    if (frame.empty() || frame[0] < '0' || frame[0] > '6') return std::nullopt;
    return EioPacket{static_cast<EioType>(frame[0]), frame.substr(1)};
}

std::optional<EioHandshake> parseEioHandshake(std::string_view data) {
    const auto json = nlohmann::json::parse(data, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    const auto sid = json.find("sid");
    const auto interval = json.find("pingInterval");
    const auto timeout = json.find("pingTimeout");
    if (sid == json.end() || !sid->is_string() || sid->get_ref<const std::string&>().empty()) return std::nullopt;
    if (interval == json.end() || !interval->is_number_unsigned()) return std::nullopt;
    if (timeout == json.end() || !timeout->is_number_unsigned()) return std::nullopt;
    // A day is far beyond any sane heartbeat; larger values are refused rather than overflowing timers.
    constexpr std::uint64_t kDay = 86'400'000;
    const auto intervalMs = interval->get<std::uint64_t>();
    const auto timeoutMs = timeout->get<std::uint64_t>();
    if (intervalMs == 0 || intervalMs > kDay || timeoutMs > kDay) return std::nullopt;
    EioHandshake handshake;
    handshake.sid = sid->get<std::string>();
    handshake.pingInterval = std::chrono::milliseconds(intervalMs);
    handshake.pingTimeout = std::chrono::milliseconds(timeoutMs);
    // maxPayload is optional in older servers; 1 MB is the server's documented default.
    handshake.maxPayload = 1'000'000;
    const auto max = json.find("maxPayload");
    if (max != json.end()) {
        if (!max->is_number_unsigned() || max->get<std::uint64_t>() == 0) return std::nullopt;
        handshake.maxPayload = static_cast<std::size_t>(
            std::min<std::uint64_t>(max->get<std::uint64_t>(), std::numeric_limits<std::size_t>::max()));
    }
    return handshake;
}

SioParseResult parseSioPacket(std::string_view data) {
    SioParseResult result;
    if (data.empty()) {
        result.error = "empty packet";
        return result;
    }
    if (data[0] < '0' || data[0] > '6') {
        result.error = "bad packet type";
        return result;
    }
    SioPacket packet;
    packet.type = static_cast<SioType>(data[0] - '0');
    std::size_t i = 1;

    if (packet.type == SioType::BinaryEvent || packet.type == SioType::BinaryAck) {
        const std::size_t dash = data.find('-', i);
        if (dash == std::string_view::npos || dash == i || dash - i > 6) {
            result.error = "bad attachment count";
            return result;
        }
        unsigned count = 0;
        const auto [ptr, ec] = std::from_chars(data.data() + i, data.data() + dash, count);
        if (ec != std::errc() || ptr != data.data() + dash) {
            result.error = "bad attachment count";
            return result;
        }
        packet.attachments = count;
        i = dash + 1;
    }

    if (i < data.size() && data[i] == '/') {
        const std::size_t comma = data.find(',', i);
        const std::size_t stop = comma == std::string_view::npos ? data.size() : comma;
        packet.nsp = std::string(data.substr(i, stop - i));
        i = comma == std::string_view::npos ? data.size() : comma + 1;
    }

    if (i < data.size() && data[i] >= '0' && data[i] <= '9') {
        std::size_t j = i;
        while (j < data.size() && data[j] >= '0' && data[j] <= '9') ++j;
        std::uint64_t id = 0;
        const auto [ptr, ec] = std::from_chars(data.data() + i, data.data() + j, id);
        if (ec != std::errc() || ptr != data.data() + j) {
            result.error = "bad ack id";
            return result;
        }
        packet.ackId = id;
        i = j;
    }

    const std::string_view payload = data.substr(i);
    switch (packet.type) {
        case SioType::Connect: {
            const auto json = nlohmann::json::parse(payload, nullptr, false);
            if (json.is_discarded() || !json.is_object()) {
                result.error = "connect packet without an object";
                return result;
            }
            const auto sid = json.find("sid");
            if (sid == json.end() || !sid->is_string()) {
                result.error = "connect packet without a sid";
                return result;
            }
            packet.sid = sid->get<std::string>();
            break;
        }
        case SioType::Disconnect:
            if (!payload.empty()) {
                result.error = "disconnect packet with a payload";
                return result;
            }
            break;
        case SioType::ConnectError: {
            const auto json = nlohmann::json::parse(payload, nullptr, false);
            if (json.is_discarded()) {
                result.error = "connect error packet with bad JSON";
                return result;
            }
            if (json.is_string()) {
                packet.errorMessage = json.get<std::string>();
            } else if (json.is_object() && json.contains("message") && json["message"].is_string()) {
                packet.errorMessage = json["message"].get<std::string>();
            } else {
                result.error = "connect error packet without a message";
                return result;
            }
            break;
        }
        case SioType::Event: {
            auto elements = splitJsonArray(payload);
            if (!elements) {
                result.error = "event packet with bad JSON";
                return result;
            }
            if (elements->empty() || (*elements)[0].kind != JsonKind::String) {
                result.error = "event packet without a name";
                return result;
            }
            packet.eventName = elementText((*elements)[0]);
            packet.args.reserve(elements->size() - 1);
            for (std::size_t k = 1; k < elements->size(); ++k) packet.args.push_back(elementText((*elements)[k]));
            break;
        }
        case SioType::Ack:
            if (!splitJsonArray(payload)) {
                result.error = "ack packet with bad JSON";
                return result;
            }
            break;
        case SioType::BinaryEvent:
        case SioType::BinaryAck:
            break;  // never decoded further: binary packets are not supported
    }
    result.packet = std::move(packet);
    return result;
}

namespace {
void appendNamespacePrefix(std::string& out, std::string_view nsp) {
    if (nsp != "/") {
        out += nsp;
        out.push_back(',');
    }
}
}  // namespace

std::string encodeConnect(std::string_view nsp) {
    std::string out = "40";
    appendNamespacePrefix(out, nsp);
    return out;
}

std::string encodeDisconnect(std::string_view nsp) {
    std::string out = "41";
    appendNamespacePrefix(out, nsp);
    return out;
}

bool encodeEvent(std::string& out, std::string_view nsp, std::string_view name, const std::vector<std::string>& argsJson) {
    std::size_t size = 8 + nsp.size() + name.size();
    for (const auto& arg : argsJson) size += arg.size() + 1;
    out.clear();
    out.reserve(size);
    out += "42";
    appendNamespacePrefix(out, nsp);
    out.push_back('[');
    if (!appendJsonString(out, name)) return false;
    for (const auto& arg : argsJson) {
        out.push_back(',');
        out += arg;
    }
    out.push_back(']');
    return true;
}

std::string normalizeNamespace(std::string_view nsp) {
    if (nsp.empty()) return "/";
    if (nsp[0] != '/') return "/" + std::string(nsp);
    return std::string(nsp);
}

AddressParseResult parseServerUrl(std::string_view url) {
    AddressParseResult result;
    auto lower = [](std::string_view s) {
        std::string out(s);
        std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return out;
    };
    const std::size_t sep = url.find("://");
    if (sep == std::string_view::npos) {
        result.error = "not an address (expected https://host[:port])";
        return result;
    }
    const std::string scheme = lower(url.substr(0, sep));
    if (scheme == "http" || scheme == "ws") {
        result.error = "unencrypted connections are not supported (use https:// or wss://)";
        return result;
    }
    if (scheme != "https" && scheme != "wss") {
        result.error = "unsupported scheme \"" + scheme + "\" (use https:// or wss://)";
        return result;
    }
    std::string_view rest = url.substr(sep + 3);
    const std::size_t stop = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, stop);
    if (authority.find('@') != std::string_view::npos) {
        result.error = "credentials in the address are not supported";
        return result;
    }
    ServerAddress address;
    std::string_view portText;
    if (!authority.empty() && authority[0] == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            result.error = "bad IPv6 address";
            return result;
        }
        address.host = std::string(authority.substr(1, close - 1));
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') {
                result.error = "bad address after ']'";
                return result;
            }
            portText = after.substr(1);
            if (portText.empty()) {
                result.error = "empty port";
                return result;
            }
        }
    } else {
        const std::size_t colon = authority.rfind(':');
        if (colon != std::string_view::npos) {
            address.host = std::string(authority.substr(0, colon));
            portText = authority.substr(colon + 1);
            if (portText.empty()) {
                result.error = "empty port";
                return result;
            }
        } else {
            address.host = std::string(authority);
        }
    }
    if (address.host.empty()) {
        result.error = "no host in the address";
        return result;
    }
    if (!portText.empty()) {
        unsigned port = 0;
        const auto [ptr, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
        if (ec != std::errc() || ptr != portText.data() + portText.size() || port == 0 || port > 65535) {
            result.error = "bad port \"" + std::string(portText) + "\"";
            return result;
        }
        address.port = std::to_string(port);
    } else {
        address.port = "443";
    }
    address.hostIsAddress = isAddressLiteral(address.host);
    result.address = std::move(address);
    return result;
}

Backoff::Backoff(std::chrono::milliseconds base, std::chrono::milliseconds max, double randomization)
    : base_(static_cast<double>(std::max<std::int64_t>(base.count(), 0))),
      max_(static_cast<double>(std::max<std::int64_t>(max.count(), 0))),
      randomization_(std::clamp(randomization, 0.0, 1.0)) {}

std::chrono::milliseconds Backoff::next(double random01) {
    // 2^attempts stops mattering long before it overflows: clamp the exponent.
    const double grown = base_ * std::pow(2.0, static_cast<double>(std::min(attempts_, 40u)));
    if (attempts_ < std::numeric_limits<unsigned>::max()) ++attempts_;
    const double u = std::clamp(random01, 0.0, 1.0);
    const double jittered = grown * (1.0 + randomization_ * (2.0 * u - 1.0));
    const double capped = std::min(jittered, max_);
    return std::chrono::milliseconds(static_cast<std::int64_t>(std::max(capped, 0.0)));
}

}  // namespace engine::sio_codec
