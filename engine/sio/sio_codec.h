#pragma once

// Wire formats of the Socket.IO client: Engine.IO v4 packets inside WebSocket frames,
// Socket.IO v5 packets inside Engine.IO messages, and the JSON scanning they need.
// No I/O here: everything is a pure function of its input, so the network side stays small.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::sio_codec {

// ---- JSON ----------------------------------------------------------------------------------

enum class JsonKind { String, Number, Object, Array, True, False, Null };

struct JsonElement {
    JsonKind kind;
    std::string_view raw;  // the element's exact text on the wire (a string with its quotes)
};

// True when text is exactly one JSON value (whitespace around it allowed).
bool isJsonValue(std::string_view text);

// The elements of a JSON array, or nothing when text is not exactly one well-formed array.
std::optional<std::vector<JsonElement>> splitJsonArray(std::string_view text);

// The decoded contents of a JSON string literal (quotes included in raw); nothing when malformed.
std::optional<std::string> decodeJsonString(std::string_view raw);

// An element as handlers see it: a string decoded, anything else as its JSON text.
std::string elementText(const JsonElement& element);

// Appends text as a JSON string literal. False (nothing appended) when text is not valid UTF-8.
bool appendJsonString(std::string& out, std::string_view text);

bool isValidUtf8(std::string_view text);

// ---- Engine.IO v4 ----------------------------------------------------------------------------

enum class EioType : char { Open = '0', Close = '1', Ping = '2', Pong = '3', Message = '4', Upgrade = '5', Noop = '6' };

struct EioPacket {
    EioType type;
    std::string_view data;  // what follows the type digit
};

// Nothing when the frame is empty or its first character is not a packet type.
std::optional<EioPacket> parseEioPacket(std::string_view frame);

struct EioHandshake {
    std::string sid;
    std::chrono::milliseconds pingInterval{0};
    std::chrono::milliseconds pingTimeout{0};
    std::size_t maxPayload = 0;
};

// The data of an open packet; nothing when a field is missing or has the wrong type.
std::optional<EioHandshake> parseEioHandshake(std::string_view data);

// ---- Socket.IO v5 ----------------------------------------------------------------------------

enum class SioType { Connect = 0, Disconnect = 1, Event = 2, Ack = 3, ConnectError = 4, BinaryEvent = 5, BinaryAck = 6 };

struct SioPacket {
    SioType type = SioType::Event;
    std::string nsp = "/";
    std::optional<std::uint64_t> ackId;
    unsigned attachments = 0;      // binary packets only
    std::string sid;               // Connect
    std::string errorMessage;      // ConnectError
    std::string eventName;         // Event
    std::vector<std::string> args; // Event: each argument as handler text
};

struct SioParseResult {
    std::optional<SioPacket> packet;
    std::string error;  // why the packet was refused, when packet is empty
};

// Decodes the data of an Engine.IO message packet.
SioParseResult parseSioPacket(std::string_view data);

// Engine.IO frames (type digit included) the client sends.
std::string encodeConnect(std::string_view nsp);
std::string encodeDisconnect(std::string_view nsp);
// argsJson: the JSON texts of the arguments, already valid. False when the name is not valid UTF-8.
bool encodeEvent(std::string& out, std::string_view nsp, std::string_view name, const std::vector<std::string>& argsJson);

// Names the protocol keeps for itself ("connect", "disconnect", ...): never an event on the wire.
bool isReservedEventName(std::string_view name);

// "/" for "", a leading "/" added when missing.
std::string normalizeNamespace(std::string_view nsp);

// ---- Addresses and reconnection ------------------------------------------------------------

struct ServerAddress {
    std::string host;    // without brackets for IPv6
    std::string port;    // "443" when absent
    bool hostIsAddress = false;
};

struct AddressParseResult {
    std::optional<ServerAddress> address;
    std::string error;
};

// "https://host[:port][/...]" or "wss://..."; plain http/ws is refused (TLS only).
AddressParseResult parseServerUrl(std::string_view url);

// Exponential backoff with jitter: base * 2^attempt, moved by up to +-randomization of itself, capped at max.
class Backoff {
public:
    Backoff(std::chrono::milliseconds base, std::chrono::milliseconds max, double randomization);
    // random01 in [0, 1): where the jitter falls.
    std::chrono::milliseconds next(double random01);
    void reset() { attempts_ = 0; }
    unsigned attempts() const { return attempts_; }

private:
    double base_;
    double max_;
    double randomization_;
    unsigned attempts_ = 0;
};

}  // namespace engine::sio_codec
