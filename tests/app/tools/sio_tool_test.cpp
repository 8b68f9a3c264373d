// The quillnet-sio diagnostic tool, as CI and operators run it, against the Socket.IO test peer.

#include <gtest/gtest.h>

#include "tests/support/child_process.h"
#include "tests/support/sio_peer.h"

namespace {

using namespace std::chrono_literals;

// The test build defines QUILLNET_BINARY_DIR, so the tests run the tool from that build tree and
// not one found on the PATH.
std::string toolPath() { return std::string(QUILLNET_BINARY_DIR) + "/app/quillnet-sio"; }

// The tool's next output line, or a marker when none comes.
std::string nextLine(testsupport::ChildProcess& tool) {
    // A timeout becomes ordinary text, so a silent tool fails the comparison with a readable
    // message instead of an empty optional being dereferenced.
    auto line = tool.readLine(15s);
    return line ? *line : "<no line>";
}

// One tool process goes through a whole session, and each step relies on the state the step before
// left: connected, events in, events out, connection lost, connected again, closed, end of input.
TEST(SioTool, PrintsHappeningsEmitsInputAndExitsAtEndOfInput) {
    testsupport::SioPeer peer;
    testsupport::ChildProcess tool({toolPath(), peer.url(), "/ander_bahar", "--ca", testsupport::testCaFile()});
    const std::string connect = nextLine(tool);
    ASSERT_EQ(connect.rfind("connect ", 0), 0u) << connect;
    // "connect " is 8 characters long, so anything longer carries a value after the word. The
    // reconnect check below compares that value.
    EXPECT_GT(connect.size(), 8u);

    // A string argument prints as it is, without added quotes, while the number and the object
    // print as JSON. Single spaces separate them.
    peer.emit("/ander_bahar", "ander_bahar_status", nlohmann::json::array({"{\"a\":1}", 42, nlohmann::json{{"b", true}}}));
    EXPECT_EQ(nextLine(tool), "event ander_bahar_status {\"a\":1} 42 {\"b\":true}");
    peer.emit("/ander_bahar", "leave-table", nlohmann::json::array());
    EXPECT_EQ(nextLine(tool), "event leave-table");

    // The word after "emit" is the event name and the rest of the line is one string argument:
    // "emit note two words" arrives as ["two words"], and "emit bare" arrives with an empty
    // argument list.
    ASSERT_TRUE(tool.writeLine("emit ander_bahar_timer ander_bahar_timer"));
    ASSERT_TRUE(tool.writeLine("emit note two words"));
    ASSERT_TRUE(tool.writeLine("emit bare"));
    const auto got = peer.waitReceived(3);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0]["event"], "ander_bahar_timer");
    EXPECT_EQ(got[0]["args"], nlohmann::json::array({"ander_bahar_timer"}));
    EXPECT_EQ(got[1]["args"], nlohmann::json::array({"two words"}));
    EXPECT_EQ(got[2]["args"], nlohmann::json::array());

    // No input is written between the kill and the second connect line, so the tool has to
    // reconnect by itself. The new line must differ from the first one.
    peer.command({{"cmd", "kill"}});
    EXPECT_EQ(nextLine(tool), "disconnect transport close");
    const std::string again = nextLine(tool);
    EXPECT_EQ(again.rfind("connect ", 0), 0u) << again;
    EXPECT_NE(again, connect);

    // A close asked for on the input gives a different reason from the lost transport above, and
    // the tool keeps running until its input ends.
    ASSERT_TRUE(tool.writeLine("close"));
    EXPECT_EQ(nextLine(tool), "disconnect io client disconnect");
    tool.closeInput();
    EXPECT_EQ(tool.wait(10s), 0);
    EXPECT_FALSE(tool.readLine(100ms)) << "nothing after the close";
    EXPECT_TRUE(peer.waitEngineClients(0));
}

// Readers take one line as one happening. If the line break in "one\nconnect forged" were printed
// raw, its second half would read as a connect line of its own.
TEST(SioTool, ControlCharactersFromTheServerCannotForgeLines) {
    testsupport::SioPeer peer;
    testsupport::ChildProcess tool({toolPath(), peer.url(), "/ander_bahar", "--ca", testsupport::testCaFile()});
    const std::string connect = nextLine(tool);
    ASSERT_EQ(connect.rfind("connect ", 0), 0u) << connect;
    peer.emit("/ander_bahar", "note\rx", nlohmann::json::array({"one\nconnect forged", "tab\there", std::string("bell\x07\x7f")}));
    // The argument holds two backslashes and the expected line holds the same two, so backslashes
    // already in the text are not doubled by the escaping.
    peer.emit("/ander_bahar", "after", nlohmann::json::array({"ü {\"k\":\"v\\\\w\"}"}));
    EXPECT_EQ(nextLine(tool), "event note\\rx one\\nconnect forged tab\\there bell\\x07\\x7f");
    EXPECT_EQ(nextLine(tool), "event after ü {\"k\":\"v\\\\w\"}") << "printable text stays as it is";
    tool.closeInput();
    EXPECT_EQ(tool.wait(10s), 0);
}

TEST(SioTool, WrongCertificateIsAConnectErrorLine) {
    // The tool still gets the test CA, which does not vouch for this peer's certificate, so the
    // handshake has to fail before any connect line.
    testsupport::SioPeerOptions rogue;
    rogue.rogueCertificate = true;
    testsupport::SioPeer peer(rogue);
    testsupport::ChildProcess tool({toolPath(), peer.url(), "/ander_bahar", "--ca", testsupport::testCaFile()});
    const std::string line = nextLine(tool);
    EXPECT_EQ(line.rfind("connect_error TLS handshake with 127.0.0.1:", 0), 0u) << line;
    EXPECT_NE(line.find("certificate verify failed"), std::string::npos) << line;
    tool.closeInput();
    // A failed connection is reported as a line and not through the exit code, which is still 0
    // once the input ends.
    EXPECT_EQ(tool.wait(10s), 0);
}

// The three cases are no arguments, a URL without a namespace, and --ca without its file.
TEST(SioTool, BadUsageExitsWithTwo) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{toolPath()},
                                                 std::vector<std::string>{toolPath(), "https://127.0.0.1:1"},
                                                 std::vector<std::string>{toolPath(), "https://127.0.0.1:1", "/a", "--ca"}}) {
        testsupport::ChildProcess tool(args);
        tool.closeInput();
        EXPECT_EQ(tool.wait(10s), 2) << args.size();
    }
}

}  // namespace
