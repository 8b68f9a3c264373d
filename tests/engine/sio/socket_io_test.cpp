// The client against the real Socket.IO server (the Node test peer): joins, events, emits.

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/object.h"
#include "engine/sio/socket_io.h"
#include "tests/engine/sio/recorder.h"
#include "tests/support/secrets.h"
#include "tests/support/sio_peer.h"

namespace {

using namespace std::chrono_literals;
using siotest::Recorder;
using testsupport::pumpFor;
using testsupport::pumpUntil;

using siotest::kTable;

// Checks both directions of the traffic between a client socket and a peer that gtest builds anew
// for each test. Events go from the peer through the client's main-thread queue and reach handlers
// when the test pumps; emits go the other way and are read back from the peer's record. Many tests
// send a marker last: one connection keeps its order, so the marker's arrival proves that whatever
// came before it was handled. The peer is a fixture member and so outlives the managers made in
// the test bodies. Tests that need other server limits start a second peer of their own.
class SioTest : public ::testing::Test {
protected:
    // Clears callbacks that an earlier test left in the process-wide queue, so they cannot run
    // during this test's pumps.
    void SetUp() override { engine::MainThreadQueue::instance().drain(); }
    testsupport::SioPeer peer;
};

// Asking for a socket opens no connection; the join starts with open(), and its result arrives as
// a queued callback.
TEST_F(SioTest, JoinsTheNamespaceAndReportsItsSidOnTheMainThread) {
    engine::SioManager manager(peer.url(), siotest::options());
    auto& socket = manager.socket(kTable);
    Recorder rec(socket);
    EXPECT_FALSE(socket.connected());
    manager.open();
    ASSERT_TRUE(pumpUntil([&] { return rec.connects() == 1; }));
    EXPECT_TRUE(socket.connected());
    ASSERT_EQ(rec.sids.size(), 1u);
    EXPECT_FALSE(rec.sids[0].empty());
    // The sid handed to the callback and the one the socket keeps must agree, since callers may
    // use either.
    EXPECT_EQ(socket.id(), rec.sids[0]);
    EXPECT_FALSE(rec.offMainThread);
    EXPECT_TRUE(manager.isOpen());
    const auto clients = peer.clients();
    EXPECT_EQ(clients["engine"], 1);
    EXPECT_EQ(clients["namespaces"][kTable], 1);
    EXPECT_EQ(clients["namespaces"]["/"], 0) << "only the namespaces asked for are joined";
    // The name is given without its leading slash, and still has to lead to the same object
    // instead of a second join.
    EXPECT_EQ(&manager.socket("ander_bahar"), &socket) << "one socket per namespace";
}

// Handlers receive text whatever the JSON type was: strings come without their quotes, other
// values as compact JSON. The number 42 and the string "42" therefore look the same to a handler.
TEST_F(SioTest, IncomingArgumentsArriveAsText) {
    engine::SioManager manager(peer.url(), siotest::options());
    auto& socket = manager.socket(kTable);
    Recorder rec(socket);
    std::vector<engine::SioArgs> statuses;
    // This handler sees one event name, while the Recorder sees them all. Both must get the same
    // event.
    auto sub = socket.on("ander_bahar_status", [&](const engine::SioArgs& args) { statuses.push_back(args); });
    manager.open();
    ASSERT_TRUE(pumpUntil([&] { return socket.connected(); }));

    peer.emit(kTable, "ander_bahar_status",
              nlohmann::json::array({"{\"game_data\":[{\"id\":\"7\"}]}", 42, -1.5, 1e21, "quote \" slash \\ line\n tab\t ünï 🂡",
                                     nlohmann::json{{"a", nlohmann::json::array({1, "x", nullptr})}},
                                     nlohmann::json::array({1, 2}), true, false, nullptr, ""}));
    peer.emit(kTable, "ander_bahar_timer", nlohmann::json::array({"15"}));
    peer.emit(kTable, "no_args", nlohmann::json::array());
    ASSERT_TRUE(pumpUntil([&] { return rec.events.size() == 3; }));

    // One packet gives one handler call with all eleven arguments, not one call per argument.
    ASSERT_EQ(statuses.size(), 1u);
    const engine::SioArgs expected{"{\"game_data\":[{\"id\":\"7\"}]}",
                                   "42",
                                   "-1.5",
                                   "1e+21",
                                   "quote \" slash \\ line\n tab\t ünï 🂡",
                                   "{\"a\":[1,\"x\",null]}",
                                   "[1,2]",
                                   "true",
                                   "false",
                                   "null",
                                   ""};
    // The comparison covers count, order and text. An empty string stays an argument of its own,
    // and null becomes the word null.
    EXPECT_EQ(statuses[0], expected);
    EXPECT_EQ(rec.lines[2], "event ander_bahar_timer 15");
    EXPECT_EQ(rec.lines[3], "event no_args");
    EXPECT_TRUE(rec.events[2].empty());
}

// A plain string is sent as a JSON string, while SioArg::json puts its text into the packet as a
// value.
TEST_F(SioTest, EmitsTextsAndRawJsonValues) {
    engine::SioManager manager(peer.url(), siotest::options());
    auto& socket = manager.socket(kTable);
    manager.open();
    ASSERT_TRUE(pumpUntil([&] { return socket.connected(); }));
    EXPECT_TRUE(socket.emit("ander_bahar_timer", {"ander_bahar_timer"}));
    // The last argument looks like broken JSON but is marked as text, so it must be quoted and not
    // parsed. The blanks around the raw object carry no meaning and are gone once the server has
    // parsed it.
    EXPECT_TRUE(socket.emit("mixed", {"text \"q\" \\ \n ü", engine::SioArg::json("12.5"),
                                      engine::SioArg::json(" {\"k\": [true, null]} "), engine::SioArg::text("{not json}")}));
    EXPECT_TRUE(socket.emit("nothing"));
    const auto got = peer.waitReceived(3);
    ASSERT_EQ(got.size(), 3u);
    // Comparing the complete record also checks the namespace and that no additional field or
    // argument appeared.
    EXPECT_EQ(got[0], (nlohmann::json{{"nsp", kTable}, {"event", "ander_bahar_timer"}, {"args", {"ander_bahar_timer"}}}));
    EXPECT_EQ(got[1]["event"], "mixed");
    EXPECT_EQ(got[1]["args"], nlohmann::json::parse(R"(["text \"q\" \\ \n ü", 12.5, {"k":[true,null]}, "{not json}"])"));
    // An emit without arguments gives an empty list, not a null or an empty string.
    EXPECT_EQ(got[2]["args"], nlohmann::json::array());
}

// A refusal has to be visible to the caller as false and in the log with its cause, and must leave
// the connection usable.
TEST_F(SioTest, RefusesEmitsItCannotSendFaithfully) {
    engine::LogCapture capture;
    engine::SioManager manager(peer.url(), siotest::options());
    auto& socket = manager.socket(kTable);
    manager.open();
    ASSERT_TRUE(pumpUntil([&] { return socket.connected(); }));
    struct Case {
        std::string name;
        std::vector<engine::SioArg> args;
        std::string log;
    };
    // Arguments are numbered from 1, so in "two_values" the good first one is passed over and the
    // log points at 2. The byte C3 opens a two-byte UTF-8 sequence that 28 cannot continue, and FF
    // occurs nowhere in UTF-8. The reserved names are those of the socket's own notifications.
    const std::vector<Case> cases{
        {"bad_json", {engine::SioArg::json("{\"a\":")}, "argument 1 is not a JSON value"},
        {"two_values", {"ok", engine::SioArg::json("1 2")}, "argument 2 is not a JSON value"},
        {"bad_utf8", {std::string("\xC3\x28")}, "argument 1 is not UTF-8"},
        {std::string("\xFF"), {}, "the name is not UTF-8"},
        {"disconnect", {}, "the name is reserved"},
        {"connect", {}, "the name is reserved"},
    };
    for (const auto& c : cases) {
        // Lines of the case before are removed, so a count of 1 belongs to this case alone.
        capture.clear();
        EXPECT_FALSE(socket.emit(c.name, c.args)) << c.log;
        EXPECT_EQ(capture.count(c.log), 1u) << c.log;
    }
    EXPECT_TRUE(socket.emit("after"));
    const auto got = peer.waitReceived(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]["event"], "after");
    // One connection keeps the order: whatever the client sent reached the server before this marker.
    EXPECT_TRUE(socket.emit("marker"));
    // The two packets are "after" and "marker". With both in, a total of 2 means that none of the
    // six refused emits slipped through.
    ASSERT_EQ(peer.waitReceived(2).size(), 2u);
    EXPECT_EQ(peer.received().size(), 2u) << "nothing refused reached the server";
}

