// The only translation unit that sees the WebSocket library: it is costly to compile, so it is
// instantiated once, for TLS streams only.

#include <utility>  // before Asio (see the toolchain notes)

#include "engine/sio/sio_network.h"

#include <chrono>
#include <deque>
#include <fstream>
#include <map>
#include <random>
#include <thread>

#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include "engine/core/log.h"

namespace engine::sio_detail {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
using tcp = asio::ip::tcp;
using WsStream = websocket::stream<asio::ssl::stream<tcp::socket>>;
using sio_codec::EioType;
using sio_codec::SioType;

// How long a goodbye (close frame, TLS close) may take before the socket is simply dropped.
constexpr std::chrono::milliseconds kCloseTimeout{500};
// Default until a server announces its own limit.
constexpr std::size_t kDefaultMaxPayload = 1'000'000;

std::string clip(std::string_view text, std::size_t max = 64) {
    if (text.size() <= max) return std::string(text);
    return std::string(text.substr(0, max)) + "...";
}

struct Connection {
    Connection(asio::io_context& ioc, asio::ssl::context& ssl)
        : resolver(ioc), ws(ioc, ssl), attemptTimer(ioc), pingTimer(ioc), closeTimer(ioc) {}

    tcp::resolver resolver;
    WsStream ws;
    asio::steady_timer attemptTimer;
    asio::steady_timer pingTimer;
    asio::steady_timer closeTimer;
    std::uint64_t pingGeneration = 0;
    std::chrono::steady_clock::time_point lastSeen;  // when the server last sent anything
    beast::flat_buffer buffer;
    websocket::response_type upgrade;
    std::deque<std::string> writes;
    bool writing = false;
    bool open = false;          // the Engine.IO open packet arrived
    bool closing = false;       // a goodbye was asked
    bool closeStarted = false;  // the close frame is on its way
    bool finished = false;      // the socket is closed
    std::string verifyError;
    sio_codec::EioHandshake handshake;
    unsigned pendingAttachments = 0;
};

class NetworkImpl final : public Network {
public:
    NetworkImpl(sio_codec::ServerAddress address, std::string url, SioOptions options,
                std::shared_ptr<NetListener> listener)
        : address_(std::move(address)),
          label_("socket.io " + std::move(url) + ": "),
          options_(std::move(options)),
          listener_(std::move(listener)),
          work_(asio::make_work_guard(ioc_)),
          ssl_(asio::ssl::context::tls_client),
          reconnectTimer_(ioc_),
          backoff_(options_.reconnectionDelay, options_.reconnectionDelayMax, options_.randomizationFactor),
          rng_(std::random_device{}()) {
        SSL_CTX_set_min_proto_version(ssl_.native_handle(), TLS1_2_VERSION);
        beast::error_code ec;
        if (options_.caFile.empty()) {
            ssl_.set_default_verify_paths(ec);
            if (ec) setupError_ = "cannot load the system certificate store: " + ec.message();
        } else {
            if (!std::ifstream(options_.caFile)) {
                setupError_ = "cannot read the CA file " + options_.caFile;
            } else {
                ssl_.load_verify_file(options_.caFile, ec);
                if (ec) setupError_ = "the CA file " + options_.caFile + " holds no usable certificate";
            }
        }
        hostHeader_ = address_.host.find(':') != std::string::npos ? "[" + address_.host + "]" : address_.host;
        if (address_.port != "443") hostHeader_ += ":" + address_.port;
        std::string path = options_.path.empty() ? "/socket.io/" : options_.path;
        if (path.front() != '/') path.insert(path.begin(), '/');
        target_ = path + "?EIO=4&transport=websocket";
        thread_ = std::thread([this] { run(); });
    }

    ~NetworkImpl() override {
        asio::post(ioc_, [this] {
            shuttingDown_ = true;
            wantOpen_ = false;
            cancelReconnect();
            if (conn_) {
                auto c = std::move(conn_);
                leaveAll(c);
                goodbye(c);
            }
            work_.reset();
        });
        thread_.join();
    }

    void open(std::uint64_t session) override {
        asio::post(ioc_, [this, session] {
            session_ = session;
            wantOpen_ = true;
            if (!conn_ && !waiting_) attempt();
        });
    }

    void close() override {
        asio::post(ioc_, [this] {
            wantOpen_ = false;
            cancelReconnect();
            backoff_.reset();
            if (conn_) {
                auto c = std::move(conn_);
                leaveAll(c);
                goodbye(c);
            }
        });
    }

