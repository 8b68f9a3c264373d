/*
 * Checks several ways of summing a slot machine's return against each other and against figures
 * worked out by hand. Random machines and ones loaded from JSON go through EnumerateReturn,
 * BruteForceReturn or SeparableReturn, and ExpectSameSums compares the results field by field.
 * SeparableReturn gives no result for a machine whose rows multiply, so the tests that need its
 * sums use machines without multipliers. FiguresOf turns the sums into return fractions in the
 * hand-worked cases.
 */
#include "slot/engine/exact_return.h"

#include <gtest/gtest.h>

#include "slot/engine/random_mt.h"

namespace {

using namespace Spinwell;

std::string SourcePath(const std::string& rel) { return std::string(QUILLNET_SOURCE_DIR) + "/" + rel; }

// A load failure is recorded but does not stop the test, which goes on with an empty machine.
SlotMachineData Load(const std::string& rel) {
    std::string error;
    auto machine = LoadMachineFile(SourcePath(rel), &error);
    EXPECT_TRUE(machine) << error;
    return machine.value_or(SlotMachineData{});
}

// The sums are compared as decimal text, so a mismatch prints its digits. Pass false for withWins
// when one side is separable, as those sums leave wins unset.
void ExpectSameSums(const ReturnSums& a, const ReturnSums& b, bool withWins) {
    EXPECT_EQ(ToDecimalString(a.combinations), ToDecimalString(b.combinations));
    EXPECT_EQ(ToDecimalString(a.lineValue), ToDecimalString(b.lineValue));
    EXPECT_EQ(ToDecimalString(a.scatterCoins), ToDecimalString(b.scatterCoins));
    EXPECT_EQ(ToDecimalString(a.scatterValue), ToDecimalString(b.scatterValue));
    EXPECT_EQ(ToDecimalString(a.freeSpins), ToDecimalString(b.freeSpins));
    if (withWins) {
        EXPECT_EQ(a.wins, b.wins);
    }
}

// A small random machine: wilds, a scatter, multipliers where asked, lines that skip reels.
SlotMachineData RandomMachine(std::uint32_t seed, bool multipliers) {
    // Every choice is drawn from this one generator, so the seed in a failure's trace brings the
    // machine back in the same build. Adding or moving a draw changes all that follow it.
    RandomMT mt(seed);
    SlotMachineData m;
    const int reels = mt.RandomRange(1, 4);
    m.rows = mt.RandomRange(1, 3);
    const int symbols = mt.RandomRange(3, 6);
    // Symbol 0 is the wild and the last one the scatter; with three symbols or more there is at
    // least one ordinary symbol between them.
    for (int s = 0; s < symbols; ++s) m.symbols.push_back(MachineSymbol{"s" + std::to_string(s), s != 0});
    m.useWild = true;
    m.wild_id = 0;
    m.useWildInFirstPosition = mt.RandomRange(0, 1) == 1;
    m.useScatter = true;
    m.scatter_id = symbols - 1;
    for (int r = 0; r < reels; ++r) {
        std::vector<int> strip;
        const int length = mt.RandomRange(1, 7);
        for (int i = 0; i < length; ++i) strip.push_back(mt.RandomRange(0, symbols - 1));
        m.reels.push_back(strip);
    }
    // Zero lines is a valid draw, so machines that pay through the scatter alone are covered too.
    const int lines = mt.RandomRange(0, 6);
    for (int l = 0; l < lines; ++l) {
        std::vector<int> rows;
        for (int r = 0; r < reels; ++r) rows.push_back(mt.RandomRange(0, 9) == 0 ? -1 : mt.RandomRange(0, m.rows - 1));
        m.lines.emplace_back(rows);
    }
    const int payRows = mt.RandomRange(1, 8);
    for (int i = 0; i < payRows; ++i) {
        std::vector<int> line;
        // The upper bound leaves out the last id, so the scatter never appears in a pay line.
        for (int r = 0; r < reels; ++r) line.push_back(mt.RandomRange(-1, symbols - 2));
        PayLine row(line, mt.RandomRange(0, 30), mt.RandomRange(0, 2) == 0 ? mt.RandomRange(1, 4) : 0);
        if (multipliers) {
            // Zero is drawn on purpose: such a multiplier wipes out the pay of a row that matches.
            row.payMult = mt.RandomRange(0, 3);
            row.freeSpinsMult = mt.RandomRange(0, 2);
        }
        m.payTable.push_back(row);
    }
    // Counts grow by one or two, so none is listed twice and some have no pay row. They stop at
    // the number of cells in the window, such as 6 for two reels of three rows.
    for (int count = 1; count <= reels * m.rows; count += mt.RandomRange(1, 2)) {
        ScatterPay pay{count, mt.RandomRange(0, 9), mt.RandomRange(0, 3), 1, 1, {}};
        if (multipliers) {
            pay.payMult = mt.RandomRange(0, 3);
            pay.freeSpinsMult = mt.RandomRange(0, 2);
        }
        m.scatterPayTable.push_back(pay);
    }
    return m;
}

TEST(ExactReturn, EnumerationEqualsEverySearchedWindow) {
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const SlotMachineData m = RandomMachine(seed, true);
        // With at most 4 reels of 7 stops there are no more than 2401 windows, few enough to
        // search one by one for 300 seeds.
        ExpectSameSums(EnumerateReturn(m, 2), BruteForceReturn(m, 2), true);
    }
    const SlotMachineData tiny = Load("app/files/Slot/tiny_machine.json");
    ExpectSameSums(EnumerateReturn(tiny), BruteForceReturn(tiny), true);
}

