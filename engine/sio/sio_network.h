#pragma once

// The network side of a SioManager: its thread, the TLS WebSocket, Engine.IO heartbeats,
// namespace joins, send buffers and reconnection. Kept apart so that only one translation unit
// sees the WebSocket library.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/sio/sio_codec.h"
#include "engine/sio/socket_io.h"

namespace engine::sio_detail {

// Which open() and which join a report belongs to, so the main side can drop stale ones.
struct Tag {
    std::uint64_t session = 0;
    std::uint64_t join = 0;
};

// Receives what happens, on the network thread. Implementations hand it to the main thread.
class NetListener {
public:
    virtual ~NetListener() = default;
    virtual void onConnect(Tag tag, const std::string& nsp, std::string sid) = 0;
    virtual void onDisconnect(Tag tag, const std::string& nsp, std::string reason) = 0;
    virtual void onConnectError(Tag tag, const std::string& nsp, std::string message) = 0;
    virtual void onEvent(Tag tag, const std::string& nsp, std::string name, std::vector<std::string> args) = 0;
};

// Thread-safe commands; each runs later on the network thread, in call order.
class Network {
public:
    static std::unique_ptr<Network> create(sio_codec::ServerAddress address, std::string url, SioOptions options,
                                           std::shared_ptr<NetListener> listener);
    virtual ~Network() = default;  // closes and joins the thread

    virtual void open(std::uint64_t session) = 0;
    virtual void close() = 0;
    virtual void join(const std::string& nsp, std::uint64_t joinEpoch) = 0;
    virtual void leave(const std::string& nsp) = 0;
    virtual void emit(const std::string& nsp, std::string frame) = 0;
};

}  // namespace engine::sio_detail