    void join(const std::string& nsp, std::uint64_t joinEpoch) override {
        asio::post(ioc_, [this, nsp, joinEpoch] {
            auto& n = nsps_[nsp];
            n.join = joinEpoch;
            n.wanted = true;
            if (n.connected) {
                // The main side asked again while our earlier report was on its way: say it once more.
                listener_->onConnect(tag(n), nsp, n.sid);
            } else if (conn_ && conn_->open && !n.pending) {
                n.pending = true;
                send(conn_, sio_codec::encodeConnect(nsp));
            }
        });
    }

    void leave(const std::string& nsp) override {
        asio::post(ioc_, [this, nsp] {
            auto it = nsps_.find(nsp);
            if (it == nsps_.end()) return;
            auto& n = it->second;
            if (n.connected && conn_ && conn_->open) {
                send(conn_, sio_codec::encodeDisconnect(nsp));
                n.pending = false;
            }
            n.wanted = false;
            n.connected = false;
            n.sid.clear();
        });
    }

    void emit(const std::string& nsp, std::string frame) override {
        asio::post(ioc_, [this, nsp, frame = std::move(frame)]() mutable {
            if (!fits(frame)) return;
            auto& n = nsps_[nsp];
            if (n.connected && conn_ && conn_->open) {
                send(conn_, std::move(frame));
            } else {
                n.buffer.push_back(std::move(frame));
            }
        });
    }

private:
    struct Namespace {
        std::uint64_t join = 0;
        bool wanted = false;
        bool pending = false;  // our CONNECT is on this connection, no answer yet
        bool connected = false;
        std::string sid;
        std::deque<std::string> buffer;  // emits waiting for the join
    };

    void run() {
        while (true) {
            try {
                ioc_.run();
                return;
            } catch (const std::exception& e) {
                Log::error(label_ + "network thread error: " + e.what());
            } catch (...) {
                Log::error(label_ + "network thread error");
            }
        }
    }

    Tag tag(const Namespace& n) const { return Tag{session_, n.join}; }

    std::size_t maxPayload() const {
        return conn_ && conn_->open ? conn_->handshake.maxPayload : lastMaxPayload_;
    }

    bool fits(const std::string& frame) {
        const std::size_t limit = maxPayload();
        if (frame.size() <= limit) return true;
        Log::error(label_ + "packet of " + std::to_string(frame.size()) + " bytes not sent: the server accepts at most " +
                   std::to_string(limit));
        return false;
    }

    // ---- connection attempts ----

    void attempt() {
        auto c = std::make_shared<Connection>(ioc_, ssl_);
        conn_ = c;
        if (!setupError_.empty()) {
            asio::post(ioc_, [this, c] { attemptFailed(c, setupError_); });
            return;
        }
        c->attemptTimer.expires_after(options_.timeout);
        c->attemptTimer.async_wait([this, c](beast::error_code ec) {
            if (ec || c != conn_ || c->open) return;
            attemptFailed(c, "connection timed out after " + std::to_string(options_.timeout.count()) + " ms");
        });
        if (address_.hostIsAddress) {
            beast::error_code ec;
            const auto ip = asio::ip::make_address(address_.host, ec);
            const auto port = static_cast<unsigned short>(std::stoul(address_.port));
            std::vector<tcp::endpoint> endpoints{tcp::endpoint(ip, port)};
            asio::async_connect(beast::get_lowest_layer(c->ws), endpoints,
                                [this, c](beast::error_code error, const tcp::endpoint&) { onTcp(c, error); });
            return;
        }
        c->resolver.async_resolve(address_.host, address_.port,
                                  [this, c](beast::error_code ec, const tcp::resolver::results_type& results) {
                                      if (c != conn_) return;
                                      if (ec) {
                                          attemptFailed(c, "cannot resolve " + address_.host + ": " + ec.message());
                                          return;
                                      }
                                      asio::async_connect(beast::get_lowest_layer(c->ws), results,
                                                          [this, c](beast::error_code error, const tcp::endpoint&) {
                                                              onTcp(c, error);
                                                          });
                                  });
    }

    std::string where() const { return address_.host + ":" + address_.port; }

