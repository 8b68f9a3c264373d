/*
 * Pins down the JSON exchange of pay tables, scatter tables and reel strips, which share the shape
 * of an object with a "list". The ToJsonString functions write a table, the Read functions parse
 * and check text and return either a complete result or an error naming the place, and the Set
 * functions log the old table and replace it only when the read succeeds. Message texts are
 * compared literally, so rewording one in the reader breaks these tests. Rows and entries are
 * counted from 1 in the messages.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "slot/engine/table_json.h"

namespace {

using namespace Spinwell;

// Valid symbol ids are 0 to 5. Pay rows also accept -1 as an entry, strips do not.
constexpr int kSymbols = 6;

TEST(PayTableJson, RoundTripKeepsEveryField) {
    PayLine a({0, 0, 0}, 50, 2);
    a.payMult = 3;
    // Zero is the lowest multiplier accepted, and it differs from the default of 1, so a reader
    // that lost the field would be noticed.
    a.freeSpinsMult = 0;
    a.showEvent = true;
    a.useWildInFirstPosition = true;
    a.LineEvent.actions = {SlotEventAction::ShowChestMiniGame, SlotEventAction::AddLevelProgress_100};
    PayLine b({5, -1, 5, -1, 5}, 7, 0);
    const std::vector<PayLine> table{a, b};

    const std::string text = PaytableToJsonString(table);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It fixes the field order and shows the three-entry line written out to five with -1.
    EXPECT_EQ(text.rfind(R"({"list":[{"line":[0,0,0,-1,-1],"pay":50,"freeSpins":2,"showEvent":true,)"
                         R"("LineEvent":["ShowChestMiniGame","AddLevelProgress_100"],"payMult":3,)",
                         0),
              0u)
        << text;
    std::string error;
    const auto back = ReadPayTableJson(text, kSymbols, &error);
    ASSERT_TRUE(back.has_value()) << error;
    ASSERT_EQ(back->size(), 2u);
    // The parsed line has five entries, so equality also shows that a row built from three symbols
    // is already padded in memory.
    EXPECT_EQ((*back)[0].line, a.line);
    EXPECT_EQ((*back)[0].pay, 50);
    EXPECT_EQ((*back)[0].freeSpins, 2);
    EXPECT_EQ((*back)[0].payMult, 3);
    EXPECT_EQ((*back)[0].freeSpinsMult, 0);
    EXPECT_TRUE((*back)[0].showEvent);
    EXPECT_TRUE((*back)[0].useWildInFirstPosition);
    EXPECT_EQ((*back)[0].LineEvent, a.LineEvent);
    EXPECT_EQ((*back)[1].line, b.line);
    EXPECT_TRUE((*back)[1].LineEvent.Empty());
}

TEST(PayTableJson, MissingFieldsTakeTheRowDefaultsAndShortLinesArePadded) {
    // Unknown keys are skipped, an empty object is a valid row, and a null error pointer is
    // accepted.
    const auto rows = ReadPayTableJson(R"({"list":[{"line":[1,2],"pay":4,"extra":"ignored"},{}]})", kSymbols, nullptr);
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ((*rows)[0].line, (std::vector<int>{1, 2, -1, -1, -1}));
    EXPECT_EQ((*rows)[0].payMult, 1);
    EXPECT_EQ((*rows)[0].freeSpinsMult, 1);
    // Without a line, the row is five times -1.
    EXPECT_EQ((*rows)[1].line, (std::vector<int>(5, -1)));
    EXPECT_EQ((*rows)[1].pay, 0);
}

TEST(PayTableJson, BadTablesAreRefusedWithTheirPlace) {
    struct Case {
        const char* text;
        const char* fault;
    };
    // Each text is paired with a part of the message it must produce. The two large pays take
    // different paths: 4000000000 is whole but above 2147483647, the top of a 32-bit int, so it is
    // out of range, while 18446744073709551615 is 2^64 - 1, beyond even a signed 64-bit integer,
    // and is reported as not a whole number.
    const std::vector<Case> cases{
        {"not json", "not JSON"},
        {"[1,2]", "field \"list\""},
        {R"({"rows":[]})", "field \"list\""},
        {R"({"list":[]})", "empty"},
        {R"({"list":[{"line":[0,6]}]})", "row 1: line entry 2 is 6, not -1 or a symbol id below 6"},
        {R"({"list":[{"line":[0]},{"line":[-2]}]})", "row 2: line entry 1 is -2"},
        {R"({"list":[{"line":[0,0,0,0,0,0]}]})", "row 1: line has 6 entries, more than 5"},
        {R"({"list":[{"line":[0,"1"]}]})", "row 1: line entry 2 is not a symbol id"},
        {R"({"list":[{"line":[0,1.5]}]})", "row 1: line entry 2 is not a symbol id"},
        {R"({"list":[{"line":"0,1"}]})", "row 1: line is not a list"},
        {R"({"list":[{"payMult":-1}]})", "row 1: payMult is -1, below 0"},
        {R"({"list":[{"freeSpinsMult":-3}]})", "row 1: freeSpinsMult is -3, below 0"},
        {R"({"list":[{"pay":-10}]})", "row 1: pay is -10, below 0"},
        {R"({"list":[{"freeSpins":-1}]})", "row 1: freeSpins is -1, below 0"},
        {R"({"list":[{"pay":4000000000}]})", "row 1: pay is out of range"},
        {R"({"list":[{"pay":18446744073709551615}]})", "row 1: pay is not a whole number"},
        {R"({"list":[{"pay":2.5}]})", "row 1: pay is not a whole number"},
        {R"({"list":[{"showEvent":1}]})", "row 1: showEvent is not true or false"},
        {R"({"list":[{"LineEvent":["ShowChestMiniGame","RunAnything"]}]})",
         "row 1: LineEvent names an unknown action \"RunAnything\""},
        {R"({"list":[{"LineEvent":"ShowChestMiniGame"}]})", "row 1: LineEvent is not a list of action names"},
        {R"({"list":[{"LineEvent":[3]}]})", "row 1: LineEvent holds something that is not an action name"},
        {R"({"list":[7]})", "row 1: not an object"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ReadPayTableJson(c.text, kSymbols, &error).has_value()) << c.text;
        // The fault is looked for anywhere in the message, so a case may leave out the wording
        // around it.
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(PayTableJson, SetFromJsonKeepsTheCurrentTableOnRefusal) {
    std::vector<PayLine> table{PayLine({0, 0, 0}, 10, 0)};
    {
        // The capture lives in its own block, so the next one starts without these lines.
        engine::LogCapture capture;
        EXPECT_FALSE(SetPayTableFromJson(table, R"({"list":[{"line":[9]}]})", kSymbols));
        // The old table is logged even though the new one is refused, which leaves a copy of it in
        // the log.
        EXPECT_TRUE(capture.contains("old paytable json: {\"list\":[{\"line\":[0,0,0,-1,-1]"));
        EXPECT_TRUE(capture.contains("pay table refused, the current one is kept: row 1: line entry 1 is 9"));
    }
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].pay, 10);
    {
        engine::LogCapture capture;
        // Empty text gets its own message instead of a JSON parse error.
        EXPECT_FALSE(SetPayTableFromJson(table, "", kSymbols));
        EXPECT_TRUE(capture.contains("payTableJsonString : empty"));
    }
    // An empty list is well formed but still refused, so a table cannot be wiped this way.
    EXPECT_FALSE(SetPayTableFromJson(table, R"({"list":[]})", kSymbols));
    EXPECT_EQ(table.size(), 1u);
    // Success replaces the whole table instead of appending: one row becomes two, and the row
    // paying 10 is gone.
    EXPECT_TRUE(SetPayTableFromJson(table, R"({"list":[{"line":[1,1]},{"line":[2,2],"pay":3}]})", kSymbols));
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[1].pay, 3);
}

TEST(ScatterTableJson, CountsMustBeAtLeastOne) {
    // A default row needs 3 scatters, pays 0 and has both multipliers at 1, as the expected text
    // below spells out.
    std::vector<ScatterPay> table(1);
    table[0].WinEvent.actions = {SlotEventAction::ShowFortuneWheel};
    const std::string text = ScatterTableToJsonString(table);
    EXPECT_EQ(text, R"({"list":[{"scattersCount":3,"pay":0,"freeSpins":0,"payMult":1,"freeSpinsMult":1,)"
                    R"("WinEvent":["ShowFortuneWheel"]}]})");
    // No symbol count is passed, because scatter rows hold a number of scatters and no symbol ids.
    const auto back = ReadScatterTableJson(text, nullptr);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ((*back)[0].WinEvent, table[0].WinEvent);

    std::string error;
    EXPECT_FALSE(ReadScatterTableJson(R"({"list":[{"scattersCount":0}]})", &error).has_value());
    EXPECT_NE(error.find("row 1: scattersCount is 0, below 1"), std::string::npos) << error;
    // One bad row refuses the table, even though the row before it is valid.
    EXPECT_FALSE(ReadScatterTableJson(R"({"list":[{"scattersCount":3},{"payMult":-2}]})", &error).has_value());
    EXPECT_NE(error.find("row 2: payMult is -2"), std::string::npos) << error;

    engine::LogCapture capture;
    // An unknown action name is refused here as in the pay table, and the single row stays.
    EXPECT_FALSE(SetScatterTableFromJson(table, R"({"list":[{"WinEvent":["Nope"]}]})"));
    EXPECT_TRUE(capture.contains("scatter pay table refused, the current one is kept"));
    EXPECT_EQ(table.size(), 1u);
}

TEST(ReelOrderJson, StripsHoldRealSymbolsAndAreNotEmpty) {
    EXPECT_EQ(OrderToJsonString({0, 5, 2}), R"({"list":[0,5,2]})");
    const auto strip = ReadOrderJson(R"({"list":[0,5,2]})", kSymbols, nullptr);
    ASSERT_TRUE(strip.has_value());
    EXPECT_EQ(*strip, (std::vector<int>{0, 5, 2}));

    std::string error;
    EXPECT_FALSE(ReadOrderJson(R"({"list":[]})", kSymbols, &error).has_value());
    EXPECT_NE(error.find("empty"), std::string::npos);
    // A strip entry is a picture actually on the reel, so the -1 that means any symbol in a pay
    // row has no place here.
    EXPECT_FALSE(ReadOrderJson(R"({"list":[0,-1]})", kSymbols, &error).has_value());
    EXPECT_NE(error.find("strip entry 2 is -1, not a symbol id below 6"), std::string::npos) << error;
    // 6 is the first id past the end when there are 6 symbols.
    EXPECT_FALSE(ReadOrderJson(R"({"list":[0,6]})", kSymbols, &error).has_value());

    std::vector<int> order{1, 2, 3};
    {
        engine::LogCapture capture;
        EXPECT_FALSE(SetOrderFromJson(order, "", kSymbols));
        EXPECT_TRUE(capture.contains("old reel symborder json: {\"list\":[1,2,3]}"));
        EXPECT_TRUE(capture.contains("orderJsonString : empty"));
    }
    {
        engine::LogCapture capture;
        // The valid first entry is not taken over on its own; the order checked below is still 1,
        // 2, 3.
        EXPECT_FALSE(SetOrderFromJson(order, R"({"list":[1,99]})", kSymbols));
        EXPECT_TRUE(capture.contains("reel strip refused, the current one is kept: strip entry 2 is 99"));
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    // Repeated symbols are allowed, and the new strip may differ in length from the old one.
    EXPECT_TRUE(SetOrderFromJson(order, R"({"list":[4,4]})", kSymbols));
    EXPECT_EQ(order, (std::vector<int>{4, 4}));
}

}  // namespace
