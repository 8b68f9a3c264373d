// The only translation unit that sees the WebSocket library: it is costly to compile, so it is
// instantiated once, for TLS streams only.

#include <utility>  // before Asio (see the toolchain notes)

#include "engine/sio/sio_network.h"

#include <chrono>
#include <deque>
#include <fstream>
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

// How long a goodbye (close frame, TLS close) may take before the socket is simply dropped.
constexpr std::chrono::milliseconds kCloseTimeout{500};

// One attempt and the socket that may come of it. Handlers of pending operations hold it by
// shared_ptr, so it outlives its place in conn_ until the last of them has run. Its state is
// touched on the network thread, which is why it has no lock.
struct Connection {
    Connection(asio::io_context& ioc, asio::ssl::context& ssl) : resolver(ioc), ws(ioc, ssl), closeTimer(ioc) {}

    tcp::resolver resolver;
    WsStream ws;
    asio::steady_timer closeTimer;
    beast::flat_buffer buffer;
    websocket::response_type upgrade;
    // The front element is the one being written. A deque leaves its elements in place when more
    // are pushed at the back, so queueing does not disturb the buffer in use.
    std::deque<std::string> writes;
    bool writing = false;
    bool closing = false;       // a goodbye was asked
    bool closeStarted = false;  // the close frame is on its way
    bool finished = false;      // the socket is closed
    // Filled by the verify callback and read in onTls, where the handshake's own error code says
    // less about the cause.
    std::string verifyError;
};

// The TLS WebSocket transport of a SessionMachine, on a thread of its own. Reports reach the machine
// only for the current connection; a connection the machine dropped or said goodbye to is on its own.
class NetworkImpl final : public Network, private SessionTransport {
public:
    // Setup problems are stored in setupError_ and not thrown; connect reports them as a failed
    // attempt. The options are handed to the machine without a move because the body still reads
    // them.
    NetworkImpl(sio_codec::ServerAddress address, std::string url, SioOptions options,
                std::shared_ptr<NetListener> listener)
        : address_(std::move(address)),
          work_(asio::make_work_guard(ioc_)),
          ssl_(asio::ssl::context::tls_client),
          machineTimer_(ioc_),
          machine_("socket.io " + url + ": ", address_.host + ":" + address_.port, options, std::move(listener),
                   *this, [] { return std::chrono::steady_clock::now(); }) {
        SSL_CTX_set_min_proto_version(ssl_.native_handle(), TLS1_2_VERSION);
        beast::error_code ec;
        if (options.caFile.empty()) {
            ssl_.set_default_verify_paths(ec);
            if (ec) setupError_ = "cannot load the system certificate store: " + ec.message();
        } else {
            // Opening the file first separates a missing or unreadable file from one without a
            // usable certificate, so each gets its own message.
            if (!std::ifstream(options.caFile)) {
                setupError_ = "cannot read the CA file " + options.caFile;
            } else {
                ssl_.load_verify_file(options.caFile, ec);
                if (ec) setupError_ = "the CA file " + options.caFile + " holds no usable certificate";
            }
        }
        label_ = "socket.io " + std::move(url) + ": ";
        // A colon in the host marks an IPv6 literal, which needs its brackets back: "::1" with
        // port 8443 gives "[::1]:8443".
        hostHeader_ = address_.host.find(':') != std::string::npos ? "[" + address_.host + "]" : address_.host;
        if (address_.port != "443") hostHeader_ += ":" + address_.port;
        std::string path = options.path.empty() ? "/socket.io/" : options.path;
        if (path.front() != '/') path.insert(path.begin(), '/');
        target_ = path + "?EIO=4&transport=websocket";
        // Started last, since the thread uses the fields set above without a lock.
        thread_ = std::thread([this] { run(); });
    }

