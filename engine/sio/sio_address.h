#pragma once

// The server address of the Socket.IO client, read from a URL.

#include <optional>
#include <string>
#include <string_view>

namespace engine::sio_codec {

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

}  // namespace engine::sio_codec
