#pragma once

// Socket.IO client (Engine.IO v4 over a TLS WebSocket, Socket.IO v5 namespaces and events).
//
// One SioManager per server address holds one connection on its own network thread; one
// SioSocket per namespace rides on it. Every handler runs on the main thread, from
// MainThreadQueue::drain(). Call every function here from the main thread.
// A handler lives as long as its SioSubscription token; a scene object's handler should also be
// wrapped with engine::bound(this, ...) so that it turns inert when its owner is destroyed.
//
//   engine::SioManager manager("https://host:8443");
//   auto& table = manager.socket("/ander_bahar");
//   auto onStatus = table.on("ander_bahar_status", [](const engine::SioArgs& args) { ... });
//   manager.open();
//   table.emit("ander_bahar_timer", {"ander_bahar_timer"});

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct SioOptions {
    std::string path = "/socket.io/";                   // server path of the Engine.IO endpoint
    std::string caFile;                                 // PEM file of trusted CAs; empty: the system store
    bool reconnection = true;                           // reconnect by itself after a lost or failed connection
    std::chrono::milliseconds reconnectionDelay{1000};  // first backoff delay, doubled per attempt
    std::chrono::milliseconds reconnectionDelayMax{5000};
    double randomizationFactor = 0.5;                   // each delay moves by up to +-this share of itself
    std::chrono::milliseconds timeout{20000};           // limit of one connection attempt (TCP, TLS, upgrade, open)
};

// One emitted argument: a text (sent as a JSON string) or a raw JSON value (number, object, ...).
class SioArg {
public:
    // Texts convert implicitly, so that emit("name", {"text", other}) reads naturally.
    SioArg(std::string text) : value_(std::move(text)) {}
    SioArg(const char* text) : value_(text ? text : "") {}
    SioArg(std::string_view text) : value_(text) {}
    static SioArg text(std::string text) { return SioArg(std::move(text)); }  // a string argument
    static SioArg json(std::string json) {                                    // a raw JSON value, checked at emit
        SioArg arg(std::move(json));
        arg.json_ = true;
        return arg;
    }
    bool isJson() const { return json_; }
    const std::string& value() const { return value_; }

private:
    std::string value_;
    bool json_ = false;
};

// Arguments of an incoming event, each as text: a string as itself, a number as its decimal text,
// true/false/null as those words, an object or array as its JSON text.
using SioArgs = std::vector<std::string>;

namespace sio_detail {
struct HandlerRegistry;
struct ManagerState;
}  // namespace sio_detail

// Keeps a handler registered; destroying or resetting it unregisters the handler (safe after the
// manager is gone). A handler unregistered before its event is drained is not called.
class [[nodiscard]] SioSubscription {
public:
    SioSubscription() = default;
    ~SioSubscription() { reset(); }
    SioSubscription(SioSubscription&& other) noexcept;
    SioSubscription& operator=(SioSubscription&& other) noexcept;
    SioSubscription(const SioSubscription&) = delete;
    SioSubscription& operator=(const SioSubscription&) = delete;

    void reset();                 // unregisters now
    bool active() const;          // still registered and its socket still exists

private:
    friend class SioSocket;
    SioSubscription(std::weak_ptr<sio_detail::HandlerRegistry> registry, std::uint64_t id)
        : registry_(std::move(registry)), id_(id) {}
    std::weak_ptr<sio_detail::HandlerRegistry> registry_;
    std::uint64_t id_ = 0;
};

// One namespace on a manager's connection. Owned by its SioManager; valid while the manager lives.
class SioSocket {
public:
    using TextHandler = std::function<void(const std::string&)>;
    using EventHandler = std::function<void(const SioArgs&)>;
    using AnyHandler = std::function<void(const std::string& event, const SioArgs&)>;

    ~SioSocket();
    SioSocket(const SioSocket&) = delete;
    SioSocket& operator=(const SioSocket&) = delete;

    const std::string& nsp() const { return nsp_; }   // the namespace, e.g. "/ander_bahar"
    bool connected() const { return connected_; }     // joined, as of the last delivered event
    const std::string& id() const { return id_; }     // the namespace sid while connected, else empty

    SioSubscription onConnect(TextHandler handler);       // joined (again); receives the namespace sid
    SioSubscription onDisconnect(TextHandler handler);    // left; receives the reason ("transport close", ...)
    SioSubscription onConnectError(TextHandler handler);  // an attempt or the join failed; receives why
    SioSubscription on(std::string event, EventHandler handler);  // a named event from the server
    SioSubscription onAny(AnyHandler handler);  // every named event, before that event's own handlers

    // Sends an event now when joined, else buffers it until the next join (in order).
    // False, with a log line, when the name or a text is not UTF-8 or a raw JSON argument is not JSON.
    bool emit(std::string_view event, const std::vector<SioArg>& args = {});

    void connect();     // joins again after a disconnect (opens the manager, or retries its connection)
    void disconnect();  // leaves the namespace; no automatic re-join until connect()

private:
    friend struct sio_detail::ManagerState;
    SioSocket(sio_detail::ManagerState& manager, std::string nsp);
    SioSubscription add(int kind, std::string event, TextHandler text, EventHandler events, AnyHandler any);

    sio_detail::ManagerState& manager_;
    std::string nsp_;
    std::shared_ptr<sio_detail::HandlerRegistry> registry_;
    bool connected_ = false;
    std::string id_;
    std::uint64_t joinEpoch_ = 0;
};

// One connection to one server address ("https://host[:port]" or "wss://..."), with its own
// network thread. Reconnects by itself (unless closed by the caller) and re-joins its namespaces.
class SioManager {
public:
    explicit SioManager(std::string url, SioOptions options = {});  // does not connect yet
    // Closes (waiting at most half a second for the server's goodbye) and joins the network thread;
    // no handler of this manager runs afterwards, even for events already queued.
    ~SioManager();
    SioManager(const SioManager&) = delete;
    SioManager& operator=(const SioManager&) = delete;

    SioSocket& socket(std::string_view nsp = "/");  // the namespace's socket, made and joined on first use
    void open();    // starts connecting (no-op while connected, connecting or waiting to reconnect)
    void close();   // closes and stops reconnecting; joined sockets get "disconnect" ("io client disconnect")
    bool isOpen() const;              // open() called and close() not called since
    const std::string& url() const;   // the address given at construction

private:
    std::shared_ptr<sio_detail::ManagerState> state_;
};

}  // namespace engine