    // Shutdown is posted, so it runs after the steps queued before it. Releasing the work guard
    // lets run return once the pending handlers are done, and join waits for that. The destructor
    // must not run on the network thread, which cannot join itself.
    ~NetworkImpl() override {
        asio::post(ioc_, [this] {
            machine_.shutdown();
            machineTimer_.cancel();
            work_.reset();
        });
        thread_.join();
    }

    void open(std::uint64_t session) override {
        onThread([this, session] { machine_.open(session); });
    }
    void close() override {
        onThread([this] { machine_.close(); });
    }
    void join(const std::string& nsp, std::uint64_t joinEpoch) override {
        // The namespace is captured by value because the caller's string may be gone when the step
        // runs.
        onThread([this, nsp, joinEpoch] { machine_.join(nsp, joinEpoch); });
    }
    void leave(const std::string& nsp) override {
        onThread([this, nsp] { machine_.leave(nsp); });
    }
    void emit(const std::string& nsp, std::string frame) override {
        onThread([this, nsp, frame = std::move(frame)]() mutable { machine_.emit(nsp, std::move(frame)); });
    }

private:
    // An exception from a handler leaves ioc_.run but does not stop the context, so it is logged
    // and run is entered again. A normal return means there is no work left.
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

    // Runs `step` on the network thread, then sets the machine's timer anew.
    template <class F>
    void onThread(F step) {
        // Posting, even from the network thread, queues the step behind the current handler, so a
        // call made from within the machine does not re-enter it.
        asio::post(ioc_, [this, step = std::move(step)]() mutable {
            step();
            rearm();
        });
    }

    // After anything the machine did: its next deadline decides the one timer.
    void rearm() {
        // Cancelling cannot recall a wait that has already expired and whose handler is queued;
        // that handler arrives without an error. Its older generation number tells it apart, so a
        // replaced deadline does not advance the machine.
        const std::uint64_t generation = ++timerGeneration_;
        const auto deadline = machine_.nextDeadline();
        if (!deadline) {
            machineTimer_.cancel();
            return;
        }
        machineTimer_.expires_at(*deadline);
        machineTimer_.async_wait([this, generation](beast::error_code ec) {
            if (ec || generation != timerGeneration_) return;
            machine_.advance();
            rearm();
        });
    }

    // A report of connection `c`, passed on only while it is the current one.
    template <class F>
    void report(const std::shared_ptr<Connection>& c, F step) {
        // Results that arrive after a drop, a goodbye or a newer connect end here, so the machine
        // does not take them for news of its present connection.
        if (c != conn_) return;
        step();
        rearm();
    }

    // ---- SessionTransport ----