// Accepting an emit does not need a connection: before the join it is stored, and the join
// releases what was stored.
TEST_F(SioTest, EmitsBeforeConnectAreBufferedAndSentInOrder) {
    engine::SioManager manager(peer.url(), siotest::options());
    auto& socket = manager.socket(kTable);
    Recorder rec(socket);
    // The manager is not open yet, so these calls can do no more than fill the buffer.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(socket.emit("early", {std::to_string(i)}));
    // Emits made in the connect handler come after the buffered ones.
    auto onConnect = socket.onConnect([&](const std::string&) { socket.emit("ander_bahar_timer", {"ander_bahar_timer"}); });
    manager.open();
    ASSERT_TRUE(pumpUntil([&] { return rec.connects() == 1; }));
    // Five buffered emits plus the one from the connect handler make six. Were the handler run
    // before the buffer is flushed, its emit would come first and the check on index 5 would fail.
    const auto got = peer.waitReceived(6);
    ASSERT_EQ(got.size(), 6u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(got[i]["event"], "early");
        EXPECT_EQ(got[i]["args"][0], std::to_string(i));
    }
    EXPECT_EQ(got[5]["event"], "ander_bahar_timer");
}

// The numbers carried by the events serve as their own check for loss, repeats and order.
TEST_F(SioTest, HighRateEventsArriveCompleteAndInOrder) {
    // Heartbeats at their usual pace: a loaded machine may hold the server's burst loop for longer
    // than the short test heartbeat, which is its own test.
    testsupport::SioPeerOptions usual;
    // Together with the timeout below the client tolerates 25 + 20 = 45 s without a frame.
    usual.pingIntervalMs = 25000;
    usual.pingTimeoutMs = 20000;
    testsupport::SioPeer busy(usual);
    engine::SioManager manager(busy.url(), siotest::options());
    auto& socket = manager.socket(kTable);
    std::vector<long> seen;
    seen.reserve(20000);
    // A missing or non-numeric argument throws here; the number is then not stored and the final
    // size check fails.
    auto sub = socket.on("tick", [&](const engine::SioArgs& args) { seen.push_back(std::stol(args.at(0))); });
    manager.open();
    ASSERT_TRUE(pumpUntil([&] { return socket.connected(); }));
    busy.emitMany(kTable, "tick", 20000);
    // The wait accepts more than 20000, so that surplus events reach the exact comparison below
    // instead of hanging the test.
    ASSERT_TRUE(pumpUntil([&] { return seen.size() >= 20000; }, 60s)) << seen.size();
    // A marker sent after them arrives after anything more they could have brought.
    bool marked = false;
    auto end = socket.on("end", [&](const engine::SioArgs&) { marked = true; });
    busy.emit(kTable, "end", nlohmann::json::array());
    ASSERT_TRUE(pumpUntil([&] { return marked; }));
    ASSERT_EQ(seen.size(), 20000u);
    // Value and index must match from 0 to 19999, so one lost, repeated or swapped event stops the
    // loop at its position.
    for (long i = 0; i < 20000; ++i) ASSERT_EQ(seen[static_cast<std::size_t>(i)], i);
}

