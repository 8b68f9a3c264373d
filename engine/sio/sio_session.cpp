/*
 * Keeps a client in one of three states: no connection, an attempt under way (conn_ set but not
 * open), or an open session (conn_ set and open). Commands, incoming frames and timers change that
 * state, send packets through the transport and report to the listener, with a tag read at the
 * moment of reporting. A failed attempt and a lost session both drop the transport, clear conn_,
 * tell the listener and may schedule a reconnection, which advance() starts later. Entries in
 * nsps_ outlive connections, so onOpen() can join the wanted namespaces again.
 */
#include "engine/sio/sio_session.h"

#include <utility>

#include "engine/core/log.h"

namespace engine::sio_detail {

namespace {

using sio_codec::EioType;
using sio_codec::SioType;

// Default until a server announces its own limit.
constexpr std::size_t kDefaultMaxPayload = 1'000'000;

// Bounds what text from the server adds to a log line. The limit counts bytes: with the default, a
// 70-byte name becomes its first 64 bytes plus "...".
std::string clip(std::string_view text, std::size_t max = 64) {
    if (text.size() <= max) return std::string(text);
    return std::string(text.substr(0, max)) + "...";
}

}  // namespace

SessionMachine::SessionMachine(std::string label, std::string where, SioOptions options,
                               std::shared_ptr<NetListener> listener, SessionTransport& transport, Clock clock,
                               Random random)
    : label_(std::move(label)),
      where_(std::move(where)),
      options_(std::move(options)),
      listener_(std::move(listener)),
      transport_(transport),
      clock_(std::move(clock)),
      random_(std::move(random)),
      rng_(std::random_device{}()),
      backoff_(options_.reconnectionDelay, options_.reconnectionDelayMax, options_.randomizationFactor),
      lastMaxPayload_(kDefaultMaxPayload) {}

// ---- commands ----

void SessionMachine::open(std::uint64_t session) {
    // Taken over even when a connection already exists: tag() reads session_ when it reports, so
    // later reports carry the new number.
    session_ = session;
    wantOpen_ = true;
    // A reconnection already scheduled keeps its delay; calling open() again does not cut the wait
    // short.
    if (!conn_ && !reconnectAt_) attempt();
}

// Each namespace keeps its wanted flag and its buffer, so a later open() joins them again without
// new join() calls.
void SessionMachine::close() {
    wantOpen_ = false;
    cancelReconnect();
    backoff_.reset();
    sayGoodbye();
}

void SessionMachine::shutdown() {
    shuttingDown_ = true;
    wantOpen_ = false;
    cancelReconnect();
    sayGoodbye();
}

void SessionMachine::join(const std::string& nsp, std::uint64_t joinEpoch) {
    auto& n = nsps_[nsp];
    // Must be set before the report below, which takes its join number from here.
    n.join = joinEpoch;
    n.wanted = true;
    if (n.connected) {
        // The main side asked again while our earlier report was on its way: say it once more.
        listener_->onConnect(tag(n), nsp, n.sid);
    } else if (conn_ && conn_->open && !n.pending) {
        // Stops a second CONNECT while the first is unanswered; that answer is then reported under
        // the newest join number. Without an open session nothing is sent here, and onOpen() sends
        // the CONNECT.
        n.pending = true;
        transport_.send(sio_codec::encodeConnect(nsp));
    }
}

void SessionMachine::leave(const std::string& nsp) {
    auto it = nsps_.find(nsp);
    if (it == nsps_.end()) return;
    auto& n = it->second;
    // A join still unanswered gets no DISCONNECT yet. With wanted off, handleMessage() sends it
    // when the server accepts.
    if (n.connected && conn_ && conn_->open) {
        transport_.send(sio_codec::encodeDisconnect(nsp));
        n.pending = false;
    }
    n.wanted = false;
    n.connected = false;
    n.sid.clear();
}

void SessionMachine::emit(const std::string& nsp, std::string frame) {
    // Checked against the limit known now, and once more when a buffered frame is sent, because
    // another connection may have announced a different limit.
    if (!fits(frame)) return;
    auto& n = nsps_[nsp];
    if (n.connected && conn_ && conn_->open) {
        transport_.send(std::move(frame));
    } else {
        // Waits for the server to accept the namespace, even if nobody has asked to join it yet:
        // the lookup above creates an entry that is not wanted.
        n.buffer.push_back(std::move(frame));
    }
}

// Without an open session this is the limit of the last one, or the default if there has been
// none.
std::size_t SessionMachine::maxPayload() const {
    return conn_ && conn_->open ? conn_->handshake.maxPayload : lastMaxPayload_;
}

bool SessionMachine::fits(const std::string& frame) {
    const std::size_t limit = maxPayload();
    // The limit itself still passes: with the default, 1,000,000 bytes are sent and 1,000,001 are
    // refused.
    if (frame.size() <= limit) return true;
    Log::error(label_ + "packet of " + std::to_string(frame.size()) + " bytes not sent: the server accepts at most " +
               std::to_string(limit));
    return false;
}

// ---- connection attempts ----

void SessionMachine::attempt() {
    // Set before connect(), because the handlers for transport reports ignore whatever arrives
    // while conn_ is empty.
    conn_.emplace();
    // One deadline for everything up to the open packet; frames that arrive earlier do not extend
    // it.
    conn_->attemptDeadline = clock_() + options_.timeout;
    transport_.connect();
}

void SessionMachine::attemptFailed(const std::string& message) {
    if (!conn_) return;
    failAttempt(message);
}

void SessionMachine::failAttempt(const std::string& message) {
    Log::warning(label_ + "connect failed: " + message);
    transport_.drop();
    conn_.reset();
    // The wanted flags stay on, so the next successful attempt still sends these joins.
    for (auto& [name, n] : nsps_)
        if (n.wanted) listener_->onConnectError(tag(n), name, message);
    maybeReconnect();
}

void SessionMachine::maybeReconnect() {
    if (!wantOpen_ || !options_.reconnection || shuttingDown_) return;
    double u = 0.0;
    if (random_) {
        u = random_();
    } else {
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        u = unit(rng_);
    }
    const auto delay = backoff_.next(u);
    // Only notes the time; advance() makes the attempt once it is reached.
    reconnectAt_ = clock_() + delay;
    Log::info(label_ + "reconnecting in " + std::to_string(delay.count()) + " ms (attempt " +
              std::to_string(backoff_.attempts()) + ")");
}

void SessionMachine::cancelReconnect() { reconnectAt_.reset(); }

// ---- time ----

std::chrono::milliseconds SessionMachine::heartbeatLimit() const {
    // Reads conn_ unchecked, so callers first make sure a session is open. An interval of 25,000
    // ms and a timeout of 20,000 ms allow 45,000 ms of silence.
    return conn_->handshake.pingInterval + conn_->handshake.pingTimeout;
}

std::optional<SessionMachine::TimePoint> SessionMachine::nextDeadline() const {
    std::optional<TimePoint> next = reconnectAt_;
    if (conn_) {
        // A connection is alive while anything arrives: a server busy sending a long burst queues its
        // ping behind the burst, and that must not be mistaken for a dead server. Only silence for
        // pingInterval + pingTimeout is.
        const TimePoint due = conn_->open ? conn_->lastSeen + heartbeatLimit() : conn_->attemptDeadline;
        // Keeps the earlier of the two times; an empty next means no timer has been found so far.
        if (!next || due < *next) next = due;
    }
    return next;
}

void SessionMachine::advance() {
    const TimePoint now = clock_();
    if (conn_ && !conn_->open && now >= conn_->attemptDeadline) {
        failAttempt("connection timed out after " + std::to_string(options_.timeout.count()) + " ms");
    } else if (conn_ && conn_->open && now >= conn_->lastSeen + heartbeatLimit()) {
        Log::warning(label_ + "nothing from the server (not even a ping) within " +
                     std::to_string(heartbeatLimit().count()) + " ms: the connection is dead");
        transportLost("ping timeout");
    }
    // Reads the clock again because the code above may have just scheduled a reconnection later
    // than now; one with no delay left then starts in this same call.
    if (reconnectAt_ && clock_() >= *reconnectAt_) {
        // Cleared before the attempt, or nextDeadline() would go on returning a time that has
        // passed.
        reconnectAt_.reset();
        if (wantOpen_ && !conn_ && !shuttingDown_) attempt();
    }
}

// ---- an open connection ----

void SessionMachine::textFrame(std::string_view frame) {
    if (!conn_) return;
    // Comes before parsing, so even a malformed frame counts as a sign of life.
    conn_->lastSeen = clock_();
    const auto packet = sio_codec::parseEioPacket(frame);
    // The first frame has to be the open packet; anything else ends the attempt.
    if (!conn_->open) {
        if (!packet || packet->type != EioType::Open) {
            failAttempt("the server did not open the session");
            return;
        }
        onOpen(packet->data);
        return;
    }
    if (!packet) {
        Log::warning(label_ + "dropped a malformed packet (bad packet type, " + std::to_string(frame.size()) + " bytes)");
        return;
    }
    switch (packet->type) {
        case EioType::Ping:
            // A pong is the digit 3 followed by the ping's own data: a ping carrying "probe" is
            // answered with "3probe".
            transport_.send("3" + std::string(packet->data));
            break;
        case EioType::Close:
            Log::info(label_ + "the server closed the session");
            transportLost("transport close");
            break;
        case EioType::Message:
            handleMessage(packet->data);
            break;
        case EioType::Open:
            Log::warning(label_ + "dropped a second open packet");
            break;
        case EioType::Pong:
        case EioType::Upgrade:
        case EioType::Noop:
            break;
    }
}

void SessionMachine::binaryFrame(std::size_t size) {
    if (!conn_) return;
    conn_->lastSeen = clock_();
    // Each attachment announced by a binary packet arrives as a frame of its own. After a packet
    // with 2 attachments, the next two frames pass silently and a third is logged.
    if (conn_->pendingAttachments > 0) {
        --conn_->pendingAttachments;  // belongs to a binary packet already reported
    } else {
        Log::warning(label_ + "ignored a binary message (" + std::to_string(size) + " bytes)");
    }
}

void SessionMachine::onOpen(std::string_view data) {
    auto handshake = sio_codec::parseEioHandshake(data);
    if (!handshake) {
        failAttempt("bad open packet from " + where_);
        return;
    }
    conn_->open = true;
    conn_->handshake = std::move(*handshake);
    // Kept for emits made after this connection is gone.
    lastMaxPayload_ = conn_->handshake.maxPayload;
    // Reset only once the session opens, so a server that accepts connections but never completes
    // the handshake does not restart the backoff.
    backoff_.reset();
    Log::info(label_ + "connected");
    for (auto& [name, n] : nsps_) {
        // Overwrites what an earlier connection left, since a CONNECT counts only on the
        // connection that carried it.
        n.pending = n.wanted;
        if (n.wanted) transport_.send(sio_codec::encodeConnect(name));
    }
}

void SessionMachine::handleMessage(std::string_view data) {
    auto parsed = sio_codec::parseSioPacket(data);
    if (!parsed.packet) {
        Log::warning(label_ + "dropped a malformed packet (" + parsed.error + ", " + std::to_string(data.size()) + " bytes)");
        return;
    }
    auto& packet = *parsed.packet;
    if (packet.type == SioType::BinaryEvent || packet.type == SioType::BinaryAck) {
        conn_->pendingAttachments += packet.attachments;
        Log::warning(label_ + "ignored a binary packet on " + clip(packet.nsp) + " (binary events are not supported)");
        return;
    }
    // Looked up without creating an entry, so a packet for an unknown namespace adds nothing to
    // the map.
    auto it = nsps_.find(packet.nsp);
    if (packet.type == SioType::Connect && it != nsps_.end() && !it->second.wanted) {
        // We left while our join was on its way: leave on the server too.
        it->second.pending = false;
        transport_.send(sio_codec::encodeDisconnect(packet.nsp));
        return;
    }
    if (it == nsps_.end() || !it->second.wanted) {
        Log::warning(label_ + "dropped a packet for the namespace " + clip(packet.nsp) + ", which is not joined");
        return;
    }
    auto& n = it->second;
    const std::string& name = it->first;
    switch (packet.type) {
        case SioType::Connect:
            n.pending = false;
            n.connected = true;
            n.sid = packet.sid;
            // Sends waiting emits in their original order before the join is reported, so they go
            // out ahead of emits made in answer to that report.
            while (!n.buffer.empty()) {
                auto frame = std::move(n.buffer.front());
                n.buffer.pop_front();
                if (fits(frame)) transport_.send(std::move(frame));
            }
            listener_->onConnect(tag(n), name, std::move(packet.sid));
            break;
        case SioType::ConnectError:
            if (n.connected) {
                // A namespace already accepted cannot be refused: taking this for a refusal would
                // leave the main side joined while nothing is sent or received any more.
                Log::warning(label_ + "dropped a connect error on " + name + ", which is joined");
                return;
            }
            // Refused by the server: no automatic retry of this namespace (connect() asks again).
            Log::warning(label_ + "namespace " + name + " refused: " + clip(packet.errorMessage, 200));
            // Keeps onOpen() from asking again after a reconnection; only a new join() turns it
            // back on.
            n.wanted = false;
            n.pending = false;
            listener_->onConnectError(tag(n), name, std::move(packet.errorMessage));
            break;
        case SioType::Disconnect:
            if (!n.connected) return;
            Log::info(label_ + "the server left the namespace " + name);
            // Unlike a lost connection, a removal by the server is final: reconnecting does not
            // join this namespace again.
            n.wanted = false;
            n.connected = false;
            n.sid.clear();
            listener_->onDisconnect(tag(n), name, "io server disconnect");
            break;
        case SioType::Event:
            if (!n.connected) {
                Log::warning(label_ + "dropped an event on " + name + " before the namespace was joined");
                return;
            }
            listener_->onEvent(tag(n), name, std::move(packet.eventName), std::move(packet.args));
            break;
        case SioType::Ack:
            Log::warning(label_ + "dropped an acknowledgement on " + name + " (no emit asked for one)");
            break;
        // Both types returned near the top; they are listed so that the switch names them.
        case SioType::BinaryEvent:
        case SioType::BinaryAck:
            break;
    }
}

void SessionMachine::readFailed(const std::string& error, bool closed) {
    if (!conn_) return;
    // Before the session opens, a closed stream is a failed attempt and is reported as a connect
    // error; afterwards it is a disconnect.
    if (!conn_->open) {
        failAttempt("connection to " + where_ + " closed during the handshake: " + error);
        return;
    }
    Log::warning(label_ + "connection lost: " + error);
    transportLost(closed ? "transport close" : "transport error");
}

void SessionMachine::writeFailed(const std::string& error) {
    if (!conn_) return;
    Log::warning(label_ + "write failed: " + error);
    transportLost("transport error");
}

void SessionMachine::transportLost(const std::string& reason) {
    transport_.drop();
    conn_.reset();
    for (auto& [name, n] : nsps_) {
        n.pending = false;
        // Only joined namespaces are told. One whose join was unanswered loses its pending flag
        // silently, and as long as it is wanted the next session joins it again.
        if (!n.connected) continue;
        n.connected = false;
        n.sid.clear();
        listener_->onDisconnect(tag(n), name, reason);
    }
    maybeReconnect();
}

// ---- closing ----

// Tells the server which namespaces we leave, so it sees a client disconnect, not a lost one.
void SessionMachine::leaveAll() {
    for (auto& [name, n] : nsps_) {
        // Includes unanswered joins, because the server may accept them after this point. Nothing
        // is reported to the listener: the main side announces its own disconnects.
        if ((n.connected || n.pending) && conn_ && conn_->open) transport_.send(sio_codec::encodeDisconnect(name));
        n.pending = false;
        n.connected = false;
        n.sid.clear();
    }
}

void SessionMachine::sayGoodbye() {
    if (!conn_) return;
    // Has to run while conn_ is set, as it sends nothing without an open session.
    leaveAll();
    // Copied because conn_ is cleared before the choice below. An unfinished attempt has no queued
    // packets worth waiting for and is simply dropped.
    const bool open = conn_->open;
    conn_.reset();
    if (open)
        transport_.goodbye();
    else
        transport_.drop();
}

}  // namespace engine::sio_detail