    void onTcp(const std::shared_ptr<Connection>& c, beast::error_code ec) {
        if (c != conn_) return;
        if (ec) {
            attemptFailed(c, "cannot connect to " + where() + ": " + ec.message());
            return;
        }
        beast::error_code ignored;
        beast::get_lowest_layer(c->ws).set_option(tcp::no_delay(true), ignored);

        auto& tls = c->ws.next_layer();
        // Server name indication is for names only; an address literal is not sent.
        if (!address_.hostIsAddress && !SSL_set_tlsext_host_name(tls.native_handle(), address_.host.c_str())) {
            attemptFailed(c, "cannot set the TLS server name");
            return;
        }
        tls.set_verify_mode(asio::ssl::verify_peer);
        tls.set_verify_callback([conn = c.get(), host = address_.host, check = asio::ssl::host_name_verification(address_.host)](
                                    bool preverified, asio::ssl::verify_context& ctx) {
            X509_STORE_CTX* store = ctx.native_handle();
            if (!preverified) {
                if (conn->verifyError.empty())
                    conn->verifyError = X509_verify_cert_error_string(X509_STORE_CTX_get_error(store));
                return false;
            }
            if (!check(preverified, ctx)) {
                conn->verifyError = "the certificate does not name " + host;
                X509_STORE_CTX_set_error(store, X509_V_ERR_HOSTNAME_MISMATCH);
                return false;
            }
            return true;
        });
        tls.async_handshake(asio::ssl::stream_base::client, [this, c](beast::error_code error) { onTls(c, error); });
    }

    void onTls(const std::shared_ptr<Connection>& c, beast::error_code ec) {
        if (c != conn_) return;
        if (ec) {
            std::string why = c->verifyError.empty() ? ec.message() : "certificate verify failed: " + c->verifyError;
            attemptFailed(c, "TLS handshake with " + where() + " failed: " + why);
            return;
        }
        c->ws.async_handshake(c->upgrade, hostHeader_, target_, [this, c](beast::error_code error) { onUpgrade(c, error); });
    }

    void onUpgrade(const std::shared_ptr<Connection>& c, beast::error_code ec) {
        if (c != conn_) return;
        if (ec) {
            // The response object reads 200 until a response is parsed: only a declined upgrade has a real status.
            const unsigned status = c->upgrade.result_int();
            if (ec == websocket::error::upgrade_declined) {
                attemptFailed(c, "WebSocket upgrade refused by " + where() + ": HTTP " + std::to_string(status));
            } else {
                attemptFailed(c, "WebSocket handshake with " + where() + " failed: " + ec.message());
            }
            return;
        }
        c->ws.text(true);
        readNext(c);
    }

    void attemptFailed(const std::shared_ptr<Connection>& c, const std::string& message) {
        if (c != conn_) return;
        Log::warning(label_ + "connect failed: " + message);
        hardClose(c);
        conn_.reset();
        for (auto& [name, n] : nsps_)
            if (n.wanted) listener_->onConnectError(tag(n), name, message);
        maybeReconnect();
    }

    void maybeReconnect() {
        if (!wantOpen_ || !options_.reconnection || shuttingDown_) return;
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        const auto delay = backoff_.next(unit(rng_));
        waiting_ = true;
        const std::uint64_t generation = ++reconnectGeneration_;
        Log::info(label_ + "reconnecting in " + std::to_string(delay.count()) + " ms (attempt " +
                  std::to_string(backoff_.attempts()) + ")");
        reconnectTimer_.expires_after(delay);
        reconnectTimer_.async_wait([this, generation](beast::error_code ec) {
            if (ec || generation != reconnectGeneration_ || !waiting_) return;
            waiting_ = false;
            if (wantOpen_ && !conn_ && !shuttingDown_) attempt();
        });
    }

    void cancelReconnect() {
        waiting_ = false;
        ++reconnectGeneration_;
        reconnectTimer_.cancel();
    }

    // ---- an open connection ----

    void onOpen(const std::shared_ptr<Connection>& c, std::string_view data) {
        auto handshake = sio_codec::parseEioHandshake(data);
        if (!handshake) {
            attemptFailed(c, "bad open packet from " + where());
            return;
        }
        c->open = true;
        c->handshake = std::move(*handshake);
        lastMaxPayload_ = c->handshake.maxPayload;
        c->attemptTimer.cancel();
        backoff_.reset();
        Log::info(label_ + "connected");
        armPing(c);
        for (auto& [name, n] : nsps_) {
            n.pending = n.wanted;
            if (n.wanted) send(c, sio_codec::encodeConnect(name));
        }
    }

