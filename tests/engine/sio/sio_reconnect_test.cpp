// Faults against the real Socket.IO server: lost transports, a server that goes away or stops
// pinging, a server that leaves the namespace, and reconnection around them.

#include <gtest/gtest.h>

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

// Pairs a local server peer with one or more client managers in each test and compares both sides'
// view of a fault. Recorders are attached before the manager opens, so the first connect or error
// is already on record. Peer commands then cause the fault, and pumpUntil runs the callbacks
// queued for the main thread until the expected outcome shows. The Recorder's lines give the
// client's story in order, while the peer's counters give the server's. Locals are declared peer,
// manager, Recorder, so they are destroyed in reverse and the server outlives its clients.
class SioReconnectTest : public ::testing::Test {
protected:
    // The queue is one per process, so callbacks left by an earlier test are cleared before this
    // one starts counting its own.
    void SetUp() override { engine::MainThreadQueue::instance().drain(); }
};

// Two namespaces ride on one transport here, so a single kill has to bring both back, each with
// its own join.
TEST_F(SioReconnectTest, KilledTransportReconnectsRejoinsAndSendsWhatWasBuffered) {
    testsupport::SioPeer peer;
    engine::SioManager manager(peer.url(), siotest::options());
    auto& table = manager.socket(kTable);
    auto& other = manager.socket("/other");
    Recorder rec(table);
    Recorder recOther(other);
    manager.open();
    ASSERT_TRUE(pumpUntil([&] { return rec.connects() == 1 && recOther.connects() == 1; }));
    // Kept to show at the end that the rejoin got a new session rather than resuming the old one.
    const std::string firstSid = table.id();

    // The count is 1 although two namespaces are joined: the peer kills connections, not
    // namespaces.
    EXPECT_EQ(peer.command({{"cmd", "kill"}})["killed"], 1);
    ASSERT_TRUE(pumpUntil([&] { return rec.count("disconnect transport close") == 1; }));
    EXPECT_FALSE(table.connected());
    // Emits while the connection is down wait for the next join.
    EXPECT_TRUE(table.emit("while_down", {"1"}));
    // A second buffered emit makes the order visible: "1" must reach the server before "2".
    EXPECT_TRUE(table.emit("while_down", {"2"}));

    ASSERT_TRUE(pumpUntil([&] { return rec.connects() == 2 && recOther.connects() == 2; }));
    EXPECT_NE(table.id(), firstSid);
    // Comparing the whole list also rules out a connect_error or a second disconnect between the
    // two connects.
    EXPECT_EQ(rec.lines, (std::vector<std::string>{"connect", "disconnect transport close", "connect"}));
    const auto got = peer.waitReceived(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0]["args"][0], "1");
    EXPECT_EQ(got[1]["args"][0], "2");
    const auto clients = peer.clients();
    // Both namespaces are back on a single connection, so the killed one is no longer counted and
    // neither namespace opened its own.
    EXPECT_EQ(clients["engine"], 1);
    EXPECT_EQ(clients["namespaces"][kTable], 1);
    EXPECT_EQ(clients["namespaces"]["/other"], 1);
    // The Recorder registered its handlers before the kill, so this event shows that they survive
    // a reconnect without being registered again.
    peer.emit(kTable, "after", nlohmann::json::array({"x"}));
    ASSERT_TRUE(pumpUntil([&] { return rec.count("event after x") == 1; }));
    EXPECT_FALSE(rec.offMainThread);
}

