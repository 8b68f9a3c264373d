// The shipped slot script against the sandbox: from the lobby's Slots tile, one auto spin started by
// holding Spin and 20 tapped spins, and the wallet at the end is the start minus the bets plus the wins
// the console printed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/console.h"
#include "app/scene_list.h"
#include "engine/core/log.h"
#include "tests/foundation/app_fixture.h"
#include "tests/support/secrets.h"

namespace {

using ::testing::HasSubstr;

class SlotScript : public ::testing::Test {
protected:
    testsupport::Sandbox sandbox;
    testsupport::ScopedBackend backend{sandbox};
    testsupport::TempFolder data;
    engine::LogCapture log;

    void SetUp() override { testsupport::resetDeviceServices(); }
};

// A coin amount as the console shows it ("1,234": grouped in thousands).
long long coins(std::string text) {
    std::erase(text, ',');
    return std::stoll(text);
}

// The values a label had in each `show`, in order.
std::vector<std::string> printed(const std::string& out, const std::string& path) {
    const std::string prefix = "label " + path + ": \"";
    std::vector<std::string> values;
    std::istringstream lines(out);
    bool inShow = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("> ", 0) == 0) inShow = line == "> show";
        else if (inShow && line.rfind(prefix, 0) == 0)
            values.push_back(line.substr(prefix.size(), line.size() - prefix.size() - 1));
    }
    return values;
}

TEST_F(SlotScript, TwentySpinsSettleEveryBetAndWinInTheWallet) {
    app::ConsoleOptions options;
    options.virtualClock = true;
    options.dataDir = data.path();
    options.defaultWaitSeconds = 30;
    options.scenes = app::buildList();
    options.script = std::filesystem::path(QUILLNET_SOURCE_DIR) / "app/scripts/slot.txt";
    std::istringstream in;
    std::ostringstream out, err;
    const int code = app::runConsole(options, in, out, err);
    ASSERT_EQ(code, 0) << err.str() << out.str();
    EXPECT_THAT(out.str(), HasSubstr("== scene Slot (5) =="));

    // One show before the spins and one after each: the first the long press's auto run, then 20 tapped.
    const auto balances = printed(out.str(), "Canvas/Header/Balance");
    const auto bets = printed(out.str(), "Canvas/Info/LastBet");
    const auto wins = printed(out.str(), "Canvas/Info/LastWin");
    ASSERT_EQ(balances.size(), 22u) << out.str();
    ASSERT_EQ(bets.size(), 22u);
    ASSERT_EQ(wins.size(), 22u);
    EXPECT_EQ(balances.front(), "1,000");
    EXPECT_EQ(bets[1], "20");  // the auto run: one paid spin (no free spins are left on entering the slot)
    long long expected = coins(balances.front());
    for (std::size_t i = 1; i < 22; ++i) {
        EXPECT_TRUE(bets[i] == "20" || bets[i] == "0") << i << ": " << bets[i];
        expected += coins(wins[i]) - coins(bets[i]);
        EXPECT_EQ(coins(balances[i]), expected) << "spin " << i;
    }
    // The grid: three rows of five symbol names.
    const auto row = printed(out.str(), "Canvas/Reels/Row2");
    ASSERT_FALSE(row.empty());
    std::istringstream names(row.back());
    int count = 0;
    for (std::string n; names >> n;) {
        ++count;
        EXPECT_NE(n, "-") << row.back();  // every probe found its tile
    }
    EXPECT_EQ(count, 5);
    EXPECT_FALSE(printed(out.str(), "Canvas/Jackpots/Mega").empty());
    EXPECT_THAT(out.str(), HasSubstr("button Canvas/Controls/Spin: \"Spin | AUTO\""));
    testsupport::expectNoSecret(log, sandbox.token());
}

}  // namespace
