// The Socket.IO connection logic without a socket: a fake transport records what the session asks,
// a listener what it reports, and time moves on a virtual clock, so no test waits on real time.

#include "engine/sio/sio_session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"

namespace {

using namespace std::chrono_literals;
using engine::sio_detail::SessionMachine;
using engine::sio_detail::Tag;
using ::testing::ElementsAre;

struct FakeTransport final : engine::sio_detail::SessionTransport {
    std::vector<std::string> actions;  // "connect", "send FRAME", "drop", "goodbye"
    void connect() override { actions.push_back("connect"); }
    void send(std::string frame) override { actions.push_back("send " + frame); }
    void drop() override { actions.push_back("drop"); }
    void goodbye() override { actions.push_back("goodbye"); }
    std::vector<std::string> take() { return std::exchange(actions, {}); }
};

struct Reports final : engine::sio_detail::NetListener {
    std::vector<std::string> lines;
    void onConnect(Tag t, const std::string& nsp, std::string sid) override {
        lines.push_back("connect " + nsp + " " + sid + " #" + std::to_string(t.join));
    }
    void onDisconnect(Tag, const std::string& nsp, std::string reason) override {
        lines.push_back("disconnect " + nsp + " " + reason);
    }
    void onConnectError(Tag, const std::string& nsp, std::string message) override {
        lines.push_back("error " + nsp + " " + message);
    }
    void onEvent(Tag, const std::string& nsp, std::string name, std::vector<std::string> args) override {
        std::string line = "event " + nsp + " " + name;
        for (const auto& a : args) line += " " + a;
        lines.push_back(line);
    }
    std::vector<std::string> take() { return std::exchange(lines, {}); }
};

class SioSession : public ::testing::Test {
protected:
    SessionMachine::TimePoint now{};
    FakeTransport transport;
    std::shared_ptr<Reports> reports = std::make_shared<Reports>();
    engine::LogCapture log;

    static engine::SioOptions options() {
        engine::SioOptions o;
        o.reconnectionDelay = 1000ms;
        o.reconnectionDelayMax = 3000ms;
        o.randomizationFactor = 0;  // exact delays
        o.timeout = 2000ms;
        return o;
    }
    SessionMachine machine{"sio: ", "host:443", options(), reports, transport, [this] { return now; }};

    // Moves the virtual clock on by `step`, running every deadline that falls on the way.
    void pass(std::chrono::milliseconds step) {
        const auto end = now + step;
        while (auto due = machine.nextDeadline()) {
            if (*due > end) break;
            now = std::max(now, *due);
            machine.advance();
        }
        now = end;
    }

