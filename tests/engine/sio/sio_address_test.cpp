/*
 * Feeds server addresses to the URL parser and checks the host and port it extracts, or that it
 * refuses the text.
 */
#include "engine/sio/sio_address.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace engine::sio_codec;

TEST(SioAddress, ServerAddresses) {
    struct Case {
        std::string url;
        std::string host;
        std::string port;
        bool isAddress;
    };
    // The scheme may be in capitals, a missing port becomes 443, path and query are dropped, and
    // IPv6 brackets are stripped. The flag separates numeric addresses from names.
    const std::vector<Case> good{
        {"https://127.0.0.1:8443", "127.0.0.1", "8443", true},
        {"HTTPS://game.example:9000/", "game.example", "9000", false},
        {"wss://game.example", "game.example", "443", false},
        {"https://[::1]:8443/socket.io/", "::1", "8443", true},
        {"https://host?x=1", "host", "443", false},
    };
    for (const auto& c : good) {
        const auto r = parseServerUrl(c.url);
        ASSERT_TRUE(r.address) << c.url << ": " << r.error;
        EXPECT_EQ(r.address->host, c.host) << c.url;
        EXPECT_EQ(r.address->port, c.port) << c.url;
        EXPECT_EQ(r.address->hostIsAddress, c.isAddress) << c.url;
    }
    // Refused are schemes without TLS, missing hosts, ports outside 1 to 65535, user details and
    // broken brackets.
    for (const char* bad : {"http://host", "ws://host", "ftp://host", "host:443", "https://", "https://:1", "https://host:",
                            "https://host:0", "https://host:65536", "https://host:12x", "https://user:pw@host", "https://[::1",
                            "https://[::1]x"})
        EXPECT_FALSE(parseServerUrl(bad).address) << bad;
}

}  // namespace
