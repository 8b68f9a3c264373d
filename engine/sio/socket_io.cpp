/*
 * Implements the client's public objects on the main thread, on top of a network thread that does
 * the actual talking. Calls on managers and sockets go through ManagerState to Network as
 * commands. Reports come back through Bridge, which posts them to the main thread queue, where
 * current() discards those with an outdated session or join number before handlers run. Both
 * numbers are shared state: opening, closing, connecting and disconnecting advance them, which is
 * how reports already on their way become void. Handlers live in one registry per socket, to which
 * subscriptions hold only a weak reference.
 */
#include "engine/sio/socket_io.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/sio/sio_codec.h"
#include "engine/sio/sio_network.h"

namespace engine {

namespace sio_detail {

// The first three values index the name table in fireText(), so the two must keep the same order.
enum Kind : int { kConnect = 0, kDisconnect = 1, kConnectError = 2, kEvent = 3, kAny = 4 };

// One registered handler. The kind decides which callable is used: text for the first three kinds,
// events for kEvent, any for kAny.
struct HandlerEntry {
    std::uint64_t id = 0;
    int kind = kEvent;
    std::string event;
    SioSocket::TextHandler text;
    SioSocket::EventHandler events;
    SioSocket::AnyHandler any;
    // Cleared on removal, so a dispatch that copied its list earlier still skips this handler.
    // Atomic because dispatch reads it without the registry's lock.
    std::atomic<bool> alive{true};
};

// The lock covers only the list and is never held while a handler runs, so a handler may add or
// remove handlers, itself included.
struct HandlerRegistry {
    std::mutex mutex;
    // Starts at 1, which leaves 0 to mark a subscription that holds nothing.
    std::uint64_t nextId = 1;
    std::vector<std::shared_ptr<HandlerEntry>> entries;

    std::uint64_t add(std::shared_ptr<HandlerEntry> entry) {
        std::lock_guard lock(mutex);
        entry->id = nextId++;
        entries.push_back(std::move(entry));
        return entries.back()->id;
    }

    void remove(std::uint64_t id) {
        std::lock_guard lock(mutex);
        auto it = std::find_if(entries.begin(), entries.end(), [id](const auto& e) { return e->id == id; });
        if (it == entries.end()) return;
        (*it)->alive = false;
        entries.erase(it);
    }

    bool contains(std::uint64_t id) {
        std::lock_guard lock(mutex);
        return std::any_of(entries.begin(), entries.end(), [id](const auto& e) { return e->id == id; });
    }

    // Returns a snapshot in order of registration. The shared pointers keep an entry alive while
    // its handler runs, even if that handler removes itself. The event name matters only for
    // kEvent.
    std::vector<std::shared_ptr<HandlerEntry>> matching(int kind, std::string_view event) {
        std::vector<std::shared_ptr<HandlerEntry>> out;
        std::lock_guard lock(mutex);
        for (const auto& e : entries)
            if (e->kind == kind && (kind != kEvent || e->event == event)) out.push_back(e);
        return out;
    }
};

struct ManagerState : std::enable_shared_from_this<ManagerState> {
    ManagerState(std::string u, SioOptions o) : url(std::move(u)), options(std::move(o)) {}

    void start();
    SioSocket& socket(std::string_view nsp);
    SioSocket* find(const std::string& nsp) {
        auto it = sockets.find(nsp);
        return it == sockets.end() ? nullptr : it->second.get();
    }
    void open();
    void close();
    // The flag goes up first, so a dispatch that is running stops before its next handler.
    // Resetting the network then closes it and waits for its thread.
    void shutdown() {
        destroyed = true;
        ++session;
        network.reset();
    }
    // One counter serves all sockets of the manager, so two joins never share a number.
    std::uint64_t nextJoin() { return ++joinCounter; }

    // Main-thread delivery of what the network side reported.
    SioSocket* current(Tag tag, const std::string& nsp) {
        // Say a socket joined under number 3 and disconnect() moved it to 4: a connect report
        // tagged 3 that arrives now yields null and is dropped. The session number does the same
        // for a closed or reopened manager.
        if (destroyed || tag.session != session) return nullptr;
        SioSocket* s = find(nsp);
        if (!s || s->joinEpoch_ != tag.join) return nullptr;
        return s;
    }
    void deliverConnect(Tag tag, const std::string& nsp, const std::string& sid);
    void deliverDisconnect(Tag tag, const std::string& nsp, const std::string& reason);
    void deliverConnectError(Tag tag, const std::string& nsp, const std::string& message);
    void deliverEvent(Tag tag, const std::string& nsp, const std::string& name, const SioArgs& args);
    void fireText(SioSocket& s, int kind, const std::string& text);
    void postLocalDisconnect(SioSocket& s, const std::string& reason);

