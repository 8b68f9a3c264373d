/*
 * Checks the slot statistics tool against small machines whose odds can be worked out by hand, and
 * against the enumerated return of the tiny machine file. A strip is cut into triples, the triples
 * of the reels are combined into a list, and CalcWin or TestWin then evaluates spins and leaves
 * its totals in LastCalc or LastTest. The combination list therefore has to be created before
 * either walk. Much of the tool's output is read through a log capture, which must be open before
 * the call that writes the text.
 */
#include "slot/engine/statistics.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "slot/engine/exact_return.h"

namespace {

using namespace Spinwell;

// A load failure is recorded with its reason and an empty machine is returned, so the caller never
// dereferences an empty optional. ASSERT_TRUE would not compile here, since it needs a function
// returning void.
SlotMachineData Load(const std::string& name) {
    std::string error;
    auto machine = LoadMachineFile(std::string(QUILLNET_SOURCE_DIR) + "/app/files/Slot/" + name, &error);
    EXPECT_TRUE(machine) << error;
    return machine.value_or(SlotMachineData{});
}

// Reel r starts its strip at symbol r % 3 and cycles through the three symbols. Lengths {3, 6, 4}
// give strips 0,1,2 then 1,2,0,1,2,0 then 2,0,1,2, so seven has chances 1/3, 2/6 and 1/4. The line
// and the pay row have three entries, so pass three lengths.
SlotMachineData ThreeReels(std::vector<int> lengths) {
    SlotMachineData m;
    m.symbols = {{"seven", true}, {"bar", true}, {"cherry", true}};
    for (std::size_t r = 0; r < lengths.size(); ++r) {
        std::vector<int> strip;
        for (int i = 0; i < lengths[r]; ++i) strip.push_back((i + static_cast<int>(r)) % 3);
        m.reels.push_back(strip);
    }
    m.lines = {LinePath({1, 1, 1})};
    m.payTable = {PayLine({0, 0, 0}, 10, 0)};
    return m;
}

TEST(StatisticsTools, TriplesAndTheOdometer) {
    EXPECT_EQ(CreateTriples({4, 5, 6, 7})[3].ToString(), "7, 4, 5");  // wraps over the strip

    SlotStatistics tools(ThreeReels({20, 25, 30}));
    engine::LogCapture log;
    ASSERT_TRUE(tools.CreatTripleCombos());
    const auto& combos = tools.TripleCombos();
    // 20 x 25 x 30 stops.
    ASSERT_EQ(combos.size(), 15000u);
    EXPECT_TRUE(log.contains("tripleCombos.Count 15000"));
    EXPECT_TRUE(log.contains("triples time- elapsed time: "));
    const auto& lastReel = tools.Triples()[2];
    for (std::size_t i = 0; i + 1 < 60; ++i) {  // the last reel steps every time, wrapping after 30
        EXPECT_EQ(combos[i][2].ToString(), lastReel[i % 30].ToString());
        EXPECT_EQ(combos[i][0].ToString(), tools.Triples()[0][0].ToString());
    }
    // The middle reel moves on one step once the last reel has gone through its 30 triples; the
    // first reel would move only after 25 x 30 = 750 combinations.
    EXPECT_EQ(combos[30][1].ToString(), tools.Triples()[1][1].ToString());
}

TEST(StatisticsTools, TooManyCombinationsAreNotListed) {
    SlotStatistics tools(ThreeReels({200, 200, 200}));
    engine::LogCapture log;
    // 200 x 200 x 200 is 8000000; the call reports failure and leaves the list empty instead of
    // partly filled.
    EXPECT_FALSE(tools.CreatTripleCombos());
    EXPECT_TRUE(tools.TripleCombos().empty());
    EXPECT_TRUE(log.contains("8000000 combinations are too many to list"));
}

TEST(StatisticsTools, ProbesTakeTheTripleTopFirst) {
    SlotStatistics tools(ThreeReels({3, 3, 3}));
    // One triple per reel, in strip order. Row 0 is the top and takes the last entry, so {0, 1, 2}
    // reads 2, 1, 0 downwards.
    tools.SetTriples({Triple{{0, 1, 2}}, Triple{{2, 2, 1}}, Triple{{1, 0, 0}}});
    EXPECT_EQ(tools.Probes().At(0, 0), 2);
    EXPECT_EQ(tools.Probes().At(0, 2), 0);
    EXPECT_EQ(tools.Probes().At(1, 2), 2);
    // The same window a reel stopped at the triple's position shows.
    SymbolWindow window = SymbolWindow::Uniform(1, 3);
    window.SetReelFromStrip(0, {0, 1, 2}, 0);
    EXPECT_EQ(window.At(0, 0), 2);
}

TEST(StatisticsTools, ListedWalkGivesTheEnumeratedFigure) {
    const SlotMachineData tiny = Load("tiny_machine.json");
    SlotStatistics tools(tiny);
    engine::LogCapture log;
    ASSERT_TRUE(tools.CreatTripleCombos());
    tools.CalcWin();
    const ReturnSums sums = EnumerateReturn(tiny);
    // The strips have 7, 8 and 9 stops, which makes 504 combinations, the count also expected in
    // the log.
    EXPECT_EQ(tools.LastCalc().calcs, 7u * 8u * 9u);
    EXPECT_EQ(tools.LastCalc().wins, sums.wins.value());
    // The two figures are floating point sums built by separate code, so they are compared with a
    // tolerance while the win counts must match exactly.
    EXPECT_NEAR(tools.LastCalc().payoutPercent, FiguresOf(sums, tiny).toolPayoutPercent, 1e-9);
    EXPECT_TRUE(log.contains("lines count: 5"));
    EXPECT_TRUE(log.contains("calcs: 504 ; wins: " + std::to_string(*sums.wins) + " ;payout %: "));
}

TEST(StatisticsTools, SampledTestSpinsFreeAfterALineWinOfFreeSpins) {
    SlotMachineData m;
    m.symbols = {{"seven", true}, {"cherry", true}};
    m.reels = {{0, 1, 1}};  // stop 0 shows seven in the bottom probe
    m.lines = {LinePath({2})};
    // A seven on the line pays 1 and gives 5 free spins.
    m.payTable = {PayLine({0}, 1, 5)};
    SlotStatistics tools(m);
    ASSERT_TRUE(tools.CreatTripleCombos());
    // With a single reel each spin uses one draw. 0x60000000 is 0.375 of the 32-bit range, and
    // 0.375 x 3 stops = 1.125, which falls on stop 1.
    std::vector<std::uint32_t> draws(10000, 0x60000000u);  // stop 1: no win
    draws[0] = 0;                                            // the first spin wins 5 free spins
    engine::ScopedRandomSource source(std::make_unique<engine::SequenceRandomSource>(draws));
    engine::LogCapture log;
    tools.TestWin();
    EXPECT_EQ(tools.LastTest().calcs, 10000);
    EXPECT_EQ(tools.LastTest().wins, 1);
    // The 5 free spins count among the 10000 calcs but add no bet, so 9995 bets of 0.004 are
    // summed.
    EXPECT_NEAR(tools.LastTest().sumBets, 0.004 * (10000 - 5), 1e-9);
    EXPECT_DOUBLE_EQ(tools.LastTest().payout, 0.004);
    EXPECT_TRUE(log.contains("totalBet: 0.004"));
    EXPECT_TRUE(log.contains("calcs: 10000 ;payout: 0.004 ; sumBets: "));
}

TEST(StatisticsTools, RowChancesNamesAndTables) {
    SlotStatistics tools(ThreeReels({3, 6, 4}));
    // An entry of -1 accepts any symbol and so contributes a factor of 1.
    EXPECT_FLOAT_EQ(GetProbability(PayLine({-1, -1, -1}, 1, 0), &tools), 1.0f);
    PayLine shortRow;
    shortRow.line = {0, -1};
    EXPECT_FLOAT_EQ(GetProbability(shortRow, &tools), 0.0f);  // fewer entries than reels
    EXPECT_FLOAT_EQ(GetProbability(PayLine({0, 0, 0}, 1, 0), nullptr), 0.0f);
    EXPECT_FLOAT_EQ(GetProbability(PayLine({0, 1, -1}, 1, 0), &tools), 1.0f / 3 * (2.0f / 6));
    // Chance in percent times the pay: 1/3 x 100 x 4 is about 133.33.
    EXPECT_FLOAT_EQ(GetPayOutProb(PayLine({0, -1, -1}, 4, 0), &tools), 1.0f / 3 * 100 * 4);
    // -1 is named "any", and id 7 lies outside the three symbols, so it becomes "failed" rather
    // than an out of range read.
    EXPECT_EQ(Names(PayLine({-1, 1, 7}, 1, 0), tools.Machine().symbols, 3),
              (std::vector<std::string>{"any", "bar", "failed"}));
    EXPECT_EQ(tools.GetIconNames(true), (std::vector<std::string>{"any", "seven", "bar", "cherry"}));

    const TextTable shares = tools.CreatePropabilityTable();
    // A header row plus one row per reel.
    ASSERT_EQ(shares.size(), 4u);
    EXPECT_EQ(shares[0], (std::vector<std::string>{"reel / icon", "seven", "bar", "cherry"}));
    EXPECT_EQ(shares[1], (std::vector<std::string>{"reel #1", "0.3333333", "0.3333333", "0.3333333"}));
    EXPECT_EQ(shares[3][0], "reel #3");

    engine::LogCapture log;
    float sum = 0, withFree = 0;
    const TextTable pays = tools.CreatePayTable(sum, withFree);
    ASSERT_EQ(pays.size(), 2u);
    EXPECT_EQ(pays[0], (std::vector<std::string>{"PayLine / reel", "reel #1", "reel #2", "reel #3", "Payout", "Payout, %"}));
    EXPECT_EQ(pays[1][0], "Payline #1");
    EXPECT_EQ(pays[1][4], "10");
    EXPECT_EQ(pays[1][5], "27.777780");  // 1/3 x 2/6 x 1/4 x 100 x 10 in single precision, F6
    // The log shows seven significant digits, while the table cell pads the same number to six
    // decimals.
    EXPECT_TRUE(log.contains("sum (without free spins) % = 27.77778"));
    EXPECT_FLOAT_EQ(withFree, sum);  // no row gives free spins
}

TEST(StatisticsTools, SetRowSkipsCellsPastTheLastColumnAndRowsOutside) {
    TextTable table(2, std::vector<std::string>(3, "."));
    // The arguments after the cells are the first column, then the row. Starting at column 1 of 3,
    // "a" and "b" fit and "c" is dropped.
    SlotStatistics::SetRow(table, {"a", "b", "c"}, 1, 0);
    // Row 2 does not exist in a table of two rows, so nothing is written.
    SlotStatistics::SetRow(table, {"x"}, 0, 2);
    EXPECT_EQ(table[0], (std::vector<std::string>{".", "a", "b"}));
    EXPECT_EQ(table[1], (std::vector<std::string>{".", ".", "."}));
}

TEST(StatisticsTools, PayTableJsonExchangeAndLineRebuild) {
    SlotStatistics tools(ThreeReels({3, 3, 3}));
    const std::string before = tools.PaytableToJsonString();
    engine::LogCapture log;
    tools.payTableJsonString = "{\"list\":[]}";
    tools.SetPayTableFromJson();
    EXPECT_EQ(tools.PaytableToJsonString(), before);  // an empty list keeps the table
    EXPECT_TRUE(log.contains("old paytable json: " + before));
    tools.payTableJsonString.clear();
    tools.SetPayTableFromJson();
    EXPECT_TRUE(log.contains("payTableJsonString : empty"));
    tools.payTableJsonString = "{\"list\":[{\"line\":[1,2],\"pay\":7}]}";
    tools.SetPayTableFromJson();
    tools.RebuildLines();
    // The closing bracket in the searched text matters: the row must have exactly one entry per
    // reel, with the missing third filled by -1.
    EXPECT_NE(tools.PaytableToJsonString().find("\"line\":[1,2,-1],"), std::string::npos);
}

TEST(StatisticsTools, ElapsedTimeTruncatesToHundredths) {
    using namespace std::chrono;
    // 62.345 s ends in .34, where rounding could give .35; likewise 9 ms below shows as .00, not
    // .01.
    EXPECT_EQ(SlotStatistics::ElapsedText(minutes(1) + milliseconds(2345)), "00:01:02.34");
    EXPECT_EQ(SlotStatistics::ElapsedText(hours(2) + milliseconds(9)), "02:00:00.00");
}

}  // namespace