    // A connection is alive while anything arrives: a server busy sending a long burst queues its
    // ping behind the burst, and that must not be mistaken for a dead server. Only silence for
    // pingInterval + pingTimeout is.
    void armPing(const std::shared_ptr<Connection>& c) { armPingAt(c, c->lastSeen + heartbeatLimit(c)); }

    static std::chrono::milliseconds heartbeatLimit(const std::shared_ptr<Connection>& c) {
        return c->handshake.pingInterval + c->handshake.pingTimeout;
    }

    void armPingAt(const std::shared_ptr<Connection>& c, std::chrono::steady_clock::time_point deadline) {
        const std::uint64_t generation = ++c->pingGeneration;
        c->pingTimer.expires_at(deadline);
        c->pingTimer.async_wait([this, c, generation](beast::error_code ec) {
            if (ec || generation != c->pingGeneration || c != conn_) return;
            const auto limit = heartbeatLimit(c);
            const auto due = c->lastSeen + limit;
            if (std::chrono::steady_clock::now() < due) {
                armPingAt(c, due);
                return;
            }
            Log::warning(label_ + "nothing from the server (not even a ping) within " + std::to_string(limit.count()) +
                         " ms: the connection is dead");
            transportLost(c, "ping timeout");
        });
    }

    void readNext(const std::shared_ptr<Connection>& c) {
        c->ws.async_read(c->buffer, [this, c](beast::error_code ec, std::size_t) { onRead(c, ec); });
    }

    void onRead(const std::shared_ptr<Connection>& c, beast::error_code ec) {
        if (c != conn_) return;  // a goodbye owns it now
        if (ec) {
            if (!c->open) {
                attemptFailed(c, "connection to " + where() + " closed during the handshake: " + ec.message());
                return;
            }
            const bool closed = ec == websocket::error::closed || ec == asio::error::eof ||
                                ec == asio::error::connection_reset || ec == asio::ssl::error::stream_truncated ||
                                ec == asio::error::broken_pipe;
            Log::warning(label_ + "connection lost: " + ec.message());
            transportLost(c, closed ? "transport close" : "transport error");
            return;
        }
        c->lastSeen = std::chrono::steady_clock::now();
        const auto data = c->buffer.data();
        const std::string_view frame(static_cast<const char*>(data.data()), data.size());
        if (c->ws.got_text()) {
            handleText(c, frame);
        } else if (c->pendingAttachments > 0) {
            --c->pendingAttachments;  // belongs to a binary packet already reported
        } else {
            Log::warning(label_ + "ignored a binary message (" + std::to_string(frame.size()) + " bytes)");
        }
        c->buffer.consume(c->buffer.size());
        if (c == conn_ && !c->finished) readNext(c);
    }