// The client is left alone during the outage; finding the server again depends on its own retries.
TEST_F(SioReconnectTest, ServerStoppedAndRestartedOnTheSamePort) {
    testsupport::SioPeer peer;
    engine::SioManager manager(peer.url(), siotest::options());
    auto& socket = manager.socket(kTable);
    Recorder rec(socket);
    manager.open();
    ASSERT_TRUE(pumpUntil([&] { return rec.connects() == 1; }));

    peer.command({{"cmd", "stop"}});
    ASSERT_TRUE(pumpUntil([&] { return rec.count("disconnect transport close") == 1; }));
    // Attempts while it is down fail, each with a clear reason.
    ASSERT_TRUE(pumpUntil([&] { return rec.errors.size() >= 2; }));
    // The message must name the address that was tried, so a log reader can tell which server is
    // down.
    EXPECT_NE(rec.errors[0].find("cannot connect to 127.0.0.1:" + std::to_string(peer.port())), std::string::npos)
        << rec.errors[0];
    // Nothing listens on the port while the peer is stopped, so the system refuses the connection
    // at once instead of letting it time out.
    EXPECT_NE(rec.errors[0].find("refused"), std::string::npos) << rec.errors[0];

    // The manager's address is fixed at construction, so a restart on another port would not be
    // found by its retries.
    EXPECT_EQ(peer.command({{"cmd", "start"}})["port"], peer.port());
    // The wait is longer than the default because the delay between attempts grows with each
    // failure during the outage.
    ASSERT_TRUE(pumpUntil([&] { return rec.connects() == 2; }, 15s));
    EXPECT_TRUE(socket.connected());
    peer.emit(kTable, "back", nlohmann::json::array());
    ASSERT_TRUE(pumpUntil([&] { return rec.count("event back") == 1; }));
}

// The client allows ping interval plus ping timeout without a frame, here 300 + 200 = 500 ms, and
// then gives the connection up.
TEST_F(SioReconnectTest, SilentServerIsDetectedWithinPingIntervalPlusTimeout) {
    testsupport::SioPeerOptions fast;
    fast.pingIntervalMs = 300;
    fast.pingTimeoutMs = 200;
    testsupport::SioPeer peer(fast);
    engine::LogCapture capture;
    engine::SioManager manager(peer.url(), siotest::options());
    auto& socket = manager.socket(kTable);
    Recorder rec(socket);
    manager.open();
    ASSERT_TRUE(pumpUntil([&] { return rec.connects() == 1; }));
    // The wait is longer than the 500 ms limit, so the connection can outlast it only if a ping
    // has restarted the count.
    pumpFor(700ms);  // a few heartbeats answered: no false alarm
    EXPECT_EQ(rec.lines.size(), 1u);

    // The server keeps the connection but sends no more pings.
    const auto silenced = std::chrono::steady_clock::now();
    // The clock was read before this command, so the command's own round trip counts as detection
    // time and can only lengthen the result.
    EXPECT_EQ(peer.command({{"cmd", "silence"}})["silenced"], 1);
    ASSERT_TRUE(pumpUntil([&] { return rec.count("disconnect ping timeout") == 1; }, 5s));
    // Taken after the callback ran on the main thread, so queueing is included. The bound below
    // works out to 300 + 200 + 1000 = 1500 ms.
    const auto detected = std::chrono::steady_clock::now() - silenced;
    // The last ping came at most one interval before the silence; the slack is for loaded CI machines
    // (without the heartbeat check this would take until the next transport error, if ever).
    EXPECT_LT(detected, std::chrono::milliseconds(fast.pingIntervalMs + fast.pingTimeoutMs) + 1000ms);
    // The figure in the log line is the sum of the two values the server announced, not a constant
    // of the client.
    EXPECT_TRUE(capture.contains("nothing from the server (not even a ping) within 500 ms"));

    ASSERT_TRUE(pumpUntil([&] { return rec.connects() == 2; }));
    // The server may notice the dropped connection later than the client makes its new one, so the
    // count is waited for instead of read once.
    EXPECT_TRUE(peer.waitEngineClients(1)) << "the dead connection was dropped, the new one is the only one";
}