    void connect() override {
        // Becomes current before any operation starts, so that the handlers' comparison with conn_
        // holds from the first one on.
        auto c = std::make_shared<Connection>(ioc_, ssl_);
        conn_ = c;
        if (!setupError_.empty()) {
            // Posted and not called directly, so the failure reaches the machine after its own
            // call to connect has returned.
            asio::post(ioc_, [this, c] { report(c, [&] { machine_.attemptFailed(setupError_); }); });
            return;
        }
        if (address_.hostIsAddress) {
            beast::error_code ec;
            const auto ip = asio::ip::make_address(address_.host, ec);
            // parseServerUrl yields ports from 1 to 65535, so the narrowing loses nothing.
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
                                          failed(c, "cannot resolve " + address_.host + ": " + ec.message());
                                          return;
                                      }
                                      asio::async_connect(beast::get_lowest_layer(c->ws), results,
                                                          [this, c](beast::error_code error, const tcp::endpoint&) {
                                                              onTcp(c, error);
                                                          });
                                  });
    }

    void send(std::string frame) override {
        if (conn_) send(conn_, std::move(frame));
    }

    void drop() override {
        // Moving conn_ out empties it before the close starts. The handlers that the close aborts
        // then see a connection that is no longer current and report nothing.
        if (auto c = std::move(conn_)) hardClose(c);
    }

    void goodbye() override {
        // The machine is free to connect again at once; the old connection finishes its queue and
        // close on its own, kept alive by its handlers.
        if (auto c = std::move(conn_)) goodbye(c);
    }

    // ---- connection attempts ----

    std::string where() const { return address_.host + ":" + address_.port; }

    void failed(const std::shared_ptr<Connection>& c, const std::string& message) {
        report(c, [&] { machine_.attemptFailed(message); });
    }

    void onTcp(const std::shared_ptr<Connection>& c, beast::error_code ec) {
        if (c != conn_) return;
        if (ec) {
            failed(c, "cannot connect to " + where() + ": " + ec.message());
            return;
        }
        beast::error_code ignored;
        // Small frames go out without waiting to be gathered into larger segments. A failure costs
        // only latency and is ignored.
        beast::get_lowest_layer(c->ws).set_option(tcp::no_delay(true), ignored);

        auto& tls = c->ws.next_layer();
        // Server name indication is for names only; an address literal is not sent.
        if (!address_.hostIsAddress && !SSL_set_tlsext_host_name(tls.native_handle(), address_.host.c_str())) {
            failed(c, "cannot set the TLS server name");
            return;
        }
        tls.set_verify_mode(asio::ssl::verify_peer);
        // The callback is stored inside the stream that the Connection owns, so it takes a plain
        // pointer; a shared_ptr would form a cycle and the Connection would not be freed.
        tls.set_verify_callback([conn = c.get(), host = address_.host, check = asio::ssl::host_name_verification(address_.host)](
                                    bool preverified, asio::ssl::verify_context& ctx) {
            X509_STORE_CTX* store = ctx.native_handle();
            if (!preverified) {
                // The callback can run several times for one certificate chain; the first reason
                // is kept.
                if (conn->verifyError.empty())
                    conn->verifyError = X509_verify_cert_error_string(X509_STORE_CTX_get_error(store));
                return false;
            }
            // The name is compared for the server's own certificate; for the issuers above it the
            // check passes on the earlier verdict.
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
            failed(c, "TLS handshake with " + where() + " failed: " + why);
            return;
        }
        // The response lives in the Connection because it is filled in after this call returns.
        c->ws.async_handshake(c->upgrade, hostHeader_, target_, [this, c](beast::error_code error) { onUpgrade(c, error); });
    }

    void onUpgrade(const std::shared_ptr<Connection>& c, beast::error_code ec) {
        if (c != conn_) return;
        if (ec) {
            // The response object reads 200 until a response is parsed: only a declined upgrade has a real status.
            const unsigned status = c->upgrade.result_int();
            if (ec == websocket::error::upgrade_declined) {
                failed(c, "WebSocket upgrade refused by " + where() + ": HTTP " + std::to_string(status));
            } else {
                failed(c, "WebSocket handshake with " + where() + " failed: " + ec.message());
            }
            return;
        }
        c->ws.text(true);
        readNext(c);
    }

    // ---- reading ----

    void readNext(const std::shared_ptr<Connection>& c) {
        // One read is outstanding at a time: the next starts from onRead, after the buffer has
        // been emptied.
        c->ws.async_read(c->buffer, [this, c](beast::error_code ec, std::size_t) { onRead(c, ec); });
    }

    void onRead(const std::shared_ptr<Connection>& c, beast::error_code ec) {
        if (c != conn_) return;  // a goodbye owns it now
        if (ec) {
            // Tells the machine whether the connection ended, by a close frame or by the socket
            // going away, or the read failed in another way.
            const bool closed = ec == websocket::error::closed || ec == asio::error::eof ||
                                ec == asio::error::connection_reset || ec == asio::ssl::error::stream_truncated ||
                                ec == asio::error::broken_pipe;
            report(c, [&] { machine_.readFailed(ec.message(), closed); });
            return;
        }
        const auto data = c->buffer.data();
        // This view points into the read buffer and is valid until the consume below, so the
        // machine has to copy what it keeps.
        const std::string_view frame(static_cast<const char*>(data.data()), data.size());
        if (c->ws.got_text()) {
            report(c, [&] { machine_.textFrame(frame); });
        } else {
            report(c, [&] { machine_.binaryFrame(frame.size()); });
        }
        c->buffer.consume(c->buffer.size());
        // Asked again because the machine may have dropped or left this connection while handling
        // the frame.
        if (c == conn_ && !c->finished) readNext(c);
    }

    // ---- writing and closing ----

    void send(const std::shared_ptr<Connection>& c, std::string frame) {
        // No frame may follow the close frame, so late ones are discarded.
        if (c->finished || c->closeStarted) return;
        c->writes.push_back(std::move(frame));
        if (!c->writing) writeNext(c);
    }

    void writeNext(const std::shared_ptr<Connection>& c) {
        c->writing = true;
        // The stream allows one write at a time, and the buffer refers to the queue's front, which
        // is therefore popped only after completion.
        c->ws.async_write(asio::buffer(c->writes.front()), [this, c](beast::error_code ec, std::size_t) {
            c->writing = false;
            if (ec) {
                // For the current connection the machine decides what follows. One that was
                // already let go has no other owner to end it, so it is closed here.
                if (c == conn_)
                    report(c, [&] { machine_.writeFailed(ec.message()); });
                else
                    hardClose(c);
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

    // Frames queued earlier still go out before the close frame. The timer starts at once and so
    // limits the flush and the close together; if it expires first, the socket is dropped.
    void goodbye(const std::shared_ptr<Connection>& c) {
        if (c->finished || c->closing) return;
        c->closing = true;
        c->closeTimer.expires_after(kCloseTimeout);
        c->closeTimer.async_wait([this, c](beast::error_code ec) {
            if (!ec) hardClose(c);
        });
        // With a write under way the close waits: writeNext starts it when the queue runs empty.
        if (!c->writing) startClose(c);
    }

    void startClose(const std::shared_ptr<Connection>& c) {
        if (c->closeStarted || c->finished) return;
        c->closeStarted = true;
        // The outcome does not matter, since the socket is closed either way.
        c->ws.async_close(websocket::close_code::normal, [this, c](beast::error_code) { hardClose(c); });
    }

    // Reached from a drop, the goodbye timer, a completed close or a failed write; finished lets
    // the first one act and turns the rest into no-ops. The handlers of cancelled operations still
    // run, with an error.
    void hardClose(const std::shared_ptr<Connection>& c) {
        if (c->finished) return;
        c->finished = true;
        c->resolver.cancel();
        c->closeTimer.cancel();
        beast::error_code ignored;
        auto& socket = beast::get_lowest_layer(c->ws);
        socket.shutdown(tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
    }

    sio_codec::ServerAddress address_;
    std::string label_;
    std::string hostHeader_;
    std::string target_;
    std::string setupError_;

    // Declared ahead of the guard, the timer, the connection and the machine, so it is built
    // before them and destroyed after them.
    asio::io_context ioc_;
    asio::executor_work_guard<asio::io_context::executor_type> work_;
    asio::ssl::context ssl_;
    asio::steady_timer machineTimer_;
    std::uint64_t timerGeneration_ = 0;
    // The connection the machine currently works with, or null after a drop or goodbye. Handlers
    // compare themselves with it to learn whether they still count.
    std::shared_ptr<Connection> conn_;
    SessionMachine machine_;
    std::thread thread_;
};

}  // namespace

std::unique_ptr<Network> Network::create(sio_codec::ServerAddress address, std::string url, SioOptions options,
                                         std::shared_ptr<NetListener> listener) {
    return std::make_unique<NetworkImpl>(std::move(address), std::move(url), std::move(options), std::move(listener));
}

}  // namespace engine::sio_detail