    void openSession(int interval = 100, int timeout = 50) {
        machine.textFrame("0{\"sid\":\"e1\",\"pingInterval\":" + std::to_string(interval) +
                          ",\"pingTimeout\":" + std::to_string(timeout) + ",\"maxPayload\":1000}");
    }
};

TEST_F(SioSession, JoinsOnceTheSessionOpensAndSendsWhatWaitedForTheJoin) {
    machine.open(1);
    machine.join("/table", 7);
    machine.emit("/table", "42/table,[\"bet\"]");
    EXPECT_THAT(transport.take(), ElementsAre("connect"));
    openSession();
    EXPECT_TRUE(machine.sessionOpen());
    EXPECT_THAT(transport.take(), ElementsAre("send " + engine::sio_codec::encodeConnect("/table")));
    machine.textFrame("40/table,{\"sid\":\"s1\"}");
    EXPECT_THAT(transport.take(), ElementsAre("send 42/table,[\"bet\"]"));
    EXPECT_THAT(reports->take(), ElementsAre("connect /table s1 #7"));
    machine.textFrame("42/table,[\"round\",{\"n\":1}]");
    machine.textFrame("2");
    EXPECT_THAT(reports->take(), ElementsAre("event /table round {\"n\":1}"));
    EXPECT_THAT(transport.take(), ElementsAre("send 3"));
    // Over the server's announced limit: refused with a log line, never sent.
    machine.emit("/table", "42/table,[\"" + std::string(2000, 'x') + "\"]");
    EXPECT_TRUE(transport.take().empty());
    EXPECT_TRUE(log.contains("the server accepts at most 1000"));
}

TEST_F(SioSession, TrafficKeepsTheConnectionAliveAndSilenceEndsIt) {
    machine.open(1);
    machine.join("/table", 1);
    openSession(100, 50);
    machine.textFrame("40/table,{\"sid\":\"s1\"}");
    transport.take();
    reports->take();
    for (int i = 0; i < 5; ++i) {  // a frame every 120 ms: within the 150 ms limit
        pass(120ms);
        machine.textFrame("6");
    }
    EXPECT_TRUE(machine.sessionOpen());
    pass(149ms);
    EXPECT_TRUE(machine.sessionOpen());
    pass(1ms);
    EXPECT_FALSE(machine.connected());
    EXPECT_THAT(transport.take(), ElementsAre("drop"));
    EXPECT_THAT(reports->take(), ElementsAre("disconnect /table ping timeout"));
    EXPECT_TRUE(log.contains("within 150 ms: the connection is dead"));
    // Reconnects after the first backoff delay, and joins again once open.
    EXPECT_TRUE(machine.reconnectScheduled());
    pass(999ms);
    EXPECT_TRUE(transport.take().empty());
    pass(1ms);
    EXPECT_THAT(transport.take(), ElementsAre("connect"));
    openSession();
    EXPECT_THAT(transport.take(), ElementsAre("send " + engine::sio_codec::encodeConnect("/table")));
}

TEST_F(SioSession, AttemptsHaveATimeLimitAndTheBackoffGrowsToItsCap) {
    machine.open(1);
    machine.join("/", 1);
    struct Step {
        std::chrono::milliseconds delay;  // before the next attempt
    };
    const Step steps[] = {{1000ms}, {2000ms}, {3000ms}, {3000ms}};
    for (const auto& s : steps) {
        EXPECT_THAT(transport.take(), ElementsAre("connect"));
        pass(2000ms);  // the attempt's limit
        EXPECT_THAT(transport.take(), ElementsAre("drop"));
        EXPECT_THAT(reports->take(), ElementsAre("error / connection timed out after 2000 ms"));
        pass(s.delay - 1ms);
        EXPECT_TRUE(transport.actions.empty()) << s.delay.count();
        pass(1ms);
    }
    // An open session resets the backoff.
    EXPECT_THAT(transport.take(), ElementsAre("connect"));
    openSession();
    machine.readFailed("reset by peer", false);
    EXPECT_THAT(transport.take(), ElementsAre("send " + engine::sio_codec::encodeConnect("/"), "drop"));
    pass(1000ms);
    EXPECT_THAT(transport.take(), ElementsAre("connect"));
}

TEST_F(SioSession, CloseLeavesSaysGoodbyeAndNeverReconnects) {
    machine.open(1);
    machine.join("/table", 1);
    openSession();
    machine.textFrame("40/table,{\"sid\":\"s1\"}");
    transport.take();
    EXPECT_THAT(reports->take(), ElementsAre("connect /table s1 #1"));
    machine.close();
    EXPECT_THAT(transport.take(), ElementsAre("send " + engine::sio_codec::encodeDisconnect("/table"), "goodbye"));
    EXPECT_FALSE(machine.nextDeadline());
    pass(60s);
    EXPECT_TRUE(transport.take().empty());
    // Frames of the old connection that were still on their way change nothing.
    machine.textFrame("42/table,[\"late\"]");
    EXPECT_TRUE(reports->take().empty());
}

TEST_F(SioSession, JoinsLeavesAndRefusalsFollowTheServer) {
    machine.open(1);
    machine.join("/a", 1);
    machine.join("/b", 1);
    openSession();
    transport.take();
    // Left while the join was on its way: the server's accept is answered with a leave.
    machine.leave("/a");
    machine.textFrame("40/a,{\"sid\":\"sa\"}");
    EXPECT_THAT(transport.take(), ElementsAre("send " + engine::sio_codec::encodeDisconnect("/a")));
    // A refusal before the join ends the join; one after it is dropped.
    machine.textFrame("44/b,{\"message\":\"no seat\"}");
    EXPECT_THAT(reports->take(), ElementsAre("error /b no seat"));
    machine.join("/b", 2);
    machine.textFrame("40/b,{\"sid\":\"sb\"}");
    machine.textFrame("44/b,{\"message\":\"late refusal\"}");
    EXPECT_THAT(reports->take(), ElementsAre("connect /b sb #2"));
    EXPECT_TRUE(log.contains("dropped a connect error on /b, which is joined"));
    // The server leaving: reported once, no reconnection of the namespace by itself.
    machine.textFrame("41/b,");
    EXPECT_THAT(reports->take(), ElementsAre("disconnect /b io server disconnect"));
    machine.textFrame("42/b,[\"after\"]");
    EXPECT_TRUE(reports->take().empty());
}

}  // namespace