// Any frame has to restart the silence limit, not just a ping.
TEST_F(SioReconnectTest, TrafficWithoutPingsStillProvesTheConnectionAlive) {
    // A server busy with a long burst queues its ping behind it: events arriving while the ping is
    // late must not be taken for a dead connection. Only silence is.
    testsupport::SioPeerOptions fast;
    // With 300 + 200 ms the limit is 500 ms: far above the 60 ms gap between events, but less than
    // half of the 1200 ms burst.
    fast.pingIntervalMs = 300;
    fast.pingTimeoutMs = 200;
    testsupport::SioPeer peer(fast);
    engine::SioManager manager(peer.url(), siotest::options());
    auto& socket = manager.socket(kTable);
    Recorder rec(socket);
    manager.open();
    ASSERT_TRUE(pumpUntil([&] { return rec.connects() == 1; }));
    // Pings stop before the burst begins, so from here on nothing but the events can keep the
    // connection up.
    peer.command({{"cmd", "silence"}});
    // Twenty events 60 ms apart: 1.2 s of traffic, no ping at all.
    peer.emitMany(kTable, "tick", 20, 1, false, 60);
    // A disconnect ends the wait as well, so a false alarm shows up in the two counts below
    // instead of as a bare timeout.
    ASSERT_TRUE(pumpUntil([&] { return rec.startingWith("event tick") == 20 || rec.startingWith("disconnect") > 0; }));
    EXPECT_EQ(rec.startingWith("event tick"), 20u);
    EXPECT_EQ(rec.startingWith("disconnect"), 0u);
    // Then silence: now it is dead.
    ASSERT_TRUE(pumpUntil([&] { return rec.count("disconnect ping timeout") == 1; }, 5s));
    ASSERT_TRUE(pumpUntil([&] { return rec.connects() == 2; }));
}

// A lost transport is repaired by the client, but a server that ends one namespace has made a
// decision, and the client leaves it at that until the caller asks again.
TEST_F(SioReconnectTest, ServerSideNamespaceDisconnectIsNotRejoinedByItself) {
    testsupport::SioPeer peer;
    engine::SioManager manager(peer.url(), siotest::options());
    auto& table = manager.socket(kTable);
    auto& other = manager.socket("/other");
    Recorder rec(table);
    Recorder recOther(other);
    manager.open();
    ASSERT_TRUE(pumpUntil([&] { return table.connected() && other.connected(); }));

    EXPECT_EQ(peer.command({{"cmd", "disconnectNamespace"}, {"nsp", kTable}})["disconnected"], 1);
    ASSERT_TRUE(pumpUntil([&] { return rec.count("disconnect io server disconnect") == 1; }));
    EXPECT_FALSE(table.connected());
    EXPECT_TRUE(other.connected()) << "the connection and the other namespace stay";
    // Time for an unwanted rejoin to show itself before the counts are read.
    pumpFor(400ms);
    EXPECT_EQ(rec.connects(), 1u);
    EXPECT_EQ(peer.clients()["namespaces"][kTable], 0);

    // The emit is accepted although the namespace is not joined: it is held for the next join,
    // whoever asks for it.
    EXPECT_TRUE(table.emit("queued_after_kick"));
    table.connect();
    ASSERT_TRUE(pumpUntil([&] { return rec.connects() == 2; }));
    const auto got = peer.waitReceived(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]["event"], "queued_after_kick");
    // Still one connect here, so the rejoin used the existing connection. A new one would have
    // joined /other a second time.
    EXPECT_EQ(recOther.connects(), 1u);
}