// Namespaces are separate for events and ids but share the transport, so the server sees a single
// engine client.
TEST_F(SioTest, SeveralNamespacesShareOneConnection) {
    engine::SioManager manager(peer.url(), siotest::options());
    auto& table = manager.socket(kTable);
    auto& other = manager.socket("/other");
    Recorder recTable(table);
    Recorder recOther(other);
    manager.open();
    ASSERT_TRUE(pumpUntil([&] { return table.connected() && other.connected(); }));
    // A sid belongs to the join of one namespace, not to the connection they share.
    EXPECT_NE(table.id(), other.id());
    EXPECT_EQ(peer.clients()["engine"], 1);
    peer.emit("/other", "only_other", nlohmann::json::array({"o"}));
    peer.emit(kTable, "only_table", nlohmann::json::array({"t"}));
    // Waiting for one event on each side and then looking at the last line shows that neither
    // socket received the other's event.
    ASSERT_TRUE(pumpUntil([&] { return recTable.events.size() == 1 && recOther.events.size() == 1; }));
    EXPECT_EQ(recTable.lines.back(), "event only_table t");
    EXPECT_EQ(recOther.lines.back(), "event only_other o");

    // A socket made after the connection is up joins at once.
    auto& root = manager.socket("/");
    Recorder recRoot(root);
    ASSERT_TRUE(pumpUntil([&] { return root.connected(); }));
    EXPECT_TRUE(other.emit("from_other"));
    EXPECT_TRUE(root.emit("from_root"));
    // Both emits travel on the same connection, so the order of the calls is also the order of
    // arrival, even across namespaces.
    const auto got = peer.waitReceived(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0]["nsp"], "/other");
    EXPECT_EQ(got[1]["nsp"], "/");
}

