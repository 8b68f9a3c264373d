#pragma once

// The Socket.IO client's connection logic as plain code: connection attempts and their time
// limit, the Engine.IO heartbeat, namespace joins and leaves, emits buffered until a join, and
// reconnection with backoff. It owns no socket and no thread: a transport (the TLS WebSocket in
// sio_network.cpp, or a test's fake) carries out what it asks, feeds it what arrives, and calls
// advance() at nextDeadline(). Time comes from the clock it is given, so tests drive it on a
// virtual one. Single-threaded: every call from the transport's thread.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sio/sio_address.h"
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

// What the session asks of its transport. At most one connection exists at a time.
class SessionTransport {
public:
    virtual ~SessionTransport() = default;
    // Starts a new connection attempt (TCP, TLS, WebSocket upgrade); its outcome comes back as
    // frames or as SessionMachine::attemptFailed / readFailed.
    virtual void connect() = 0;
    // Queues a text frame on the current connection.
    virtual void send(std::string frame) = 0;
    // Drops the current connection at once; nothing more is reported for it.
    virtual void drop() = 0;
    // Closes the current connection after its queued frames (a goodbye); nothing more is reported for it.
    virtual void goodbye() = 0;
};

class SessionMachine {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Clock = std::function<TimePoint()>;
    using Random = std::function<double()>;  // in [0, 1): where a backoff's jitter falls

    SessionMachine(std::string label, std::string where, SioOptions options, std::shared_ptr<NetListener> listener,
                   SessionTransport& transport, Clock clock, Random random = {});

    // ---- commands (from the main side) ----
    void open(std::uint64_t session);
    void close();
    void join(const std::string& nsp, std::uint64_t joinEpoch);
    void leave(const std::string& nsp);
    void emit(const std::string& nsp, std::string frame);
    // The owner goes: leave, say goodbye, never reconnect.
    void shutdown();

    // ---- what the transport reports of the current connection ----
    void textFrame(std::string_view frame);
    void binaryFrame(std::size_t size);
    // The attempt failed before the session opened (resolve, TCP, TLS, upgrade).
    void attemptFailed(const std::string& message);
    // Reading failed; `closed`: the peer closed the stream (not an error of it).
    void readFailed(const std::string& error, bool closed);
    void writeFailed(const std::string& error);

    // ---- time ----
    // When advance() is next due; nothing while no timer runs.
    std::optional<TimePoint> nextDeadline() const;
    // Runs what is due by now: the attempt's time limit, the heartbeat, a reconnection.
    void advance();

    // For tests: whether a connection exists, and whether its session is open.
    bool connected() const { return conn_.has_value(); }
    bool sessionOpen() const { return conn_ && conn_->open; }
    bool reconnectScheduled() const { return reconnectAt_.has_value(); }

private:
    struct Connection {
        Connection() {}  // declared: std::optional below must see it constructible inside this class
        bool open = false;  // the Engine.IO open packet arrived
        TimePoint attemptDeadline;
        TimePoint lastSeen;  // when the server last sent anything
        sio_codec::EioHandshake handshake;
        unsigned pendingAttachments = 0;
    };
    struct Namespace {
        std::uint64_t join = 0;
        bool wanted = false;
        bool pending = false;  // our CONNECT is on this connection, no answer yet
        bool connected = false;
        std::string sid;
        std::deque<std::string> buffer;  // emits waiting for the join
    };

    Tag tag(const Namespace& n) const { return Tag{session_, n.join}; }
    std::size_t maxPayload() const;
    bool fits(const std::string& frame);
    std::chrono::milliseconds heartbeatLimit() const;

    void attempt();
    void failAttempt(const std::string& message);
    void maybeReconnect();
    void cancelReconnect();
    void onOpen(std::string_view data);
    void handleMessage(std::string_view data);
    void transportLost(const std::string& reason);
    void leaveAll();
    void sayGoodbye();

    std::string label_;
    std::string where_;
    SioOptions options_;
    std::shared_ptr<NetListener> listener_;
    SessionTransport& transport_;
    Clock clock_;
    Random random_;
    std::mt19937_64 rng_;

    std::optional<Connection> conn_;
    std::map<std::string, Namespace> nsps_;
    sio_codec::Backoff backoff_;
    std::optional<TimePoint> reconnectAt_;
    std::uint64_t session_ = 0;
    std::size_t lastMaxPayload_;
    bool wantOpen_ = false;
    bool shuttingDown_ = false;
};

}  // namespace engine::sio_detail