// The failure falls in the TLS handshake, before any Socket.IO packet, which is why the server's
// own connection count stays at zero.
TEST_F(SioReconnectTest, WrongCertificateIsRefusedWithAClearError) {
    testsupport::SioPeerOptions rogue;
    rogue.rogueCertificate = true;
    testsupport::SioPeer peer(rogue);

    auto opts = siotest::options();
    // With retries off the error count stops at one, so the exact comparison below cannot race
    // with a second attempt.
    opts.reconnection = false;
    engine::SioManager manager(peer.url(), opts);
    auto& socket = manager.socket(kTable);
    Recorder rec(socket);
    manager.open();
    ASSERT_TRUE(pumpUntil([&] { return rec.errors.size() == 1; }));
    EXPECT_NE(rec.errors[0].find("TLS handshake with 127.0.0.1:" + std::to_string(peer.port()) +
                                 " failed: certificate verify failed"),
              std::string::npos)
        << rec.errors[0];
    pumpFor(300ms);
    EXPECT_EQ(rec.lines, std::vector<std::string>{"connect_error"}) << "no reconnection when it is off";
    EXPECT_EQ(peer.clients()["connections"], 0);

    // With reconnection on it keeps failing the same way and never connects.
    engine::SioManager retrying(peer.url(), siotest::options());
    // A separate manager with its own Recorder, so the errors of the first one are not mixed in.
    Recorder recRetry(retrying.socket(kTable));
    retrying.open();
    // Three failures show that the check is repeated on each attempt and that a refusal does not
    // end the retries.
    ASSERT_TRUE(pumpUntil([&] { return recRetry.errors.size() >= 3; }));
    EXPECT_EQ(recRetry.connects(), 0u);
}

TEST_F(SioReconnectTest, TrustAndNameAreBothChecked) {
    testsupport::SioPeer peer;
    struct Case {
        std::string what;
        std::string url;
        std::string caFile;  // empty: the system store, which does not know the test CA
        std::string error;
    };
    const std::string port = std::to_string(peer.port());
    // The first and last cases fail while verifying the server's certificate; the two in the
    // middle fail on the CA file itself and must say so, instead of blaming the server.
    const std::vector<Case> cases{
        {"system store", peer.url(), "", "certificate verify failed"},
        {"unknown CA file", peer.url(), testsupport::testCaFile() + ".missing", "cannot read the CA file"},
        {"CA file without certificates", peer.url(), std::string(QUILLNET_SOURCE_DIR) + "/testing/sio-peer/peer.js",
         "holds no usable certificate"},
        {"other CA", peer.url(), std::string(QUILLNET_SOURCE_DIR) + "/testing/certs/rogue-ca.pem", "certificate verify failed"},
    };
    // Options are handed over at construction, so each case needs a manager of its own.
    for (const auto& c : cases) {
        auto opts = siotest::options();
        opts.reconnection = false;
        opts.caFile = c.caFile;
        engine::SioManager manager(c.url, opts);
        Recorder rec(manager.socket(kTable));
        manager.open();
        ASSERT_TRUE(pumpUntil([&] { return rec.errors.size() == 1; })) << c.what;
        EXPECT_NE(rec.errors[0].find(c.error), std::string::npos) << c.what << ": " << rec.errors[0];
        EXPECT_EQ(rec.connects(), 0u) << c.what;
    }
    // A trusted certificate for another name: 127.0.0.2 is loopback but not in the certificate.
    testsupport::SioPeerOptions elsewhere;
    elsewhere.host = "127.0.0.2";
    testsupport::SioPeer misnamed(elsewhere);
    {
        // The CA file is left as the shared options set it, so the name is the one thing wrong
        // here.
        auto opts = siotest::options();
        opts.reconnection = false;
        engine::SioManager manager(misnamed.url(), opts);
        Recorder rec(manager.socket(kTable));
        manager.open();
        ASSERT_TRUE(pumpUntil([&] { return rec.errors.size() == 1; }));
        EXPECT_NE(rec.errors[0].find("certificate verify failed: the certificate does not name 127.0.0.2"),
                  std::string::npos)
            << rec.errors[0];
        EXPECT_EQ(misnamed.clients()["connections"], 0);
    }
    // The certificate names localhost too: the name check (and SNI) pass for it.
    engine::SioManager byName("https://localhost:" + port, siotest::options());
    Recorder rec(byName.socket(kTable));
    byName.open();
    // An error ends the wait too, so a failure is reported with its message by the next check.
    ASSERT_TRUE(pumpUntil([&] { return rec.connects() == 1 || !rec.errors.empty(); }));
    EXPECT_EQ(rec.connects(), 1u) << (rec.errors.empty() ? "" : rec.errors[0]);
}

