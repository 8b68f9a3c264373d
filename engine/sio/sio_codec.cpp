/*
 * Turns received text into packets and outgoing requests into text, in two layers. parseEioPacket
 * peels off the transport digit; the remaining data goes to parseEioHandshake for an open packet
 * or to parseSioPacket for a message. The encoders write the digits of both layers at once.
 * Malformed input comes back as nullopt or as an error text without a packet, so callers test the
 * result first. Backoff stands apart and is the one piece that keeps state between calls.
 */
#include "engine/sio/sio_codec.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/json/value.h"

namespace engine::sio_codec {

bool isValidUtf8(std::string_view text) { return json::isValidUtf8(text); }

// The returned data is a view into frame, so the packet must not outlive that text. The range
// check makes the cast valid, since EioType's values are the characters '0' to '6' themselves.
std::optional<EioPacket> parseEioPacket(std::string_view frame) {
    if (frame.empty() || frame[0] < '0' || frame[0] > '6') return std::nullopt;
    return EioPacket{static_cast<EioType>(frame[0]), frame.substr(1)};
}

std::optional<EioHandshake> parseEioHandshake(std::string_view data) {
    // The false argument turns off exceptions; bad JSON arrives as a discarded value instead.
    const auto json = nlohmann::json::parse(data, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    const auto sid = json.find("sid");
    const auto interval = json.find("pingInterval");
    const auto timeout = json.find("pingTimeout");
    if (sid == json.end() || !sid->is_string() || sid->get_ref<const std::string&>().empty()) return std::nullopt;
    // Unsigned is stricter than numeric: -1, 2.5 and the string "25000" are all refused.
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
        // Where size_t is narrower than 64 bits, a plain cast could wrap a huge value to a tiny
        // limit; the clamp keeps it large.
        handshake.maxPayload = static_cast<std::size_t>(
            std::min<std::uint64_t>(max->get<std::uint64_t>(), std::numeric_limits<std::size_t>::max()));
    }
    return handshake;
}

// Walks the text once with the cursor i, in the fixed order type, attachment count, namespace, ack
// id, payload. In 2/chat,12["hi"] the namespace ends at the comma at index 6, the id 12 takes
// indexes 7 and 8, and the payload starts at 9. The optional parts are recognised by their first
// character, so the order of the blocks matters.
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
        // At most six characters may precede the dash, so the count cannot overflow. A dash that
        // belongs to the payload is caught below, where the digits must reach right up to it.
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
        // Without a comma the namespace runs to the end, as in 1/chat, and the payload is empty.
        const std::size_t stop = comma == std::string_view::npos ? data.size() : comma;
        packet.nsp = std::string(data.substr(i, stop - i));
        i = comma == std::string_view::npos ? data.size() : comma + 1;
    }

    if (i < data.size() && data[i] >= '0' && data[i] <= '9') {
        std::size_t j = i;
        while (j < data.size() && data[j] >= '0' && data[j] <= '9') ++j;
        std::uint64_t id = 0;
        const auto [ptr, ec] = std::from_chars(data.data() + i, data.data() + j, id);
        // The loop let in digits alone, so what fails here is an id too large for 64 bits.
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
            if (isReservedEventName(packet.eventName)) {
                // The server never sends these; a handler of that name must not fire for one.
                result.error = "event packet with a reserved name";
                return result;
            }
            packet.args.reserve(elements->size() - 1);
            for (std::size_t k = 1; k < elements->size(); ++k) packet.args.push_back(elementText((*elements)[k]));
            break;
        }
        case SioType::Ack:
            // The array is checked for form and then discarded; the result carries the ack id but
            // no arguments.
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
// The root namespace is left out of the text, while "/chat" turns 40 into 40/chat, with the comma
// that ends a namespace in parseSioPacket.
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
    // The 8 covers the two digits, the namespace comma, the brackets and the name's quotes.
    // Escapes in the name can make the text longer, so this is a reservation and not a limit.
    std::size_t size = 8 + nsp.size() + name.size();
    for (const auto& arg : argsJson) size += arg.size() + 1;
    out.clear();
    out.reserve(size);
    out += "42";
    appendNamespacePrefix(out, nsp);
    out.push_back('[');
    // On failure out is left holding the start of a frame and must not be sent.
    if (!appendJsonString(out, name)) return false;
    for (const auto& arg : argsJson) {
        out.push_back(',');
        out += arg;
    }
    out.push_back(']');
    return true;
}

bool isReservedEventName(std::string_view name) {
    static constexpr std::string_view kReserved[] = {"connect", "connect_error", "disconnect", "disconnecting",
                                                     "newListener", "removeListener"};
    return std::find(std::begin(kReserved), std::end(kReserved), name) != std::end(kReserved);
}

std::string normalizeNamespace(std::string_view nsp) {
    if (nsp.empty()) return "/";
    if (nsp[0] != '/') return "/" + std::string(nsp);
    return std::string(nsp);
}

// Negative durations become zero, and randomization is held to 0..1 so that the jitter factor in
// next stays between 0 and 2.
Backoff::Backoff(std::chrono::milliseconds base, std::chrono::milliseconds max, double randomization)
    : base_(static_cast<double>(std::max<std::int64_t>(base.count(), 0))),
      max_(static_cast<double>(std::max<std::int64_t>(max.count(), 0))),
      randomization_(std::clamp(randomization, 0.0, 1.0)) {}

// Each call counts as one attempt. With base 1000, max 5000 and randomization 0.5, the first call
// gives 500 for random01 = 0 and 1000 for 0.5; the third starts from 4000 and gives 5000 for 0.75.
std::chrono::milliseconds Backoff::next(double random01) {
    // 2^attempts stops mattering long before it overflows: clamp the exponent.
    const double grown = base_ * std::pow(2.0, static_cast<double>(std::min(attempts_, 40u)));
    // Wrapping to 0 would bring the shortest delay back.
    if (attempts_ < std::numeric_limits<unsigned>::max()) ++attempts_;
    const double u = std::clamp(random01, 0.0, 1.0);
    const double jittered = grown * (1.0 + randomization_ * (2.0 * u - 1.0));
    // Capping after the jitter makes max a hard limit; the other order would let the jitter push
    // past it.
    const double capped = std::min(jittered, max_);
    return std::chrono::milliseconds(static_cast<std::int64_t>(std::max(capped, 0.0)));
}

}  // namespace engine::sio_codec
