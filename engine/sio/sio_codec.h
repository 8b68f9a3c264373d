#pragma once

// Wire formats of the Socket.IO client: Engine.IO v4 packets inside WebSocket frames,
// Socket.IO v5 packets inside Engine.IO messages (the JSON scanning they need is in engine/json/raw_json.h).
// No I/O here: everything is a pure function of its input, so the network side stays small.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/raw_json.h"
#include "engine/sio/sio_address.h"

namespace engine::sio_codec {

// ---- JSON (engine/json/raw_json.h) ---------------------------------------------------------

using json::appendJsonString;
using json::decodeJsonString;
using json::elementText;
using json::isJsonValue;
using json::JsonElement;
using json::JsonKind;
using json::splitJsonArray;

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

// ---- Reconnection ------------------------------------------------------------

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