TEST_F(SioReconnectTest, TheServerNameIsSentForNamesOnly) {
    // A server that hosts several names picks its certificate by the name the client asks for;
    // an address literal is never sent as a name.
    testsupport::SioPeer peer;
    // Both hosts lead to the same peer, and the order matters: the server's list is compared in
    // the order of these connections.
    for (const std::string host : {"localhost", "127.0.0.1"}) {
        engine::SioManager manager("https://" + host + ":" + std::to_string(peer.port()), siotest::options());
        Recorder rec(manager.socket(kTable));
        manager.open();
        ASSERT_TRUE(pumpUntil([&] { return rec.connects() == 1; })) << host;
    }
    // The entry is false for a connection whose handshake carried no server name, which is what
    // the address literal must produce.
    EXPECT_EQ(peer.command({{"cmd", "tls"}})["servernames"], nlohmann::json::parse(R"(["localhost", false])"));
}

// Host, port and certificate are right and only the request path is wrong, so the failure comes
// after the handshake.
TEST_F(SioReconnectTest, AWrongServerPathIsAClearConnectError) {
    testsupport::SioPeer peer;
    auto opts = siotest::options();
    opts.reconnection = false;
    opts.path = "/not-socket-io/";
    engine::SioManager manager(peer.url(), opts);
    Recorder rec(manager.socket(kTable));
    manager.open();
    ASSERT_TRUE(pumpUntil([&] { return rec.errors.size() == 1; }));
    // Just the address is checked, leaving the rest of the wording free to change.
    EXPECT_NE(rec.errors[0].find("127.0.0.1:" + std::to_string(peer.port())), std::string::npos) << rec.errors[0];
    EXPECT_EQ(rec.connects(), 0u);
}

// Two managers in one process must not share a connection, a session or their shutdown.
TEST_F(SioReconnectTest, TwoManagersToOneServerAtOnce) {
    testsupport::SioPeer peer;
    engine::SioManager first(peer.url(), siotest::options());
    engine::SioManager second(peer.url(), siotest::options());
    auto& a = first.socket(kTable);
    auto& b = second.socket(kTable);
    Recorder recA(a);
    Recorder recB(b);
    first.open();
    second.open();
    ASSERT_TRUE(pumpUntil([&] { return a.connected() && b.connected(); }));
    EXPECT_NE(a.id(), b.id());
    EXPECT_EQ(peer.clients()["engine"], 2);

    // The peer emits to the whole namespace, so one call has to reach both clients.
    peer.emit(kTable, "both", nlohmann::json::array({"1"}));
    ASSERT_TRUE(pumpUntil([&] { return recA.count("event both 1") == 1 && recB.count("event both 1") == 1; }));
    EXPECT_TRUE(a.emit("from", {"a"}));
    EXPECT_TRUE(b.emit("from", {"b"}));
    // Order between two separate connections is not fixed, so the number of packets is checked and
    // not which came first.
    const auto got = peer.waitReceived(2);
    ASSERT_EQ(got.size(), 2u);

    first.close();
    ASSERT_TRUE(pumpUntil([&] { return recA.count("disconnect io client disconnect") == 1; }));
    EXPECT_TRUE(peer.waitEngineClients(1));
    peer.emit(kTable, "only_b", nlohmann::json::array());
    ASSERT_TRUE(pumpUntil([&] { return recB.count("event only_b") == 1; }));
    // The second client already has the event; the extra time is for a stray copy to reach the
    // closed one.
    pumpFor(100ms);
    EXPECT_EQ(recA.count("event only_b"), 0u);
    EXPECT_EQ(recB.startingWith("disconnect"), 0u);
}

