// The shipped slot script against the sandbox: from the lobby's Slots tile, one auto spin started by
// holding Spin and 20 tapped spins, and the wallet at the end is the start minus the bets plus the wins
// the console printed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/app/shipped_script.h"
#include "tests/support/secrets.h"

namespace {

using ::testing::HasSubstr;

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

TEST(SlotScript, TwentySpinsSettleEveryBetAndWinInTheWallet) {
    testsupport::ShippedScript run("slot.txt");
    ASSERT_EQ(run.code, 0) << run.err << run.out;
    const std::string& out = run.out;
    EXPECT_THAT(out, HasSubstr("== scene Slot (5) =="));

    // One show before the spins and one after each: the first the long press's auto run, then 20 tapped.
    const auto balances = printed(out, "Canvas/Header/Balance");
    const auto bets = printed(out, "Canvas/Info/LastBet");
    const auto wins = printed(out, "Canvas/Info/LastWin");
    ASSERT_EQ(balances.size(), 22u) << out;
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
    const auto row = printed(out, "Canvas/Reels/Row2");
    ASSERT_FALSE(row.empty());
    std::istringstream names(row.back());
    int count = 0;
    for (std::string n; names >> n;) {
        ++count;
        EXPECT_NE(n, "-") << row.back();  // every probe found its tile
    }
    EXPECT_EQ(count, 5);
    EXPECT_FALSE(printed(out, "Canvas/Jackpots/Mega").empty());
    EXPECT_THAT(out, HasSubstr("button Canvas/Controls/Spin: \"Spin | AUTO\""));
    testsupport::expectNoSecret(run.log, run.sandbox.token());
}

}  // namespace
