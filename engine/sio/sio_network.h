#pragma once

// The network side of a SioManager: its thread and the TLS WebSocket transport, driving the
// connection logic of sio_session.h (heartbeats, joins, send buffers, reconnection). Kept apart so
// that only one translation unit sees the WebSocket library.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/sio/sio_codec.h"
#include "engine/sio/sio_session.h"
#include "engine/sio/socket_io.h"

namespace engine::sio_detail {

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
