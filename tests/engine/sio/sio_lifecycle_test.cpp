// Managers that come and go: many cycles, destruction while connecting, reconnecting, or with
// events still queued for the main thread. ASan runs these for leaks.

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/sio/socket_io.h"
#include "tests/engine/sio/recorder.h"
#include "tests/support/sio_peer.h"

namespace {

using namespace std::chrono_literals;
using siotest::Recorder;
using testsupport::pumpFor;
using testsupport::pumpUntil;

using siotest::kTable;

int threadCount() {
    // A sanitizer runtime may start a helper thread of its own at the first thread made: make
    // one first, so that the count only moves for threads of ours.
    static const bool warmed = [] {
        std::thread([] {}).join();
        return true;
    }();
    (void)warmed;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
    return -1;
}

// A joined thread can still be counted for a moment: the kernel drops it from the process's count a
// little after it has woken the joiner. Waits (bounded) until the count is down to `n`.
int threadCountSettledTo(int n) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    int count = threadCount();
    while (count > n && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
        count = threadCount();
    }
    return count;
}

// Accepts TCP connections into its backlog and never says a word: a TLS handshake there hangs.
class MuteListener {
public:
    MuteListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 16) != 0)
            throw std::runtime_error("cannot listen");
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    ~MuteListener() { ::close(fd_); }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(port_); }

private:
    int fd_ = -1;
    int port_ = 0;
};

class SioLifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { engine::MainThreadQueue::instance().drain(); }
};

TEST_F(SioLifecycleTest, HundredConnectCloseCyclesLeaveNothingBehind) {
    testsupport::SioPeer peer;
    const int threadsBefore = threadCount();
    for (int i = 0; i < 100; ++i) {
        engine::SioManager manager(peer.url(), siotest::options());
        auto& socket = manager.socket(kTable);
        Recorder rec(socket);
        manager.open();
        ASSERT_TRUE(pumpUntil([&] { return rec.connects() == 1; })) << "cycle " << i;
        EXPECT_TRUE(socket.emit("cycle", {std::to_string(i)}));
        if (i % 2 == 0) manager.close();  // the other half is closed by the destructor
    }
    engine::MainThreadQueue::instance().drain();
    // At most as many: the count taken before may still have held a thread that was ending.
    EXPECT_LE(threadCountSettledTo(threadsBefore), threadsBefore) << "every network thread was joined";
    EXPECT_TRUE(peer.waitEngineClients(0));
    const auto got = peer.waitReceived(100);
    ASSERT_EQ(got.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(got[i]["args"][0], std::to_string(i));
    EXPECT_EQ(peer.clients()["connections"], 100);
}

TEST_F(SioLifecycleTest, DestroyedWhileConnectingReturnsPromptlyAndCallsNothing) {
    MuteListener mute;
    const int threadsBefore = threadCount();
    bool called = false;
    // The tokens outlive the manager on purpose: they must be inert afterwards.
    engine::SioSubscription a, b, c;
    {
        auto manager = std::make_unique<engine::SioManager>(mute.url(), siotest::options());
        auto& socket = manager->socket(kTable);
        a = socket.onConnect([&](const std::string&) { called = true; });
        b = socket.onConnectError([&](const std::string&) { called = true; });
        c = socket.onDisconnect([&](const std::string&) { called = true; });
        manager->open();
        socket.emit("never_sent");
        pumpFor(200ms);  // TCP is up, the TLS handshake is waiting for an answer that never comes
        const auto start = std::chrono::steady_clock::now();
        manager.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    }
    EXPECT_FALSE(a.active());
    a.reset();
    engine::MainThreadQueue::instance().drain();
    EXPECT_FALSE(called);
    EXPECT_LE(threadCountSettledTo(threadsBefore), threadsBefore);
}

TEST_F(SioLifecycleTest, AnAttemptThatHangsTimesOut) {
    MuteListener mute;
    auto opts = siotest::options();
    opts.timeout = 300ms;
    opts.reconnection = false;
    engine::SioManager manager(mute.url(), opts);
    Recorder rec(manager.socket(kTable));
    manager.open();
    ASSERT_TRUE(pumpUntil([&] { return rec.errors.size() == 1; }, 5s));
    EXPECT_EQ(rec.errors[0], "connection timed out after 300 ms");
}

TEST_F(SioLifecycleTest, DestroyedWhileReconnectingCallsNothingAfterwards) {
    testsupport::SioPeer peer;
    const int threadsBefore = threadCount();
    int afterDestruction = 0;
    bool destroyed = false;
    {
        auto manager = std::make_unique<engine::SioManager>(peer.url(), siotest::options());
        auto& socket = manager->socket(kTable);
        Recorder rec(socket);
        auto watch = socket.onConnectError([&](const std::string&) {
            if (destroyed) ++afterDestruction;
        });
        manager->open();
        ASSERT_TRUE(pumpUntil([&] { return rec.connects() == 1; }));
        peer.command({{"cmd", "stop"}});
        ASSERT_TRUE(pumpUntil([&] { return rec.errors.size() >= 2; }));
        const auto start = std::chrono::steady_clock::now();
        manager.reset();
        destroyed = true;
        EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
        pumpFor(300ms);
        EXPECT_EQ(afterDestruction, 0);
        EXPECT_EQ(rec.subs.front().active(), false) << "a token outliving its socket is inert";
    }
    peer.command({{"cmd", "start"}});
    pumpFor(300ms);
    EXPECT_EQ(peer.clients()["connections"], 1);
    EXPECT_LE(threadCountSettledTo(threadsBefore), threadsBefore);
}

TEST_F(SioLifecycleTest, EventsQueuedForADestroyedManagerAreDropped) {
    testsupport::SioPeer peer;
    int events = 0;
    auto manager = std::make_unique<engine::SioManager>(peer.url(), siotest::options());
    auto& socket = manager->socket(kTable);
    auto sub = socket.on("tick", [&](const engine::SioArgs&) { ++events; });
    auto disc = socket.onDisconnect([&](const std::string&) { ++events; });
    manager->open();
    ASSERT_TRUE(pumpUntil([&] { return socket.connected(); }));
    peer.emitMany(kTable, "tick", 50);
    auto& queue = engine::MainThreadQueue::instance();
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (queue.pending() < 50 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    ASSERT_GE(queue.pending(), 50u);
    manager.reset();
    queue.drain();
    EXPECT_EQ(events, 0);
}

TEST_F(SioLifecycleTest, AManagerDestroyedByItsOwnHandler) {
    testsupport::SioPeer peer;
    auto manager = std::make_unique<engine::SioManager>(peer.url(), siotest::options());
    auto& socket = manager->socket(kTable);
    int later = 0;
    auto leave = socket.on("leave-table", [&](const engine::SioArgs&) { manager.reset(); });
    auto after = socket.on("leave-table", [&](const engine::SioArgs&) { ++later; });
    auto next = socket.on("tick", [&](const engine::SioArgs&) { ++later; });
    manager->open();
    ASSERT_TRUE(pumpUntil([&] { return socket.connected(); }));
    peer.emit(kTable, "leave-table", nlohmann::json::array({"{}"}));
    peer.emit(kTable, "tick", nlohmann::json::array({1}));
    ASSERT_TRUE(pumpUntil([&] { return manager == nullptr; }));
    pumpFor(200ms);
    EXPECT_EQ(later, 0);
    EXPECT_TRUE(peer.waitEngineClients(0));
}

}  // namespace