TEST(ExactReturn, SeparableSumsEqualTheEnumerationWithoutMultipliers) {
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const SlotMachineData m = RandomMachine(seed, false);
        const auto separable = SeparableReturn(m);
        // The result is optional and is dereferenced below, so the test has to stop here if it is
        // empty.
        ASSERT_TRUE(separable);
        EXPECT_FALSE(separable->wins);
        ExpectSameSums(*separable, BruteForceReturn(m, 2), false);
    }
    EXPECT_FALSE(SeparableReturn(Load("app/files/Slot/default_machine.json")));  // its wild rows multiply
}

TEST(ExactReturn, DefaultMachineEnumerationAgreesWithTheSeparableSumsOnceMultipliersAreGone) {
    SlotMachineData m = Load("app/files/Slot/default_machine.json");
    ASSERT_EQ(m.ReelsCount(), 5);
    // A factor of 1 changes nothing, so the machine keeps its strips, lines and pays but becomes
    // one that SeparableReturn accepts.
    for (auto& row : m.payTable) row.payMult = row.freeSpinsMult = 1;
    for (auto& row : m.scatterPayTable) row.payMult = row.freeSpinsMult = 1;
    const auto separable = SeparableReturn(m);
    ASSERT_TRUE(separable);
    ExpectSameSums(*separable, EnumerateReturn(m), false);
}