// A refusal concerns one namespace, so it is reported on that socket and must not trigger the
// retries meant for a lost connection.
TEST_F(SioTest, NamespaceRefusedByTheServerIsAConnectError) {
    engine::SioManager manager(peer.url(), siotest::options());
    auto& refused = manager.socket("/refused");
    auto& unknown = manager.socket("/nowhere");
    auto& table = manager.socket(kTable);
    Recorder recRefused(refused);
    Recorder recUnknown(unknown);
    manager.open();
    // The three answers may come in any order, so one condition waits for all of them.
    ASSERT_TRUE(pumpUntil([&] { return recRefused.errors.size() == 1 && recUnknown.errors.size() == 1 && table.connected(); }));
    // The text comes from the server's refusal packet and is passed on unchanged.
    EXPECT_EQ(recRefused.errors[0], "not allowed here");
    EXPECT_EQ(recUnknown.errors[0], "Invalid namespace");
    // Leaves time for a repeated join request, whose refusal would raise the error count to two.
    pumpFor(300ms);
    EXPECT_EQ(recRefused.errors.size(), 1u) << "a refused namespace is not asked again by itself";
    EXPECT_FALSE(refused.connected());
    EXPECT_TRUE(table.connected()) << "the other namespace is unaffected";
}

// A packet the client cannot use costs one log line and nothing else: no handler call, no
// disconnect, no second line.
TEST_F(SioTest, MalformedAndBinaryPacketsAreDroppedWithOneLogLine) {
    engine::SioManager manager(peer.url(), siotest::options());
    auto& socket = manager.socket(kTable);
    Recorder rec(socket);
    manager.open();
    ASSERT_TRUE(pumpUntil([&] { return socket.connected(); }));

    struct Case {
        std::string what;
        nlohmann::json cmd;
        std::string log;
    };
    // Raw texts begin with the Engine.IO type, where 4 is a message, followed by the Socket.IO
    // type: 0 connect, 2 event, 3 acknowledgement, 4 connect error. So "42/ander_bahar,[1,2]" is
    // an event whose first element should be its name but is a number.
    const std::vector<Case> cases{
        {"bad Engine.IO type", {{"cmd", "raw"}, {"text", "9hello"}}, "dropped a malformed packet (bad packet type"},
        {"bad Socket.IO type", {{"cmd", "raw"}, {"text", "4X/ander_bahar,[\"x\"]"}}, "dropped a malformed packet (bad packet type"},
        {"bad JSON", {{"cmd", "raw"}, {"text", "42/ander_bahar,[\"x\",\"SECRET-TOKEN-42\""}}, "event packet with bad JSON"},
        {"event without name", {{"cmd", "raw"}, {"text", "42/ander_bahar,[1,2]"}}, "event packet without a name"},
        {"reserved name", {{"cmd", "raw"}, {"text", "42/ander_bahar,[\"disconnect\",\"x\"]"}}, "event packet with a reserved name"},
        {"bad connect", {{"cmd", "raw"}, {"text", "40/ander_bahar,{\"nosid\":1}"}}, "connect packet without a sid"},
        {"unknown namespace", {{"cmd", "raw"}, {"text", "42/nowhere,[\"x\"]"}}, "namespace /nowhere, which is not joined"},
        {"binary event", {{"cmd", "emitBinary"}, {"nsp", kTable}, {"event", "bin"}}, "ignored a binary packet"},
        {"stray binary frame", {{"cmd", "rawBinary"}, {"bytes", {1, 2, 3}}}, "ignored a binary message"},
        {"unasked ack", {{"cmd", "raw"}, {"text", "43/ander_bahar,5[\"x\"]"}}, "dropped an acknowledgement"},
        {"refusal of a joined namespace", {{"cmd", "raw"}, {"text", "44/ander_bahar,{\"message\":\"late\"}"}},
         "dropped a connect error on /ander_bahar, which is joined"},
    };
    int marker = 0;
    for (const auto& c : cases) {
        // A new capture for each case keeps the line counts below from adding up over the loop.
        engine::LogCapture capture;
        peer.command(c.cmd);
        // Sent after the bad packet on the same connection, so once it arrives the bad one has
        // been dealt with. Its growing number keeps it apart from the markers of earlier cases.
        peer.emit(kTable, "marker", nlohmann::json::array({++marker}));
        ASSERT_TRUE(pumpUntil([&] { return rec.count("event marker " + std::to_string(marker)) == 1; })) << c.what;
        EXPECT_EQ(capture.count(c.log), 1u) << c.what;
        // The total matters besides the match: a second line about the same packet would be noise
        // that a faulty server could multiply.
        EXPECT_EQ(capture.lines().size(), 1u) << c.what;
        // The bad JSON case carries this text, so the log has to describe a broken packet without
        // quoting its content.
        testsupport::expectNoSecret(capture, "SECRET-TOKEN-42");
    }
    EXPECT_EQ(rec.startingWith("event marker"), cases.size());
    // Equal to the marker count above, so the events seen are the markers and nothing else.
    EXPECT_EQ(rec.startingWith("event"), cases.size()) << "no malformed packet reached a handler";
    EXPECT_EQ(rec.startingWith("disconnect"), 0u) << "the connection survived them all";
    EXPECT_EQ(rec.connects(), 1u);
}

