/*
 * Checks the win search on symbol windows filled by hand, with no scene or clock involved. A
 * window, a pay table and line paths go in; out come the winning row of a line, the scatter and
 * jackpot wins, and the totals over a whole spin. Some tests call the free search functions
 * directly, while others use a WinSearch, whose getters describe its latest SearchWinSymbols call
 * and therefore need that call first. Two cross-checks keep parallel code in step: the counting
 * search beside the full one, and the indexed pay table beside the plain scan.
 */
#include <gtest/gtest.h>

#include <vector>

#include "slot/engine/random_mt.h"
#include "slot/engine/win_search.h"

namespace {

using namespace Spinwell;

constexpr int A = 0;
constexpr int B = 1;
constexpr int C = 2;
constexpr int W = 3;
constexpr int S = 4;  // scatter
// In a pay row this is the any entry: it matches whatever lies under the probe, even no symbol.
constexpr int _ = -1;

// Three rows on five reels; each vector is one reel, top probe first.
SymbolWindow window(const std::vector<std::vector<int>>& reels) {
    // Row counts come from the inner vectors, so reels may be short or uneven: {{A}, {A}} gives
    // two reels of one row.
    std::vector<int> rows;
    for (const auto& reel : reels) rows.push_back(static_cast<int>(reel.size()));
    SymbolWindow w(rows);
    for (int r = 0; r < static_cast<int>(reels.size()); ++r) {
        for (int j = 0; j < static_cast<int>(reels[r].size()); ++j) w.Set(r, j, reels[r][j]);
    }
    return w;
}

// A path holds one probe index per reel, counted from the top. In a three-row window, 1 is the
// middle symbol.
const LinePath kMiddle({1, 1, 1, 1, 1});
const LinePath kTop({0, 0, 0, 0, 0});

// Ids may be fewer than the line's reels: {A, A} built here matches a five-reel line, its
// remaining places accepting anything. Rows whose line is assigned directly get no such filling
// and keep their length.
PayLine row(std::vector<int> ids, int pay, int spins, int payMult = 1, int spinsMult = 1) {
    PayLine p(std::move(ids), pay, spins);
    p.payMult = payMult;
    p.freeSpinsMult = spinsMult;
    return p;
}

// A matching row replaces the one held so far if it has more pay or more free spins, and equal
// values keep the earlier row. The comparison is only with the row currently held, so table order
// matters: 50 coins lose to 20 coins with 5 spins, which then lose to 40 coins, although 50 was
// the highest pay.
TEST(LineSearch, TieBreakBetweenRows) {
    // The middle path reads A, A, A, B, B here. That is why {A, B} fails on the second reel, while
    // {A, A} and {A, A, A} both match.
    const SymbolWindow w = window({{B, A, C}, {B, A, C}, {B, A, C}, {C, B, A}, {C, B, A}});
    struct Case {
        const char* name;
        std::vector<PayLine> table;
        int expectedRow;
    };
    const std::vector<Case> cases{
        {"more free spins replace, then more pay replaces",
         {row({A, A, A}, 50, 0), row({A, A}, 20, 5), row({A, A, A}, 40, 0)},
         2},
        {"more free spins replace even when paying less", {row({A, A, A}, 50, 0), row({A, A}, 20, 5)}, 1},
        {"equal pay and spins keep the earlier row", {row({A, A}, 30, 2), row({A, A, A}, 30, 2)}, 0},
        {"less pay and fewer spins keep the earlier row", {row({A, A, A}, 30, 2), row({A, A}, 10, 1)}, 0},
        {"more pay with fewer spins replaces", {row({A, A}, 10, 5), row({A, A, A}, 11, 0)}, 1},
        {"non-matching rows are passed over", {row({B, A}, 999, 0), row({A, A}, 5, 0), row({A, B}, 999, 9)}, 1},
        {"no match", {row({C, C}, 5, 0)}, -1},
        {"empty table", {}, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindWinRow(c.table, w, kMiddle), c.expectedRow) << c.name;
    }
    // The part's example pays 40.
    const auto win = FindWin(cases[0].table, w, kMiddle);
    ASSERT_TRUE(win.has_value());
    EXPECT_EQ(win->Pay(), 40);
    EXPECT_EQ(win->FreeSpins(), 0);
}

TEST(LineSearch, MatchedSymbolsAreTheSpecificPositionsOnly) {
    const SymbolWindow w = window({{B, A, C}, {B, W, C}, {B, A, C}, {C, B, A}, {C, B, A}});
    const std::vector<PayLine> table{row({A, _, A}, 10, 0)};
    const auto win = FindWin(table, w, kMiddle);
    ASSERT_TRUE(win.has_value());
    // Cells are pairs of reel and probe. Reel 1 is under the any entry, so its symbol is not part
    // of the win and would not be animated with it.
    EXPECT_EQ(win->Symbols(), (std::vector<SymbolCell>{{0, 1}, {2, 1}}));
    // The counting twin keeps only the number of matched symbols, 2 here, and its text leaves out
    // the free spins multiplier.
    const auto calc = FindWinCalc(table, w, kMiddle);
    ASSERT_TRUE(calc.has_value());
    EXPECT_EQ(calc->symbols, 2);
    EXPECT_EQ(calc->ToString(), "Pay: 10 ; FreeSpin: 0 ; PayMult: 1");
    EXPECT_EQ(win->ToString(), "Pay: 10 ; FreeSpin: 0 ; PayMult: 1 ; FreeSpinsMult: 1");
}

TEST(LineSearch, ProbeWithoutSymbolIsNoMatchNotACrash) {
    SymbolWindow w = window({{B, A, C}, {B, A, C}, {B, A, C}, {C, B, A}, {C, B, A}});
    w.Set(1, 1, kNoSymbol);  // nothing under the probe
    EXPECT_EQ(FindWinRow(std::vector<PayLine>{row({A, A}, 10, 0)}, w, kMiddle), -1);
    // An any-entry over the empty probe still matches.
    EXPECT_EQ(FindWinRow(std::vector<PayLine>{row({A, _, A}, 10, 0)}, w, kMiddle), 0);

    // A line that skips reel 2 (no probe there), and a line whose probe index lies outside the reel.
    const LinePath skipping({1, -1, 1, 1, 1});
    // A path entry of -1 reads as no symbol, so a row that names a symbol on that reel fails while
    // an any entry there still matches.
    EXPECT_EQ(FindWinRow(std::vector<PayLine>{row({A, A, A}, 10, 0)}, w, skipping), -1);
    EXPECT_EQ(FindWinRow(std::vector<PayLine>{row({A, _, A}, 10, 0)}, w, skipping), 0);
    // Index 7 in a reel of three rows must read as no symbol, not run past the reel's data.
    const LinePath outside({1, 7, 1, 1, 1});
    EXPECT_EQ(FindWinRow(std::vector<PayLine>{row({A, A}, 10, 0)}, w, outside), -1);

    // A window with fewer reels than the line: the missing reels have no symbol.
    const SymbolWindow narrow = window({{A}, {A}});
    EXPECT_EQ(FindWinRow(std::vector<PayLine>{row({A, A, A}, 10, 0)}, narrow, kTop), -1);
    EXPECT_EQ(FindWinRow(std::vector<PayLine>{row({A, A}, 10, 0)}, narrow, kTop), 0);
}

TEST(LineSearch, RowShorterThanTheLineNeverMatches) {
    const SymbolWindow w = SymbolWindow::Uniform(6, 1);
    PayLine shortRow;
    // Assigned directly to keep exactly three entries. Against four probes the row fails even
    // though every entry would accept anything; with a fourth entry it matches.
    shortRow.line = {_, _, _};
    EXPECT_FALSE(PayLineMatches(shortRow, w, LinePath({0, 0, 0, 0})));
    shortRow.line = {_, _, _, _};
    EXPECT_TRUE(PayLineMatches(shortRow, w, LinePath({0, 0, 0, 0})));
    // Six reels: more probes than any row has entries.
    EXPECT_FALSE(PayLineMatches(PayLine(), w, LinePath({0, 0, 0, 0, 0, 0})));
}

TEST(SymbolWindowTest, StripStopFillsBottomUpAndWraps) {
    SymbolWindow w = SymbolWindow::Uniform(2, 3);
    const std::vector<int> strip{10, 11, 12, 13};
    // The stop is the strip position shown in the bottom row, and higher rows take the following
    // positions. Stop 0 puts 10 at the bottom, then 11, then 12 at the top.
    w.SetReelFromStrip(0, strip, 0);
    EXPECT_EQ(w.At(0, 0), 12);
    EXPECT_EQ(w.At(0, 1), 11);
    EXPECT_EQ(w.At(0, 2), 10);
    // Stop 3 puts 13 at the bottom; the next position wraps to the start of the strip, giving 10
    // and then 11 above it.
    w.SetReelFromStrip(1, strip, 3);
    EXPECT_EQ(w.At(1, 0), 11);
    EXPECT_EQ(w.At(1, 1), 10);
    EXPECT_EQ(w.At(1, 2), 13);
    // An empty strip has no position to wrap to, so the reel is cleared instead of keeping its
    // earlier symbols.
    w.SetReelFromStrip(1, {}, 3);
    EXPECT_EQ(w.At(1, 0), kNoSymbol);
    // Reading outside the window gives kNoSymbol instead of failing, which the line search relies
    // on for short windows and stray probe indexes.
    EXPECT_EQ(w.At(5, 0), kNoSymbol);
    EXPECT_EQ(w.At(0, -1), kNoSymbol);
    w.Set(9, 9, A);  // ignored
    EXPECT_EQ(w.ReelsCount(), 2);
}

WinSearchSetup scatterSetup() {
    WinSearchSetup setup;
    setup.scatter.useScatter = true;
    setup.scatter.scatter_id = S;
    // Three scatters pay 10 coins and 5 free spins; the totals tests below count on these numbers.
    ScatterPay three{3, 10, 5, 1, 1, {}};
    ScatterPay four{4, 20, 0, 2, 1, {}};
    ScatterPay five{5, 50, 10, 1, 2, {}};
    setup.scatter.scatterPayTable = {three, four, five};
    return setup;
}

TEST(ScatterSearch, CountSelectsTheRowAndSymbolsAreListedInReelOrder) {
    WinSearch search(scatterSetup());
    // Scatters count wherever they stand, two on reel 0 included, so these four select the row
    // paying 20. The empty list of lines shows that a scatter win needs no pay line.
    search.SearchWinSymbols(window({{S, A, S}, {B, B, B}, {A, S, C}, {C, C, S}, {A, A, A}}), {});
    ASSERT_TRUE(search.HasScatterWin());
    EXPECT_EQ(search.ScatterWin()->Pay(), 20);
    EXPECT_EQ(search.ScatterWinSymbols(), (std::vector<SymbolCell>{{0, 0}, {0, 2}, {2, 1}, {3, 2}}));
}

TEST(ScatterSearch, PrioritiesAndEdgesTable) {
    struct Case {
        const char* name;
        int scatters;
        std::vector<int> counts;  // scattersCount of each row, pay = row index + 1
        bool useScatter;
        int expectedPay;  // 0: no scatter win
    };
    const std::vector<Case> cases{
        {"six scatters with rows for 3, 4 and 5", 6, {3, 4, 5}, true, 0},
        {"several rows for the same count: the last counts", 3, {3, 4, 3}, true, 3},
        {"row count 0 never pays", 0, {0, 3}, true, 0},
        {"scatters off", 3, {3}, false, 0},
        {"two scatters, no row", 2, {3, 4}, true, 0},
    };
    for (const auto& c : cases) {
        WinSearchSetup setup;
        setup.scatter.useScatter = c.useScatter;
        setup.scatter.scatter_id = S;
        for (std::size_t i = 0; i < c.counts.size(); ++i) {
            ScatterPay p;
            p.scattersCount = c.counts[i];
            // Pay is the row's index plus one, so the amount tells which row was taken: counts {3,
            // 4, 3} with three scatters give 3, the last row.
            p.pay = static_cast<int>(i) + 1;
            setup.scatter.scatterPayTable.push_back(p);
        }
        SymbolWindow w = SymbolWindow::Uniform(5, 3);
        // Cells are filled reel by reel, so six scatters cover reels 0 and 1. A row's count must
        // be met exactly: these six do not fall back to the row for five.
        for (int k = 0; k < 15; ++k) w.Set(k / 3, k % 3, k < c.scatters ? S : A);
        WinSearch search(setup);
        search.SearchWinSymbols(w, {});
        EXPECT_EQ(search.HasScatterWin(), c.expectedPay != 0) << c.name;
        EXPECT_EQ(search.ScatterWin() ? search.ScatterWin()->Pay() : 0, c.expectedPay) << c.name;
        // Without a win the scatter list is emptied.
        EXPECT_EQ(search.ScatterWinSymbols().empty(), c.expectedPay == 0) << c.name;
    }
}

// Fills the window reel by reel with the two groups and then with single symbols. The groups
// together must fit the 15 cells. Which group is put first decides which one the search meets
// first, and that settles a tie.
SymbolWindow jackpotWindow(int cherries, int bells, bool cherriesFirst) {
    SymbolWindow w = SymbolWindow::Uniform(5, 3);
    int k = 0;
    auto put = [&](int id, int n) {
        for (int i = 0; i < n; ++i, ++k) w.Set(k / 3, k % 3, id);
    };
    if (cherriesFirst) {
        put(A, cherries);
        put(B, bells);
    } else {
        put(B, bells);
        put(A, cherries);
    }
    // The filler ids run from 10 to 24, each at most once, so they never join A or B and never
    // form a group larger than one.
    for (; k < 15; ++k) w.Set(k / 3, k % 3, 10 + k);  // all different
    return w;
}

TEST(JackpotSearch, PrioritiesTable) {
    struct Case {
        const char* name;
        JackpotRules rules;
        int cherries;
        int bells;
        bool cherriesFirst;
        JackPotType expected;
        int expectedSymbol;
    };
    // Groups of 4, 5 and 6 bring mini, maxi and mega. These are minimum sizes: seven cherries are
    // a mega, and with the mega switched off eight are a maxi.
    JackpotRules all;
    all.useMiniJacPot = all.useMaxiJacPot = all.useMegaJacPot = true;
    all.miniJackPotCount = 4;
    all.maxiJackPotCount = 5;
    all.megaJackPotCount = 6;
    JackpotRules megaZero = all;
    // A count of 0 disables that jackpot. Read as a minimum it would be met by any group and
    // always win.
    megaZero.megaJackPotCount = 0;
    JackpotRules noMega = all;
    noMega.useMegaJacPot = false;
    JackpotRules fixedBell = all;
    // With a fixed symbol only its own cells count: nine cherries are ignored and four bells give
    // a mini.
    fixedBell.jp_symbol_id = B;
    JackpotRules none;
    // The count of 1 would be met by any symbol, so this case proves that the use flags alone can
    // keep a jackpot from falling.
    none.miniJackPotCount = 1;

    const std::vector<Case> cases{
        {"tie: the group met first", all, 4, 4, true, JackPotType::Mini, A},
        {"tie the other way", all, 4, 4, false, JackPotType::Mini, B},
        {"largest group wins", all, 4, 5, true, JackPotType::Maxi, B},
        {"mega before maxi before mini", all, 7, 0, true, JackPotType::Mega, A},
        {"mega count 0 never falls, maxi still does", megaZero, 9, 0, true, JackPotType::Maxi, A},
        {"mega count 0 never falls, mini still does", megaZero, 4, 0, true, JackPotType::Mini, A},
        {"mega off falls back to maxi", noMega, 8, 0, true, JackPotType::Maxi, A},
        {"below every count", all, 3, 3, true, JackPotType::None, -1},
        {"fixed jackpot symbol", fixedBell, 9, 4, true, JackPotType::Mini, B},
        {"fixed symbol not shown", fixedBell, 9, 0, true, JackPotType::None, -1},
        {"nothing enabled", none, 15, 0, true, JackPotType::None, -1},
    };
    for (const auto& c : cases) {
        const SymbolWindow w = jackpotWindow(c.cherries, c.bells, c.cherriesFirst);
        std::vector<SymbolCell> symbols;
        EXPECT_EQ(GetJackPotWin(c.rules, w, &symbols), c.expected) << c.name;
        // The cell list must agree with the result: empty without a jackpot, otherwise exactly the
        // cells of the winning symbol.
        if (c.expected == JackPotType::None) {
            EXPECT_TRUE(symbols.empty()) << c.name;
        } else {
            EXPECT_EQ(symbols, SymbolCells(w, c.expectedSymbol)) << c.name;
        }
    }
}

TEST(JackpotSearch, EmptyWindowHasNoGroup) {
    JackpotRules rules;
    rules.useMiniJacPot = true;
    // With a count of 1, any group would do. Cells without a symbol must therefore not be grouped,
    // or a blank window would win.
    rules.miniJackPotCount = 1;
    EXPECT_EQ(GetJackPotWin(rules, SymbolWindow::Uniform(5, 3)), JackPotType::None);
    EXPECT_EQ(GetJackPotWin(rules, SymbolWindow()), JackPotType::None);
}

TEST(Totals, MultipliersApplyToTheSums) {
    WinSearchSetup setup = scatterSetup();
    // Coins and spins add up over the winning lines while the multipliers are multiplied together:
    // 10 + 20 = 30 coins, 2 x 3 = 6, 1 + 2 = 3 spins, and 1 x 4 = 4.
    setup.payTableFull = {row({A, A, A}, 10, 1, 2, 0), row({B, B, B}, 20, 2, 3, 4)};
    WinSearch search(setup);
    const SymbolWindow w = window({{A, B, C}, {A, B, C}, {A, B, C}, {C, C, C}, {C, C, C}});
    // The third path reads C on every reel and has no row in the table, so only two lines win.
    const std::vector<LinePath> lines{kTop, kMiddle, LinePath({2, 2, 2, 2, 2})};
    search.SearchWinSymbols(w, lines);
    EXPECT_EQ(search.GetWinLinesCount(), 2);
    EXPECT_EQ(search.GetWinCoins(), 30);
    EXPECT_EQ(search.GetPayMultiplier(), 6);  // 30 x 6 = 180 coins
    EXPECT_EQ(search.GetWinSpins(), 3);
    EXPECT_EQ(search.GetFreeSpinsMultiplier(), 4);  // a line's 0 counts as 1
    bool line = false, scatter = false;
    // Starts at Mega so that the None expected below can only come from the call.
    JackPotType jp = JackPotType::Mega;
    EXPECT_TRUE(search.HasAnyWinn(line, scatter, jp));
    EXPECT_TRUE(line);
    EXPECT_FALSE(scatter);
    EXPECT_EQ(jp, JackPotType::None);
}

TEST(Totals, ScatterJoinsTheSumsAndMultipliersBelowOneCountAsOne) {
    WinSearchSetup setup = scatterSetup();
    // The scatter's multipliers of 0 and -2 and the line's pay multiplier of -5 all count as 1,
    // leaving only the line's free spins multiplier of 3.
    setup.scatter.scatterPayTable[0].payMult = 0;
    setup.scatter.scatterPayTable[0].freeSpinsMult = -2;
    setup.payTableFull = {row({A, A, A}, 10, 1, -5, 3)};
    WinSearch search(setup);
    const SymbolWindow w = window({{S, A, C}, {S, A, C}, {S, A, C}, {C, C, C}, {C, C, C}});
    search.SearchWinSymbols(w, std::vector<LinePath>{kMiddle});
    // Line and scatter are added together: 10 + 10 coins here, and 1 + 5 spins below.
    EXPECT_EQ(search.GetWinCoins(), 20);
    EXPECT_EQ(search.GetWinSpins(), 6);
    EXPECT_EQ(search.GetPayMultiplier(), 1);
    EXPECT_EQ(search.GetFreeSpinsMultiplier(), 3);
    EXPECT_EQ(search.GetWinLinesCount(), 1);  // the scatter is not a line

    // The counting twin keeps the line and scatter parts apart, so its fields are the summands of
    // the totals above. It also passes -5 on unchanged, so whoever combines the parts has to allow
    // for negative multipliers.
    const SpinCalc calc = search.SearchWinCalc(w, std::vector<LinePath>{kMiddle});
    EXPECT_EQ(calc.lineCoins, 10);
    EXPECT_EQ(calc.lineSpins, 1);
    EXPECT_EQ(calc.linePayMult, -5);  // the counting twin only lifts 0
    EXPECT_EQ(calc.scatterCoins, 10);
    EXPECT_EQ(calc.scatterSpins, 5);
    EXPECT_EQ(calc.scatterPayMult, 1);
    EXPECT_EQ(calc.linesCount, 1);
}

TEST(Totals, HugeTablesSaturateInsteadOfWrapping) {
    WinSearchSetup setup;
    const int big = 2000000000;
    // Eight identical lines win this row. The coins reach 16,000,000,000, beyond 32 bits but exact
    // in 64. The multiplier of two lines, 4 x 10^18, still fits in 64 bits; the third would
    // overflow, so the product stays at the largest value.
    setup.payTableFull = {row({A}, big, 0, big, big)};
    WinSearch search(setup);
    const std::vector<LinePath> lines(8, kTop);
    search.SearchWinSymbols(window({{A}}), lines);
    EXPECT_EQ(search.GetWinCoins(), 8LL * big);
    EXPECT_EQ(search.GetPayMultiplier(), INT64_MAX);
    EXPECT_EQ(search.GetFreeSpinsMultiplier(), INT64_MAX);
}

// The indexed table must give the plain scan's answer, tie-break included, on any window.
TEST(CompiledTable, AgreesWithThePlainScan) {
    // The fixed seed makes every run draw the same tables and windows, so a mismatch can be
    // repeated from the round and trial it prints.
    RandomMT mt(31337);
    for (int round = 0; round < 40; ++round) {
        std::vector<PayLine> table;
        const int rows = mt.RandomRange(0, 60);
        for (int i = 0; i < rows; ++i) {
            std::vector<int> ids;
            const int length = mt.RandomRange(0, 6);  // some rows are short or long on purpose
            for (int k = 0; k < length; ++k) ids.push_back(mt.RandomRange(0, 3) == 0 ? _ : mt.RandomRange(-2, 5));
            PayLine p;
            // Assigned past the constructor, which would fill short rows up. Both searches must
            // treat these odd lengths alike.
            p.line = ids;  // not rebuilt
            p.pay = mt.RandomRange(0, 5);
            p.freeSpins = mt.RandomRange(0, 3);
            table.push_back(p);
        }
        // The index is built once per table and then asked about 200 windows, so it cannot depend
        // on any one of them.
        const CompiledPayTable compiled(table);
        const int reels = mt.RandomRange(1, 6);
        SymbolWindow w = SymbolWindow::Uniform(reels, 3);
        for (int trial = 0; trial < 200; ++trial) {
            for (int r = 0; r < reels; ++r) {
                for (int j = 0; j < 3; ++j) w.Set(r, j, mt.RandomRange(-2, 6));  // -2: a stray negative id
            }
            std::vector<int> path;
            // Some reels get -1, so lines that skip a reel are compared as well.
            for (int r = 0; r < reels; ++r) path.push_back(mt.RandomRange(-1, 2));
            const LinePath line(path);
            int matched = -1;
            const int expected = FindWinRow(table, w, line);
            ASSERT_EQ(compiled.FindWinRow(w, line, &matched), expected) << "round " << round << " trial " << trial;
            if (expected >= 0) {
                // The matched count is compared only when a row won, since without one there is
                // nothing to count.
                EXPECT_EQ(matched, GetPayLineWinCalc(table[static_cast<std::size_t>(expected)], w, line)->symbols);
            }
        }
    }
}

// Stands in for the receiver of line events and keeps the actions in the order they arrive.
struct Recorder : RowEventTarget {
    std::vector<SlotEventAction> seen;
    void OnRowAction(SlotEventAction action) override { seen.push_back(action); }
};

TEST(LineEvents, WinningRowsRunTheirActionsInLineOrder) {
    WinSearchSetup setup;
    PayLine chest = row({A, A}, 5, 0);
    chest.LineEvent.actions = {SlotEventAction::ShowChestMiniGame};
    PayLine wheel = row({B, B}, 5, 0);
    wheel.LineEvent.actions = {SlotEventAction::ShowFortuneWheel, SlotEventAction::AddLevelProgress_50};
    // The table lists the chest row first, but the lines are searched as top, bottom, middle. The
    // top line reads B, B and gives both wheel actions, the bottom C, C has none, and the middle
    // A, A gives the chest. The order seen is thus that of the lines, not of the table.
    setup.payTableFull = {chest, wheel, row({C, C}, 5, 0)};
    WinSearch search(setup);
    search.SearchWinSymbols(window({{B, A, C}, {B, A, C}}),
                            std::vector<LinePath>{LinePath({0, 0}), LinePath({2, 2}), LinePath({1, 1})});
    Recorder recorder;
    search.StartLineEvents(&recorder);
    EXPECT_EQ(recorder.seen, (std::vector<SlotEventAction>{SlotEventAction::ShowFortuneWheel,
                                                           SlotEventAction::AddLevelProgress_50,
                                                           SlotEventAction::ShowChestMiniGame}));
    search.StartLineEvents(nullptr);  // no target: nothing happens

    // Resetting forgets the last search, so the same object reports no win and zero coins.
    search.ResetLineWinning();
    bool line = true, scatter = true;
    JackPotType jp = JackPotType::Mini;
    EXPECT_FALSE(search.HasAnyWinn(line, scatter, jp));
    EXPECT_EQ(search.GetWinCoins(), 0);
}

TEST(RowEventNames, OnlyTheFixedListIsKnown) {
    for (auto action : {SlotEventAction::AddLevelProgress_100, SlotEventAction::AddLevelProgress_50,
                        SlotEventAction::ShowChestMiniGame, SlotEventAction::ShowFortuneWheel}) {
        // Each action must survive the trip to its name and back, so the two lookups have to be
        // changed together.
        EXPECT_EQ(SlotEventActionFromName(SlotEventActionName(action)), action);
    }
    // Names are matched exactly, case included, and an unknown or empty one gives no action.
    EXPECT_FALSE(SlotEventActionFromName("showchestminigame").has_value());
    EXPECT_FALSE(SlotEventActionFromName("System.Diagnostics.Process.Start").has_value());
    EXPECT_FALSE(SlotEventActionFromName("").has_value());
}

}  // namespace