    std::string url;
    SioOptions options;
    // Empty when the URL could not be parsed; addressError then says why and network stays null.
    std::optional<sio_codec::ServerAddress> address;
    std::string addressError;
    std::map<std::string, std::unique_ptr<SioSocket>, std::less<>> sockets;
    std::unique_ptr<Network> network;
    // Advances on both opening and closing: the first open() makes it 1, close() makes it 2, and
    // the next open() makes it 3.
    std::uint64_t session = 0;
    std::uint64_t joinCounter = 0;
    bool opened = false;
    bool destroyed = false;
};

namespace {

// Called on the network thread, so it touches no manager state and only posts copies of its
// arguments. The weak pointer turns a call that outlives the manager into a no-op, and avoids a
// cycle, since the state owns the network that is given this listener.
class Bridge final : public NetListener {
public:
    explicit Bridge(std::weak_ptr<ManagerState> state) : state_(std::move(state)) {}

    void onConnect(Tag tag, const std::string& nsp, std::string sid) override {
        MainThreadQueue::instance().post([w = state_, tag, nsp, sid = std::move(sid)] {
            // The locked pointer keeps the state alive for the whole delivery, even if a handler
            // destroys the manager.
            if (auto s = w.lock()) s->deliverConnect(tag, nsp, sid);
        });
    }
    void onDisconnect(Tag tag, const std::string& nsp, std::string reason) override {
        MainThreadQueue::instance().post([w = state_, tag, nsp, reason = std::move(reason)] {
            if (auto s = w.lock()) s->deliverDisconnect(tag, nsp, reason);
        });
    }
    void onConnectError(Tag tag, const std::string& nsp, std::string message) override {
        MainThreadQueue::instance().post([w = state_, tag, nsp, message = std::move(message)] {
            if (auto s = w.lock()) s->deliverConnectError(tag, nsp, message);
        });
    }
    void onEvent(Tag tag, const std::string& nsp, std::string name, std::vector<std::string> args) override {
        MainThreadQueue::instance().post([w = state_, tag, nsp, name = std::move(name), args = std::move(args)] {
            if (auto s = w.lock()) s->deliverEvent(tag, nsp, name, args);
        });
    }

private:
    std::weak_ptr<ManagerState> state_;
};

// An exception ends only the handler that threw it: it is logged, and the remaining handlers still
// run.
template <typename Call>
void runHandler(const std::string& nsp, std::string_view what, Call&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Log::error("socket.io " + nsp + ": " + std::string(what) + " handler failed: " + e.what());
    } catch (...) {
        Log::error("socket.io " + nsp + ": " + std::string(what) + " handler failed");
    }
}

}  // namespace

// Separate from the constructor because weak_from_this() yields an empty pointer until a
// shared_ptr owns the object.
void ManagerState::start() {
    auto parsed = sio_codec::parseServerUrl(url);
    if (!parsed.address) {
        addressError = parsed.error;
        Log::error("socket.io: bad server address: " + addressError);
        return;
    }
    address = *parsed.address;
    // A host containing a colon is an IPv6 address and needs brackets to set it apart from the
    // port: "::1" with port 443 is shown as "[::1]:443".
    const std::string shown = (address->host.find(':') != std::string::npos ? "[" + address->host + "]" : address->host) +
                              ":" + address->port;
    network = Network::create(*address, shown, options, std::make_shared<Bridge>(weak_from_this()));
}

SioSocket& ManagerState::socket(std::string_view nspText) {
    // Normalized first, so that different spellings of one namespace lead to the same socket.
    const std::string nsp = sio_codec::normalizeNamespace(nspText);
    if (SioSocket* existing = find(nsp)) return *existing;
    std::unique_ptr<SioSocket> created(new SioSocket(*this, nsp));
    // Stays valid after the move: the map owns a pointer, so the socket itself does not change its
    // address.
    SioSocket& s = *created;
    sockets.emplace(nsp, std::move(created));
    s.joinEpoch_ = nextJoin();
    // Sent even while the manager is closed; the network side remembers the wish and joins when a
    // session opens.
    if (network) network->join(nsp, s.joinEpoch_);
    return s;
}

void ManagerState::open() {
    if (destroyed) return;
    if (!network) {
        Log::error("socket.io: cannot connect: " + addressError);
        for (auto& [nsp, s] : sockets) {
            // Posted rather than called, so handlers run after open() has returned. The socket is
            // looked up again by name at that time.
            MainThreadQueue::instance().post([w = weak_from_this(), nsp = nsp, message = addressError] {
                auto state = w.lock();
                if (!state || state->destroyed) return;
                if (SioSocket* sock = state->find(nsp)) state->fireText(*sock, kConnectError, message);
            });
        }
        return;
    }
    // A repeated open() keeps the session number; a new one would void reports of the running
    // session.
    if (!opened) {
        opened = true;
        ++session;
    }
    network->open(session);
}

void ManagerState::close() {
    if (destroyed || !opened) return;
    opened = false;
    ++session;  // whatever the network side reported before this is stale now
    // These have to be announced from here, because the network side reports nothing when it
    // closes on request.
    for (auto& [nsp, s] : sockets)
        if (s->connected_) postLocalDisconnect(*s, "io client disconnect");
    if (network) network->close();
}

void ManagerState::postLocalDisconnect(SioSocket& s, const std::string& reason) {
    // Changed at once, so the socket counts as disconnected when the caller's function returns,
    // while the handlers hear of it later from the queue.
    s.connected_ = false;
    s.id_.clear();
    // Carries no tag, as the callers have just advanced the session or join number and current()
    // would reject the old one.
    MainThreadQueue::instance().post([w = weak_from_this(), nsp = s.nsp_, reason] {
        auto state = w.lock();
        if (!state || state->destroyed) return;
        if (SioSocket* sock = state->find(nsp)) state->fireText(*sock, kDisconnect, reason);
    });
}

void ManagerState::fireText(SioSocket& s, int kind, const std::string& text) {
    static constexpr std::string_view kWhat[] = {"connect", "disconnect", "connect_error"};
    // Holds the registry on its own, so the loop does not depend on the socket for it.
    auto registry = s.registry_;
    for (const auto& entry : registry->matching(kind, {})) {
        // An earlier handler may have destroyed the manager.
        if (destroyed) return;
        if (!entry->alive) continue;
        runHandler(s.nsp_, kWhat[kind], [&] { entry->text(text); });
    }
}

void ManagerState::deliverConnect(Tag tag, const std::string& nsp, const std::string& sid) {
    SioSocket* s = current(tag, nsp);
    if (!s) return;
    // The state is updated before the handlers run, so that they see the socket as connected, with
    // its new id.
    s->connected_ = true;
    s->id_ = sid;
    fireText(*s, kConnect, sid);
}

void ManagerState::deliverDisconnect(Tag tag, const std::string& nsp, const std::string& reason) {
    SioSocket* s = current(tag, nsp);
    // A socket already marked as disconnected gets no second notice.
    if (!s || !s->connected_) return;
    s->connected_ = false;
    s->id_.clear();
    fireText(*s, kDisconnect, reason);
}

void ManagerState::deliverConnectError(Tag tag, const std::string& nsp, const std::string& message) {
    SioSocket* s = current(tag, nsp);
    if (!s) return;
    fireText(*s, kConnectError, message);
}

void ManagerState::deliverEvent(Tag tag, const std::string& nsp, const std::string& name, const SioArgs& args) {
    SioSocket* s = current(tag, nsp);
    if (!s || !s->connected_) return;
    auto registry = s->registry_;
    // Handlers for any event run before those registered for this name.
    for (const auto& entry : registry->matching(kAny, {})) {
        if (destroyed) return;
        if (!entry->alive) continue;
        runHandler(nsp, name, [&] { entry->any(name, args); });
    }
    // Collected only now, so a handler for this event that was added or removed by the loop above
    // is already taken into account.
    for (const auto& entry : registry->matching(kEvent, name)) {
        if (destroyed) return;
        if (!entry->alive) continue;
        runHandler(nsp, name, [&] { entry->events(args); });
    }
}

}  // namespace sio_detail