// Closing has to cancel a retry that is already scheduled, not just a live connection.
TEST_F(SioReconnectTest, CloseDuringReconnectStopsForGood) {
    testsupport::SioPeer peer;
    engine::SioManager manager(peer.url(), siotest::options());
    auto& socket = manager.socket(kTable);
    Recorder rec(socket);
    manager.open();
    ASSERT_TRUE(pumpUntil([&] { return rec.connects() == 1; }));
    peer.command({{"cmd", "stop"}});
    // One failed attempt puts the manager inside its retry cycle, which is the state that close
    // must end.
    ASSERT_TRUE(pumpUntil([&] { return rec.errors.size() >= 1; }));

    manager.close();
    EXPECT_FALSE(manager.isOpen());
    // Callbacks queued before the close may still run, so they are let through before the baseline
    // is taken.
    pumpFor(100ms);
    const auto seen = rec.lines.size();
    peer.command({{"cmd", "start"}});
    // The server is back by now, so a surviving retry would succeed and add a line.
    pumpFor(800ms);
    EXPECT_EQ(rec.lines.size(), seen) << "nothing after close: no attempt, no error, no connect";
    EXPECT_EQ(peer.clients()["connections"], 1) << "only the first connection ever reached the server";

    // Opening again is the caller's choice, and works.
    manager.open();
    // The count goes on from the first connect, as the socket and its Recorder are the same ones.
    ASSERT_TRUE(pumpUntil([&] { return rec.connects() == 2; }));
}

// The server is stopped before the manager exists, so the very first attempt fails and there is no
// earlier session to restore.
TEST_F(SioReconnectTest, WithoutReconnectionTheCallerRetriesThroughConnect) {
    testsupport::SioPeer peer;
    peer.command({{"cmd", "stop"}});
    auto opts = siotest::options();
    opts.reconnection = false;
    engine::SioManager manager(peer.url(), opts);
    auto& socket = manager.socket(kTable);
    Recorder rec(socket);
    manager.open();
    ASSERT_TRUE(pumpUntil([&] { return rec.errors.size() == 1; }));
    pumpFor(300ms);
    EXPECT_EQ(rec.errors.size(), 1u);
    peer.command({{"cmd", "start"}});
    // The manager is still open but has no connection, so connect() on the socket has to start a
    // new attempt and then join.
    socket.connect();
    ASSERT_TRUE(pumpUntil([&] { return rec.connects() == 1; }));
    EXPECT_EQ(rec.lines, (std::vector<std::string>{"connect_error", "connect"}));
}

// The connection is healthy when the caller closes it, so there is no fault that could excuse a
// retry.
TEST_F(SioReconnectTest, CallerCloseNeverReconnects) {
    testsupport::SioPeer peer;
    engine::SioManager manager(peer.url(), siotest::options());
    auto& socket = manager.socket(kTable);
    Recorder rec(socket);
    manager.open();
    ASSERT_TRUE(pumpUntil([&] { return rec.connects() == 1; }));
    manager.close();
    // The state changes within close() itself; the disconnect callback follows later, when the
    // queue is pumped.
    EXPECT_FALSE(socket.connected());
    ASSERT_TRUE(pumpUntil([&] { return rec.count("disconnect io client disconnect") == 1; }));
    EXPECT_TRUE(peer.waitEngineClients(0));
    pumpFor(500ms);
    EXPECT_EQ(rec.lines, (std::vector<std::string>{"connect", "disconnect io client disconnect"}));
    EXPECT_EQ(peer.clients()["connections"], 1);
    // The reason is the server's own record. A bare transport loss would be listed under another
    // reason, so this one shows that the leave packet arrived before the connection went.
    const auto disconnects = peer.clients()["disconnects"];
    ASSERT_EQ(disconnects.size(), 1u);
    EXPECT_EQ(disconnects[0]["reason"], "client namespace disconnect") << "the server was told, not left guessing";
}

}  // namespace