    void handleText(const std::shared_ptr<Connection>& c, std::string_view frame) {
        const auto packet = sio_codec::parseEioPacket(frame);
        if (!c->open) {
            if (!packet || packet->type != EioType::Open) {
                attemptFailed(c, "the server did not open the session");
                return;
            }
            onOpen(c, packet->data);
            return;
        }
        if (!packet) {
            Log::warning(label_ + "dropped a malformed packet (bad packet type, " + std::to_string(frame.size()) + " bytes)");
            return;
        }
        switch (packet->type) {
            case EioType::Ping:
                send(c, "3" + std::string(packet->data));
                break;
            case EioType::Close:
                Log::info(label_ + "the server closed the session");
                transportLost(c, "transport close");
                break;
            case EioType::Message:
                handleMessage(c, packet->data);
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

    void handleMessage(const std::shared_ptr<Connection>& c, std::string_view data) {
        auto parsed = sio_codec::parseSioPacket(data);
        if (!parsed.packet) {
            Log::warning(label_ + "dropped a malformed packet (" + parsed.error + ", " + std::to_string(data.size()) + " bytes)");
            return;
        }
        auto& packet = *parsed.packet;
        if (packet.type == SioType::BinaryEvent || packet.type == SioType::BinaryAck) {
            c->pendingAttachments += packet.attachments;
            Log::warning(label_ + "ignored a binary packet on " + clip(packet.nsp) + " (binary events are not supported)");
            return;
        }
        auto it = nsps_.find(packet.nsp);
        if (packet.type == SioType::Connect && it != nsps_.end() && !it->second.wanted) {
            // We left while our join was on its way: leave on the server too.
            it->second.pending = false;
            send(c, sio_codec::encodeDisconnect(packet.nsp));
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
                while (!n.buffer.empty()) {
                    auto frame = std::move(n.buffer.front());
                    n.buffer.pop_front();
                    if (fits(frame)) send(c, std::move(frame));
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
                n.wanted = false;
                n.pending = false;
                listener_->onConnectError(tag(n), name, std::move(packet.errorMessage));
                break;
            case SioType::Disconnect:
                if (!n.connected) return;
                Log::info(label_ + "the server left the namespace " + name);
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
            case SioType::BinaryEvent:
            case SioType::BinaryAck:
                break;
        }
    }

    void transportLost(const std::shared_ptr<Connection>& c, const std::string& reason) {
        if (c != conn_) return;
        hardClose(c);
        conn_.reset();
        for (auto& [name, n] : nsps_) {
            n.pending = false;
            if (!n.connected) continue;
            n.connected = false;
            n.sid.clear();
            listener_->onDisconnect(tag(n), name, reason);
        }
        maybeReconnect();
    }

    // ---- writing and closing ----

    void send(const std::shared_ptr<Connection>& c, std::string frame) {
        if (c->finished || c->closeStarted) return;
        c->writes.push_back(std::move(frame));
        if (!c->writing) writeNext(c);
    }

    void writeNext(const std::shared_ptr<Connection>& c) {
        c->writing = true;
        c->ws.async_write(asio::buffer(c->writes.front()), [this, c](beast::error_code ec, std::size_t) {
            c->writing = false;
            if (ec) {
                if (c == conn_) {
                    Log::warning(label_ + "write failed: " + ec.message());
                    transportLost(c, "transport error");
                } else {
                    hardClose(c);
                }
                return;
            }
            c->writes.pop_front();
            if (c->finished) return;
            if (!c->writes.empty()) {
                writeNext(c);
            } else if (c->closing) {
                startClose(c);
            }
        });
    }

    // Tells the server which namespaces we leave, so it sees a client disconnect, not a lost one.
    void leaveAll(const std::shared_ptr<Connection>& c) {
        for (auto& [name, n] : nsps_) {
            if ((n.connected || n.pending) && c->open) send(c, sio_codec::encodeDisconnect(name));
            n.pending = false;
            n.connected = false;
            n.sid.clear();
        }
    }

    void goodbye(const std::shared_ptr<Connection>& c) {
        if (c->finished || c->closing) return;
        c->closing = true;
        if (!c->open) {
            hardClose(c);
            return;
        }
        c->closeTimer.expires_after(kCloseTimeout);
        c->closeTimer.async_wait([this, c](beast::error_code ec) {
            if (!ec) hardClose(c);
        });
        if (!c->writing) startClose(c);
    }

    void startClose(const std::shared_ptr<Connection>& c) {
        if (c->closeStarted || c->finished) return;
        c->closeStarted = true;
        c->ws.async_close(websocket::close_code::normal, [this, c](beast::error_code) { hardClose(c); });
    }

    void hardClose(const std::shared_ptr<Connection>& c) {
        if (c->finished) return;
        c->finished = true;
        c->resolver.cancel();
        c->attemptTimer.cancel();
        c->pingTimer.cancel();
        c->closeTimer.cancel();
        beast::error_code ignored;
        auto& socket = beast::get_lowest_layer(c->ws);
        socket.shutdown(tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
    }

    sio_codec::ServerAddress address_;
    std::string label_;
    SioOptions options_;
    std::shared_ptr<NetListener> listener_;
    std::string hostHeader_;
    std::string target_;
    std::string setupError_;

    asio::io_context ioc_;
    asio::executor_work_guard<asio::io_context::executor_type> work_;
    asio::ssl::context ssl_;
    asio::steady_timer reconnectTimer_;
    std::shared_ptr<Connection> conn_;
    std::map<std::string, Namespace> nsps_;
    sio_codec::Backoff backoff_;
    std::mt19937_64 rng_;
    std::uint64_t session_ = 0;
    std::uint64_t reconnectGeneration_ = 0;
    std::size_t lastMaxPayload_ = kDefaultMaxPayload;
    bool wantOpen_ = false;
    bool waiting_ = false;
    bool shuttingDown_ = false;
    std::thread thread_;
};

}  // namespace

std::unique_ptr<Network> Network::create(sio_codec::ServerAddress address, std::string url, SioOptions options,
                                         std::shared_ptr<NetListener> listener) {
    return std::make_unique<NetworkImpl>(std::move(address), std::move(url), std::move(options), std::move(listener));
}

}  // namespace engine::sio_detail