// Whether a handler runs is decided when the event is dispatched on the main thread, not when the
// packet arrives.
TEST_F(SioTest, EventsOnlyReachHandlersStillRegistered) {
    engine::SioManager manager(peer.url(), siotest::options());
    auto& socket = manager.socket(kTable);
    int kept = 0;
    int dropped = 0;
    auto keep = socket.on("status", [&](const engine::SioArgs&) { ++kept; });
    auto drop = socket.on("status", [&](const engine::SioArgs&) { ++dropped; });
    manager.open();
    ASSERT_TRUE(pumpUntil([&] { return socket.connected(); }));

    // The event is queued for the main thread; the owner goes away before the frame drains it.
    peer.emit(kTable, "status", nlohmann::json::array({"1"}));
    auto& queue = engine::MainThreadQueue::instance();
    // The loop sleeps instead of pumping, because pumping would deliver the event before the
    // subscription is dropped.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (queue.pending() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    // Without an event already waiting in the queue, the rest would not test the case at all.
    ASSERT_GT(queue.pending(), 0u);
    EXPECT_TRUE(drop.active());
    drop.reset();
    EXPECT_FALSE(drop.active());
    // Delivers the waiting event by hand: the remaining handler gets it, the one dropped in the
    // meantime does not.
    queue.drain();
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(dropped, 0);

    // A handler that unregisters another one mid-event: the other is not called either.
    int second = 0;
    // Declared ahead of the first handler, which captures it by reference and resets it while the
    // event is being dispatched.
    engine::SioSubscription later;
    auto first = socket.on("x", [&](const engine::SioArgs&) { later.reset(); });
    later = socket.on("x", [&](const engine::SioArgs&) { ++second; });
    peer.emit(kTable, "x", nlohmann::json::array());
    peer.emit(kTable, "status", nlohmann::json::array({"2"}));
    // The "status" event was sent after "x", so when kept reaches 2 the dispatch of "x" is
    // complete and second can be judged.
    ASSERT_TRUE(pumpUntil([&] { return kept == 2; }));
    EXPECT_EQ(second, 0);
}

