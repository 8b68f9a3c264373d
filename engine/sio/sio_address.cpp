/*
 * Splits a server URL into host and port in one pass: the scheme is checked first, then the
 * authority is cut out, divided at the port and validated. The first problem found ends the parse
 * with an error text and leaves the address unset, so callers test the optional. Path, query and
 * fragment are dropped without a look.
 */
#include "engine/sio/sio_address.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace engine::sio_codec {
namespace {

// Only a return of 1 means the text parsed. The bytes written to buf are discarded, but it must
// hold the 16 of an IPv6 address.
bool isAddressLiteral(const std::string& host) {
    unsigned char buf[16];
    return inet_pton(AF_INET, host.c_str(), buf) == 1 || inet_pton(AF_INET6, host.c_str(), buf) == 1;
}

}  // namespace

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
    // With no such character stop is npos, and substr then takes the whole rest.
    const std::size_t stop = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, stop);
    // This comes before the port split, which would otherwise cut "user:pw@host" at the colon and
    // complain about the port.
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
        // For "[::1]:8443" close is 4, so three characters from index 1 give "::1" and after is
        // ":8443".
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
        // Requiring ptr to reach the end refuses "80a", which from_chars would accept as 80.
        if (ec != std::errc() || ptr != portText.data() + portText.size() || port == 0 || port > 65535) {
            result.error = "bad port \"" + std::string(portText) + "\"";
            return result;
        }
        // Writing the number back drops leading zeros, so "0443" is stored as "443" and compares
        // equal to the default.
        address.port = std::to_string(port);
    } else {
        address.port = "443";
    }
    address.hostIsAddress = isAddressLiteral(address.host);
    result.address = std::move(address);
    return result;
}

}  // namespace engine::sio_codec