TEST(ExactReturn, StripsLongerThan255AndCountsBeyond32Bits) {
    SlotMachineData m = RandomMachine(11, true);
    // Both strips have stops that an 8-bit index cannot reach, and 300 x 257 still makes only
    // 77100 windows to search.
    m.reels = {std::vector<int>(300, 1), std::vector<int>(257, 2)};
    m.reels[0][5] = 0;
    m.reels[1][200] = m.scatter_id;
    // The random lines and pay rows were made for another set of reels, so they are replaced along
    // with the strips.
    m.lines = {LinePath({0, 0}), LinePath({0, -1})};
    m.payTable = {PayLine({1, 2}, 3, 1), PayLine({1, -1}, 1, 0)};
    ExpectSameSums(EnumerateReturn(m), BruteForceReturn(m), true);

    // 5 reels of 100 stops and 20 lines: 10^10 combinations, 2 x 10^11 line bets.
    SlotMachineData big = RandomMachine(3, false);
    big.rows = 1;
    big.reels.assign(5, std::vector<int>(100, 1));
    big.lines.assign(20, LinePath({0, 0, 0, 0, 0}));
    big.payTable = {PayLine({1, 1, 1, 1, 1}, 2, 0)};
    // With the scatter off, the return below rests on the lines alone.
    big.useScatter = false;
    const auto sums = SeparableReturn(big);
    ASSERT_TRUE(sums);
    EXPECT_EQ(ToDecimalString(sums->combinations), "10000000000");
    // 10^10 windows x 20 lines x a pay of 2; both this and the number of windows are beyond 32
    // bits.
    EXPECT_EQ(ToDecimalString(sums->lineValue), "400000000000");
    const ReturnFigures figures = FiguresOf(*sums, big);
    ASSERT_TRUE(figures.rtp);
    EXPECT_EQ(figures.rtp->ToString(), "2/1");  // every spin pays 2 on each of the 20 lines
}

TEST(ExactReturn, FiguresDivideOnce) {
    // One reel, one row, strip of four: two of them pay 3 on the line, one is a scatter paying 8
    // with 2 free spins and a multiplier of 2.
    SlotMachineData m;
    m.rows = 1;
    m.symbols = {{"a", true}, {"b", true}, {"scatter", false}};
    m.reels = {{0, 0, 1, 2}};
    m.lines = {LinePath({0})};
    m.payTable = {PayLine({0}, 3, 0)};
    m.useScatter = true;
    m.scatter_id = 2;
    // In order: one scatter, pay 8, 2 free spins, pay multiplier 2, free spin multiplier 1.
    m.scatterPayTable = {ScatterPay{1, 8, 2, 2, 1, {}}};
    const ReturnSums sums = EnumerateReturn(m);
    const ReturnFigures f = FiguresOf(sums, m);
    EXPECT_EQ(f.rtp->ToString(), "11/2");  // (3 + 3 + 8 x 2) / 4 stops, one line
    // One stop in four gives 2 free spins. Each paid spin thus brings 2 spins in total, which
    // doubles 11/2 to 11.
    EXPECT_EQ(f.freeSpinsPerSpin.ToString(), "1/2");
    EXPECT_EQ(f.rtpWithFreeSpins->ToString(), "11/1");  // 1 / (1 - 1/2) spins per paid spin
    // This figure takes the scatter's 8 without its multiplier: 1.5 + 2 gives 350 percent, against
    // an rtp of 550.
    EXPECT_DOUBLE_EQ(f.toolPayoutPercent, (6.0 / 4 + 8.0 / 4) * 100);

    // Free spins at the line bet: 2 x 3 / 4 per spin, so they never end.
    EXPECT_FALSE(FiguresOf(sums, m, 3).rtpWithFreeSpins);
    // Free spins no longer grow with the line bet, so the rate falls back from 3/2 to 1/2 and the
    // series ends.
    m.useLineBetFreeSpinMultiplier = false;
    EXPECT_TRUE(FiguresOf(sums, m, 3).rtpWithFreeSpins);
    m.useLineBetMultiplier = false;
    EXPECT_EQ(FiguresOf(sums, m, 2).rtp->ToString(), "11/4");  // pay unscaled, bet doubled

    m.lines.clear();  // no lines: nothing bet, the tools' figure keeps the scatter alone
    // With a bet of zero there is nothing to divide by, so rtp is left empty instead of being set
    // to 0.
    const ReturnFigures none = FiguresOf(EnumerateReturn(m), m);
    EXPECT_FALSE(none.rtp);
    EXPECT_DOUBLE_EQ(none.toolPayoutPercent, 8.0 / 4 * 100);
}

}  // namespace