// ---- SioSubscription ----

SioSubscription::SioSubscription(SioSubscription&& other) noexcept
    : registry_(std::move(other.registry_)), id_(std::exchange(other.id_, 0)) {}

SioSubscription& SioSubscription::operator=(SioSubscription&& other) noexcept {
    if (this != &other) {
        // Removes the handler held so far, which would otherwise stay registered with no
        // subscription to end it. The self-assignment test keeps this from removing the very
        // handler being moved.
        reset();
        registry_ = std::move(other.registry_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

// Can be called repeatedly. If the registry is already gone, there is nothing to remove.
void SioSubscription::reset() {
    if (auto registry = registry_.lock()) registry->remove(id_);
    registry_.reset();
    id_ = 0;
}

// False after a move or reset(), and also once the socket's registry no longer exists.
bool SioSubscription::active() const {
    auto registry = registry_.lock();
    return registry && id_ != 0 && registry->contains(id_);
}

// ---- SioSocket ----

SioSocket::SioSocket(sio_detail::ManagerState& manager, std::string nsp)
    : manager_(manager), nsp_(std::move(nsp)), registry_(std::make_shared<sio_detail::HandlerRegistry>()) {}

SioSocket::~SioSocket() = default;

SioSubscription SioSocket::add(int kind, std::string event, TextHandler text, EventHandler events, AnyHandler any) {
    auto entry = std::make_shared<sio_detail::HandlerEntry>();
    entry->kind = kind;
    entry->event = std::move(event);
    entry->text = std::move(text);
    entry->events = std::move(events);
    entry->any = std::move(any);
    // An empty callable registers nothing and gives back an inactive subscription. Tested on the
    // entry because the parameters have been moved from.
    if (!entry->text && !entry->events && !entry->any) return {};
    const auto id = registry_->add(std::move(entry));
    return SioSubscription(registry_, id);
}

SioSubscription SioSocket::onConnect(TextHandler handler) {
    return add(sio_detail::kConnect, {}, std::move(handler), {}, {});
}

SioSubscription SioSocket::onDisconnect(TextHandler handler) {
    return add(sio_detail::kDisconnect, {}, std::move(handler), {}, {});
}

SioSubscription SioSocket::onConnectError(TextHandler handler) {
    return add(sio_detail::kConnectError, {}, std::move(handler), {}, {});
}

SioSubscription SioSocket::on(std::string event, EventHandler handler) {
    return add(sio_detail::kEvent, std::move(event), {}, std::move(handler), {});
}

SioSubscription SioSocket::onAny(AnyHandler handler) {
    return add(sio_detail::kAny, {}, {}, {}, std::move(handler));
}

// True means the frame was handed to the network side, not that it was delivered: it may wait
// there for the join, or be discarded if it exceeds the server's size limit. All arguments are
// checked before anything is sent.
bool SioSocket::emit(std::string_view event, const std::vector<SioArg>& args) {
    const std::string what = "socket.io " + nsp_ + ": emit of \"" + std::string(event.substr(0, 64)) + "\" refused: ";
    if (sio_codec::isReservedEventName(event)) {
        Log::error(what + "the name is reserved");
        return false;
    }
    std::vector<std::string> json;
    json.reserve(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        const SioArg& arg = args[i];
        if (arg.isJson()) {
            if (!sio_codec::isValidUtf8(arg.value()) || !sio_codec::isJsonValue(arg.value())) {
                Log::error(what + "argument " + std::to_string(i + 1) + " is not a JSON value");
                return false;
            }
            // Goes into the packet as written, hence the two checks above; plain text is quoted
            // and escaped instead.
            json.push_back(arg.value());
        } else {
            std::string quoted;
            if (!sio_codec::appendJsonString(quoted, arg.value())) {
                Log::error(what + "argument " + std::to_string(i + 1) + " is not UTF-8 text");
                return false;
            }
            json.push_back(std::move(quoted));
        }
    }
    std::string frame;
    if (!sio_codec::encodeEvent(frame, nsp_, event, json)) {
        Log::error(what + "the name is not UTF-8 text");
        return false;
    }
    if (!manager_.network) {
        Log::error(what + "bad server address: " + manager_.addressError);
        return false;
    }
    manager_.network->emit(nsp_, std::move(frame));
    return true;
}

void SioSocket::connect() {
    // A connected socket keeps its join number, since a new one would make current() reject the
    // events of the running join.
    if (manager_.destroyed || connected_) return;
    joinEpoch_ = manager_.nextJoin();
    // If the network side is already joined, it reports the connection again under the new number,
    // so this call still gets its answer.
    if (manager_.network) manager_.network->join(nsp_, joinEpoch_);
    // Also after a failed attempt with reconnection off: opening an open manager only wakes it.
    manager_.open();
}

void SioSocket::disconnect() {
    if (manager_.destroyed) return;
    joinEpoch_ = manager_.nextJoin();  // drops what is still on its way for the old join
    // Announced here because leave() produces no report. A socket that was not connected fires
    // nothing.
    if (connected_) manager_.postLocalDisconnect(*this, "io client disconnect");
    if (manager_.network) manager_.network->leave(nsp_);
}

// ---- SioManager ----

SioManager::SioManager(std::string url, SioOptions options)
    : state_(std::make_shared<sio_detail::ManagerState>(std::move(url), std::move(options))) {
    state_->start();
}

SioManager::~SioManager() {
    // Explicit because a delivery in progress may hold the state beyond this point, so releasing
    // the pointer alone would not stop it.
    state_->shutdown();
}

SioSocket& SioManager::socket(std::string_view nsp) { return state_->socket(nsp); }

void SioManager::open() { state_->open(); }

void SioManager::close() { state_->close(); }

// Tells whether the manager was opened and not closed since, not whether a connection exists. With
// a bad address it stays false, as open() returns before setting the flag.
bool SioManager::isOpen() const { return state_->opened; }

const std::string& SioManager::url() const { return state_->url; }

}  // namespace engine