// An object can go away while its subscription token lives on, so the handler is tied to the
// object's lifetime through engine::bound.
TEST_F(SioTest, HandlersBoundToADestroyedSceneObjectAreNotCalled) {
    struct Table : engine::Object {
        int statuses = 0;
    };
    engine::SioManager manager(peer.url(), siotest::options());
    auto& socket = manager.socket(kTable);
    auto table = std::make_unique<Table>();
    int total = 0;
    // The raw pointer in the lambda is valid just as long as the table lives, so the binding has
    // to stop the call before the lambda is entered.
    auto sub = socket.on("status", engine::bound(table.get(), [t = table.get()](const engine::SioArgs&) { ++t->statuses; }));
    // Not bound to the object, so it counts both events and tells the test when a dispatch has
    // happened.
    auto count = socket.on("status", [&](const engine::SioArgs&) { ++total; });
    manager.open();
    ASSERT_TRUE(pumpUntil([&] { return socket.connected(); }));
    peer.emit(kTable, "status", nlohmann::json::array({"1"}));
    ASSERT_TRUE(pumpUntil([&] { return total == 1; }));
    EXPECT_EQ(table->statuses, 1);

    table.reset();  // the token stays; the owner's handle turns it inert
    peer.emit(kTable, "status", nlohmann::json::array({"2"}));
    // Reaching 2 shows that the second event was dispatched. Had the bound handler run for it, it
    // would have written to a destroyed table.
    ASSERT_TRUE(pumpUntil([&] { return total == 2; }));
}

// An exception from one handler must not escape into the main-thread pump or take the event away
// from the handlers after it.
TEST_F(SioTest, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
    engine::LogCapture capture;
    engine::SioManager manager(peer.url(), siotest::options());
    auto& socket = manager.socket(kTable);
    int after = 0;
    // Registered first, so the second handler is still to come when this one throws.
    auto bad = socket.on("boom", [](const engine::SioArgs&) { throw std::runtime_error("bad status"); });
    auto good = socket.on("boom", [&](const engine::SioArgs&) { ++after; });
    manager.open();
    ASSERT_TRUE(pumpUntil([&] { return socket.connected(); }));
    peer.emit(kTable, "boom", nlohmann::json::array());
    ASSERT_TRUE(pumpUntil([&] { return after == 1; }));
    EXPECT_TRUE(capture.contains("boom handler failed: bad status"));
}

// The server announces its payload limit when the session opens. An oversize packet is held back
// by the client, as the server would drop the connection over it.
TEST_F(SioTest, PacketsOverTheServerLimitAreNotSent) {
    testsupport::SioPeerOptions small;
    small.maxPayload = 1000;
    testsupport::SioPeer limited(small);
    engine::LogCapture capture;
    engine::SioManager manager(limited.url(), siotest::options());
    auto& socket = manager.socket(kTable);
    Recorder rec(socket);
    manager.open();
    ASSERT_TRUE(pumpUntil([&] { return socket.connected(); }));
    // The call returns true because the arguments are valid; the size refusal appears in the log
    // and not in the result. The text alone is twice the limit.
    EXPECT_TRUE(socket.emit("big", {std::string(2000, 'x')}));
    EXPECT_TRUE(socket.emit("small", {"y"}));
    // Packets arrive in order, so "small" coming first means that "big" was not sent ahead of it.
    const auto got = limited.waitReceived(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]["event"], "small");
    EXPECT_EQ(capture.count("bytes not sent: the server accepts at most 1000"), 1u);
    // A drop for an oversize frame would come before the server's answer to what followed it.
    limited.emit(kTable, "marker", nlohmann::json::array());
    ASSERT_TRUE(pumpUntil([&] { return rec.count("event marker") == 1; }));
    EXPECT_EQ(rec.startingWith("disconnect"), 0u);
}

