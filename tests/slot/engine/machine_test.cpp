/*
 * Checks that machine descriptions in JSON load with the expected contents and that bad ones are
 * refused with a message saying what is wrong. LoadMachineFile is tried on two machine files and a
 * missing one, ReadMachineJson on short texts put together in place. Both give an empty result on
 * failure and leave the reason in the caller's error string.
 */
#include "slot/engine/machine.h"

#include <gtest/gtest.h>

namespace {

using namespace Spinwell;

std::string FilePath(const std::string& name) { return std::string(QUILLNET_SOURCE_DIR) + "/app/files/Slot/" + name; }

TEST(MachineFile, TheShippedMachinesLoad) {
    std::string error;
    const auto m = LoadMachineFile(FilePath("default_machine.json"), &error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->ReelsCount(), 5);
    EXPECT_EQ(m->rows, 3);
    EXPECT_EQ(m->lines.size(), 20u);
    // At 40 stops a strip, five reels make at most 40^5, or 102.4 million, windows, so these
    // limits also bound the cost of enumerating the machine.
    for (const auto& strip : m->reels) {
        EXPECT_GE(strip.size(), 30u);
        EXPECT_LE(strip.size(), 40u);
    }
    EXPECT_TRUE(m->useWild && m->useScatter);
    // The ids are positions in the symbol list. Checking the names catches a reordered list whose
    // ids were not updated.
    EXPECT_EQ(m->symbols[static_cast<std::size_t>(m->wild_id)].name, "wild");
    EXPECT_EQ(m->symbols[static_cast<std::size_t>(m->scatter_id)].name, "scatter");
    EXPECT_EQ(m->jackpot.jp_symbol_id, 2);
    EXPECT_TRUE(m->jackpot.useMiniJacPot && m->jackpot.useMaxiJacPot && m->jackpot.useMegaJacPot);
    EXPECT_EQ(m->megaStart, 1000);
    EXPECT_GT(m->SearchSetup().payTableFull.size(), m->payTable.size());  // wild variants

    const auto tiny = LoadMachineFile(FilePath("tiny_machine.json"), &error);
    ASSERT_TRUE(tiny) << error;
    EXPECT_EQ(tiny->ReelsCount(), 3);

    EXPECT_FALSE(LoadMachineFile(FilePath("no_such_machine.json"), &error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

TEST(MachineFile, RefusalsNameWhatIsWrong) {
    // Two symbols make 0 and 1 the only valid ids, which is why a 2 on a strip or as the scatter
    // is refused.
    const std::string symbols = R"("symbols":[{"name":"a"},{"name":"b"}])";
    // Each case pairs a text with a fragment of its expected message. Messages count places from 1
    // but quote values as written: in [0,2] the second entry is at fault, hence "strip entry 2 is
    // 2". The probe of 3 is refused without any rows given, so the default is three rows.
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"not json", "not JSON"},
        {"[1]", "not a JSON object"},
        {R"({"reels":[[0]]})", "symbols is missing"},
        {"{" + symbols + "}", "reels is missing"},
        {"{" + symbols + R"(,"reels":[[0],[0],[0],[0],[0],[0]]})", "reels is missing or not a list of 1 to 5"},
        {"{" + symbols + R"(,"reels":[[0,2]]})", "reel 1: strip entry 2 is 2"},
        {"{" + symbols + R"(,"reels":[[]]})", "reel 1: the list is empty"},
        {"{" + symbols + R"(,"rows":9,"reels":[[0]]})", "rows is 9"},
        {"{" + symbols + R"(,"reels":[[0],[1]],"lines":[[0]]})", "line 1: not a list of one probe per reel"},
        {"{" + symbols + R"(,"reels":[[0]],"lines":[[3]]})", "line 1: a probe is not -1 or a row below 3"},
        {"{" + symbols + R"(,"reels":[[0]],"payTable":[{"line":[5],"pay":1}]})", "payTable: row 1: line entry 1 is 5"},
        {"{" + symbols + R"(,"reels":[[0]],"scatterPayTable":[{"scattersCount":0}]})", "scatterPayTable: row 1: scattersCount"},
        {"{" + symbols + R"(,"reels":[[0]],"useWild":true})", "wild_id is not a symbol id"},
        {"{" + symbols + R"(,"reels":[[0]],"useScatter":true,"scatter_id":2})", "scatter_id is 2"},
        {"{" + symbols + R"(,"reels":[[0]],"jackpot":{"jackPotIncType":"Double"}})", "jackPotIncType"},
        {"{" + symbols + R"(,"reels":[[0]],"linebet":-1})", "linebet"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ReadMachineJson(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    }
    std::string error;
    // The counterpart to the refusals: rows and pay tables may be left out, and a probe of -1 is
    // kept as it is.
    const auto ok = ReadMachineJson("{" + symbols + R"(,"reels":[[0,1]],"lines":[[-1]]})", &error);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(ok->lines[0].rows, std::vector<int>{-1});
}

}  // namespace
