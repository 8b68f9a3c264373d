// The shipped table script against the sandbox with its rounds running by themselves: three rounds
// with a bet each, and the wallet the table shows at the end is the ledger's.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/console.h"
#include "engine/core/log.h"
#include "tests/foundation/app_fixture.h"
#include "tests/support/secrets.h"

namespace {

using ::testing::HasSubstr;

testsupport::SandboxOptions pacedTable() {
    testsupport::SandboxOptions o;
    o.extraArgs = {"--table-pace", "100"};
    return o;
}

class TableScript : public ::testing::Test {
protected:
    testsupport::Sandbox sandbox{pacedTable()};
    testsupport::ScopedBackend backend{sandbox};
    testsupport::TempFolder data;
    engine::LogCapture log;

    void SetUp() override { testsupport::resetDeviceServices(); }
};

// The value of the last line the console printed for a label.
std::string lastLabel(const std::string& out, const std::string& path) {
    const std::string prefix = "label " + path + ": \"";
    std::string value;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(prefix, 0) == 0) value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
    return value;
}

TEST_F(TableScript, ThreeRoundsWithBetsEndWithTheWalletOfTheLedger) {
    app::ConsoleOptions options;
    options.virtualClock = true;
    options.dataDir = data.path();
    options.defaultWaitSeconds = 30;
    options.script = std::filesystem::path(QUILLNET_SOURCE_DIR) / "app/scripts/andarbahar.txt";
    std::istringstream in;
    std::ostringstream out, err;
    const int code = app::runConsole(options, in, out, err);
    ASSERT_EQ(code, 0) << err.str() << out.str();
    EXPECT_THAT(out.str(), HasSubstr("scene: AndarBahar (3)"));

    const auto bets = sandbox.requests("/api/AnderBahar/place_bet");
    ASSERT_EQ(bets.size(), 3u) << out.str();
    for (const auto& b : bets) EXPECT_EQ(b["answered"], 200);
    const auto state = sandbox.control("GET", "state");
    const std::string ledger = state["users"][0]["wallet"].get<std::string>();
    EXPECT_NE(ledger, "1000.00");
    EXPECT_EQ(lastLabel(out.str(), "Canvas/Header/Wallet"), ledger) << out.str();
    testsupport::expectNoSecret(log, sandbox.token());
    EXPECT_THAT(out.str(), ::testing::Not(HasSubstr(sandbox.token())));
}

}  // namespace