// The limit counts the whole packet, with its type digits, namespace, event name and punctuation,
// and not just the argument.
TEST_F(SioTest, ThePayloadLimitIsExactlyTheServers) {
    // The server takes a frame of exactly its limit and drops the connection for one byte more.
    testsupport::SioPeerOptions small;
    small.maxPayload = 1000;
    testsupport::SioPeer limited(small);
    engine::LogCapture capture;
    engine::SioManager manager(limited.url(), siotest::options());
    auto& socket = manager.socket(kTable);
    Recorder rec(socket);
    manager.open();
    ASSERT_TRUE(pumpUntil([&] { return socket.connected(); }));
    // 42/ander_bahar,["edge","x...x"]: 26 bytes around the text.
    EXPECT_TRUE(socket.emit("edge", {std::string(975, 'x')}));
    // 974 + 26 = 1000 bytes is exactly the limit and goes out, while the 975 characters above make
    // 1001 and are held back.
    EXPECT_TRUE(socket.emit("edge", {std::string(974, 'y')}));
    EXPECT_TRUE(socket.emit("after"));
    const auto got = limited.waitReceived(2);
    ASSERT_EQ(got.size(), 2u);
    // The two texts use different letters, so the content tells which of the two packets got
    // through.
    EXPECT_EQ(got[0]["args"][0], std::string(974, 'y'));
    EXPECT_EQ(got[1]["event"], "after");
    EXPECT_EQ(capture.count("packet of 1001 bytes not sent: the server accepts at most 1000"), 1u);
    limited.emit(kTable, "marker", nlohmann::json::array());
    ASSERT_TRUE(pumpUntil([&] { return rec.count("event marker") == 1; }));
    EXPECT_EQ(rec.startingWith("disconnect"), 0u);
}

// Leaving a namespace keeps the connection open, so coming back needs a new join and no new
// handshake.
TEST_F(SioTest, ClientSideDisconnectAndConnectAgain) {
    engine::SioManager manager(peer.url(), siotest::options());
    auto& socket = manager.socket(kTable);
    Recorder rec(socket);
    manager.open();
    ASSERT_TRUE(pumpUntil([&] { return rec.connects() == 1; }));
    socket.disconnect();
    // The socket reports the new state at once; the callback waits for the pump.
    EXPECT_FALSE(socket.connected());
    ASSERT_TRUE(pumpUntil([&] { return rec.count("disconnect io client disconnect") == 1; }));
    // The server has to process the leave before the next emit, or the event would still go out to
    // this client.
    ASSERT_TRUE(pumpUntil([&] { return peer.clients()["namespaces"][kTable] == 0; }, 5s));
    peer.emit(kTable, "while_left", nlohmann::json::array());
    pumpFor(200ms);
    EXPECT_EQ(rec.startingWith("event"), 0u);
    EXPECT_EQ(rec.connects(), 1u) << "no automatic re-join after the caller left";

    // After a leave by the caller, an explicit connect() is what asks for the join again.
    socket.connect();
    ASSERT_TRUE(pumpUntil([&] { return rec.connects() == 2; }));
    // The join's answer came on the same connection after the event sent while away.
    EXPECT_EQ(rec.count("event while_left"), 0u);
    EXPECT_EQ(peer.clients()["engine"], 1) << "the same connection carried both joins";
    peer.emit(kTable, "back", nlohmann::json::array());
    ASSERT_TRUE(pumpUntil([&] { return rec.count("event back") == 1; }));
    // A single entry for the whole test: the deliberate leave. A connection replaced in between
    // would have added another.
    const auto disconnects = peer.clients()["disconnects"];
    ASSERT_EQ(disconnects.size(), 1u);
    EXPECT_EQ(disconnects[0]["reason"], "client namespace disconnect");
}

// A bad address is reported like any other failed connection, through the error callback and the
// log, so callers need no separate path for it.
TEST_F(SioTest, BadAddressesFailWithAClearError) {
    struct Case {
        std::string url;
        std::string error;
    };
    // In order: a scheme without TLS, no scheme at all, an empty host, and a port above the
    // highest possible one, 65535.
    const std::vector<Case> cases{
        {"http://127.0.0.1:1", "unencrypted connections are not supported"},
        {"127.0.0.1:8443", "not an address"},
        {"https://:8443", "no host"},
        {"https://127.0.0.1:99999", "bad port"},
    };
    for (const auto& c : cases) {
        engine::LogCapture capture;
        engine::SioManager manager(c.url, siotest::options());
        auto& socket = manager.socket(kTable);
        Recorder rec(socket);
        manager.open();
        // Nothing has to be contacted to reject these addresses, so a short wait is enough.
        ASSERT_TRUE(pumpUntil([&] { return rec.errors.size() == 1; }, 2s)) << c.url;
        EXPECT_NE(rec.errors[0].find(c.error), std::string::npos) << rec.errors[0];
        EXPECT_TRUE(capture.contains(c.error)) << c.url;
        // Emits made before a connection are otherwise accepted and stored, but with an unusable
        // address no join could ever release them, so the call reports false.
        EXPECT_FALSE(socket.emit("x"));
    }
}

}  // namespace
