/*
 * Checks how a pay table grows by the rows in which the wild stands in for symbols, and the two
 * helpers behind it: the fixed-length pay row and the counter that walks through sets of
 * positions. The expansion tests build rows, take their options from rules(), call
 * CreateFullPaytable and compare the symbols through lines(). Order is part of each comparison: a
 * row comes first, then its variants with the last position changing fastest. The call also
 * changes the table passed in, so some tests read table[0] afterwards.
 */
#include <gtest/gtest.h>

#include <vector>

#include "slot/engine/pay_table.h"

namespace {

using Spinwell::ComboCounter;
using Spinwell::CreateFullPaytable;
using Spinwell::PayLine;
using Spinwell::SlotEventAction;
using Spinwell::WildRules;

// The ids are indexes into wildSubstitute in rules(), so the values here and the order of that
// list must change together.
constexpr int A = 0;
constexpr int B = 1;
constexpr int C = 2;
constexpr int W = 3;
// Marks a position where any symbol will do; the expansion passes over it.
constexpr int _ = -1;

// A, C and the wild itself may be substituted; B may not.
WildRules rules(bool firstPosition, int reels = 5) {
    WildRules r;
    r.reelsCount = reels;
    r.useWild = true;
    r.wild_id = W;
    r.useWildInFirstPosition = firstPosition;
    // Indexed by symbol id. An id past the end, such as the 17 used below, counts as one the wild
    // may not replace.
    r.wildSubstitute = {true, false, true, true};
    return r;
}

// Keeps only the symbols, so pays and multipliers need checks of their own.
std::vector<std::vector<int>> lines(const std::vector<PayLine>& rows) {
    std::vector<std::vector<int>> out;
    for (const auto& row : rows) out.push_back(row.line);
    return out;
}

TEST(WildVariants, WithoutFirstPositionTheFirstSymbolStays) {
    // The first A is fixed, which leaves two places for the wild: 2^2 - 1 = 3 variants after the
    // row itself.
    std::vector<PayLine> table{PayLine({A, A, A, _, _}, 50, 0)};
    const auto full = CreateFullPaytable(table, rules(false));
    EXPECT_EQ(lines(full), (std::vector<std::vector<int>>{
                               {A, A, A, _, _}, {A, A, W, _, _}, {A, W, A, _, _}, {A, W, W, _, _}}));
}

TEST(WildVariants, WithFirstPositionOneSymbolStaysAndNoAllWildRow) {
    // All three places are open, giving 2^3 - 1 = 7 choices. The one that would replace every
    // symbol is dropped, so 6 variants follow the row.
    std::vector<PayLine> table{PayLine({A, A, A, _, _}, 50, 0)};
    const auto full = CreateFullPaytable(table, rules(true));
    EXPECT_EQ(lines(full), (std::vector<std::vector<int>>{{A, A, A, _, _},
                                                          {A, A, W, _, _},
                                                          {A, W, A, _, _},
                                                          {A, W, W, _, _},
                                                          {W, A, A, _, _},
                                                          {W, A, W, _, _},
                                                          {W, W, A, _, _}}));
    EXPECT_TRUE(table[0].useWildInFirstPosition);  // the row took the slot's option
}

TEST(WildVariants, PositionRulesTable) {
    struct Case {
        const char* name;
        std::vector<int> row;
        bool firstPosition;
        std::vector<std::vector<int>> variants;
    };
    // With the option off, the first symbol that is not the wild stays: W, A, A keeps its first A
    // and gives only W, A, W. With it on, at least one replaceable symbol must stay, and a B does
    // not count as one: in B, A the only candidate is the A, so there is no variant.
    const std::vector<Case> cases{
        {"non-substitutable second symbol", {A, B, _, _, _}, false, {}},
        {"non-substitutable first symbol is only kept", {B, A, A, _, _}, false, {{B, A, W, _, _}, {B, W, A, _, _}, {B, W, W, _, _}}},
        {"first-position option cannot replace a non-substitutable symbol", {B, A, _, _, _}, true, {}},
        {"row naming the wild keeps it", {W, A, A, _, _}, false, {{W, A, W, _, _}}},
        {"row naming the wild, option on", {W, A, A, _, _}, true, {{W, A, W, _, _}, {W, W, A, _, _}}},
        {"gaps are skipped", {A, _, C, _, A}, false, {{A, _, C, _, W}, {A, _, W, _, A}, {A, _, W, _, W}}},
        {"single symbol row", {A, _, _, _, _}, true, {}},
        {"all any", {_, _, _, _, _}, true, {}},
    };
    for (const auto& c : cases) {
        std::vector<PayLine> table{PayLine(c.row, 10, 0)};
        const auto full = CreateFullPaytable(table, rules(c.firstPosition));
        // Read after the call, so the expected list starts with the row as the expansion left it.
        std::vector<std::vector<int>> expected{table[0].line};
        expected.insert(expected.end(), c.variants.begin(), c.variants.end());
        EXPECT_EQ(lines(full), expected) << c.name;
    }
}

TEST(WildVariants, VariantsFollowTheirRowAndRowsAreNotComparedWithEachOther) {
    std::vector<PayLine> table{PayLine({A, A, _, _, _}, 20, 0), PayLine({A, W, _, _, _}, 30, 0),
                               PayLine({C, C, _, _, _}, 5, 0)};
    const auto full = CreateFullPaytable(table, rules(false));
    // The first row's variant equals the second row; both stay.
    EXPECT_EQ(lines(full), (std::vector<std::vector<int>>{
                               {A, A, _, _, _}, {A, W, _, _, _}, {A, W, _, _, _}, {C, C, _, _, _}, {C, W, _, _, _}}));
    // The two equal rows are told apart by their pay: 20 marks the variant of the first row, 30
    // the row that was in the table itself.
    EXPECT_EQ(full[1].pay, 20);
    EXPECT_EQ(full[2].pay, 30);
}

TEST(WildVariants, RowsAreClampedToTheReelsBeforeExpanding) {
    std::vector<PayLine> table{PayLine({A, A, A, A, A}, 100, 0)};
    const auto full = CreateFullPaytable(table, rules(false, 3));
    // Cutting first matters for the count: three symbols leave 3 variants, while the uncut five
    // would have given 2^4 - 1 = 15.
    EXPECT_EQ(table[0].line, (std::vector<int>{A, A, A, _, _}));
    EXPECT_EQ(lines(full), (std::vector<std::vector<int>>{
                               {A, A, A, _, _}, {A, A, W, _, _}, {A, W, A, _, _}, {A, W, W, _, _}}));
}

TEST(WildVariants, WithoutWildTheTableIsTheClampedRows) {
    WildRules r = rules(true, 4);
    r.useWild = false;
    std::vector<PayLine> table{PayLine({A, A, A, A, A}, 1, 0), PayLine({B, B, B}, 2, 0)};
    const auto full = CreateFullPaytable(table, r);
    EXPECT_EQ(lines(full), (std::vector<std::vector<int>>{{A, A, A, A, _}, {B, B, B, _, _}}));
    // Although the rules have the option on, a row takes it over only when the wild is in use.
    EXPECT_FALSE(table[0].useWildInFirstPosition);
}

TEST(WildVariants, VariantCarriesPaysMultipliersAndEventButNotTheSetupSwitch) {
    PayLine row({A, A, A, _, _}, 40, 3);
    row.payMult = 2;
    row.freeSpinsMult = 3;
    row.showEvent = true;
    row.LineEvent.actions = {SlotEventAction::ShowChestMiniGame};
    std::vector<PayLine> table{row};
    const auto full = CreateFullPaytable(table, rules(false));
    ASSERT_EQ(full.size(), 4u);
    EXPECT_TRUE(full[0].showEvent);
    // Starts at 1 because row 0 is the original, which keeps its showEvent.
    for (std::size_t i = 1; i < full.size(); ++i) {
        EXPECT_EQ(full[i].pay, 40);
        EXPECT_EQ(full[i].freeSpins, 3);
        EXPECT_EQ(full[i].payMult, 2);
        EXPECT_EQ(full[i].freeSpinsMult, 3);
        EXPECT_EQ(full[i].LineEvent, row.LineEvent);
        EXPECT_FALSE(full[i].showEvent);
    }
}

TEST(WildVariants, UnknownSymbolIdsAreNeverSubstituted) {
    std::vector<PayLine> table{PayLine({A, 17, 17, _, _}, 1, 0)};
    const auto full = CreateFullPaytable(table, rules(true));
    // Only position 0 (A) can take the wild, and one symbol must stay: no variant.
    EXPECT_EQ(full.size(), 1u);
}

TEST(PayLineRecord, RebuildClampAndEquality) {
    PayLine shortRow;
    shortRow.line = {A, B};
    // Assigning line directly skips the padding, so RebuildLine has to bring it to five: missing
    // places become -1, extra ones are cut off.
    shortRow.RebuildLine();
    EXPECT_EQ(shortRow.line, (std::vector<int>{A, B, _, _, _}));

    PayLine longRow;
    longRow.line = {A, B, C, A, B, C, A};
    longRow.RebuildLine();
    EXPECT_EQ(longRow.line, (std::vector<int>{A, B, C, A, B}));

    // Blanks the places from the given count on but keeps the length at five. A negative count
    // acts like 0 and blanks the whole row.
    longRow.ClampLine(2);
    EXPECT_EQ(longRow.line, (std::vector<int>{A, B, _, _, _}));
    longRow.ClampLine(-4);
    EXPECT_EQ(longRow.line, (std::vector<int>(5, _)));

    PayLine empty;
    EXPECT_EQ(empty.line, (std::vector<int>(5, _)));
    EXPECT_EQ(empty.payMult, 1);
    EXPECT_EQ(empty.freeSpinsMult, 1);

    PayLine three;
    three.line = {A, _, _};
    EXPECT_FALSE(three.IsEqual(PayLine({A}, 0, 0)));  // lengths differ
    // Only the symbols are compared: pays of 0 and 9 do not make the rows differ.
    EXPECT_TRUE(PayLine({A}, 0, 0).IsEqual(PayLine({A, _, _, _, _}, 9, 9)));
    EXPECT_TRUE(PayLine::ContainEqualLine({PayLine({B}, 0, 0), PayLine({A}, 0, 0)}, PayLine({A}, 1, 1)));
    EXPECT_FALSE(PayLine::ContainEqualLine({}, PayLine({A}, 1, 1)));
}

TEST(ComboCounterTest, VisitsSubsetsInCountingOrderLastDigitFastest) {
    // The positions act as binary digits with the last as the lowest: 001 is {9}, 010 is {7}, 011
    // is {7, 9}, up to 111. That makes 2^3 - 1 = 7 sets, because the empty set is left out. The
    // values are the given positions, not indexes into the list.
    ComboCounter counter({4, 7, 9});
    std::vector<std::vector<int>> seen;
    while (counter.Next()) seen.push_back(counter.SelectedPositions());
    EXPECT_EQ(seen, (std::vector<std::vector<int>>{{9}, {7}, {7, 9}, {4}, {4, 9}, {4, 7}, {4, 7, 9}}));
    EXPECT_FALSE(counter.Next());

    // Without positions the only set is the empty one, so the first Next() already returns false.
    ComboCounter none({});
    EXPECT_FALSE(none.Next());
}

}  // namespace
