// The shipped pay-line script against the sandbox: line buttons touched in the slot scene select a
// prefix of the lines and burn only the new ones (their strokes in the world listing), and the pay
// table opens on the symbol pays, steps to the line pictures and closes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "slot/engine/machine.h"
#include "tests/app/shipped_script.h"
#include "tests/support/secrets.h"

namespace {

using ::testing::HasSubstr;

// The lines printed by each run of `command`, in order.
std::vector<std::vector<std::string>> blocks(const std::string& out, const std::string& command) {
    std::vector<std::vector<std::string>> all;
    std::istringstream lines(out);
    bool in = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("> ", 0) == 0) {
            in = line == "> " + command;
            if (in) all.emplace_back();
        } else if (in) {
            all.back().push_back(line);
        }
    }
    return all;
}

bool hasStroke(const std::vector<std::string>& block, int line) {
    const std::string prefix = "line SlotMachine/Lines/Line " + std::to_string(line) + "/SolidLine(Clone) ";
    return std::any_of(block.begin(), block.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

TEST(SlotLinesScript, LineButtonsSelectAndBurnAndThePayTableShowsEveryLine) {
    testsupport::ShippedScript run("slot_lines.txt");
    ASSERT_EQ(run.code, 0) << run.err << run.out;
    const std::string& text = run.out;
    EXPECT_THAT(text, HasSubstr("== scene Slot (5) =="));

    // Right after line 8: lines 3 to 8 burn, 1 and 2 stay as they were; a moment later none shows.
    const auto worlds = blocks(text, "show world");
    ASSERT_EQ(worlds.size(), 2u);
    for (int n = 1; n <= 20; ++n) EXPECT_EQ(hasStroke(worlds[0], n), n >= 3 && n <= 8) << n;
    for (int n = 1; n <= 20; ++n) EXPECT_FALSE(hasStroke(worlds[1], n)) << n;
    EXPECT_THAT(text, HasSubstr("sprite SlotMachine/Lines/Line 8/Button \"line-button-pressed\""));

    std::string error;
    const auto machine = Spinwell::LoadMachineFile(std::string(QUILLNET_SOURCE_DIR) + "/app/files/Slot/default_machine.json", &error);
    ASSERT_TRUE(machine) << error;
    const auto shows = blocks(text, "show");
    ASSERT_EQ(shows.size(), 3u);
    // The first page: three pays per symbol.
    for (const auto& s : machine->symbols)
        for (const char* n : {"Pay5", "Pay4", "Pay3"})
            EXPECT_TRUE(std::any_of(shows[0].begin(), shows[0].end(), [&](const std::string& l) {
                return l.rfind("label Windows/PayTable(Clone)/Panel/Symbols/Symbol(" + s.name + ")/" + n + ": \" - ", 0) == 0;
            })) << s.name << " " << n;
    // The second page: a picture per line, ordered by the lines' names as text.
    std::vector<int> order;
    for (int n = 1; n <= static_cast<int>(machine->lines.size()); ++n) order.push_back(n);
    std::sort(order.begin(), order.end(), [](int a, int b) { return "Line " + std::to_string(a) < "Line " + std::to_string(b); });
    std::vector<std::string> rows;
    const std::string prefix = "label Windows/PayTable(Clone)/Panel/Lines/Grid/Picture(Clone)";
    for (const auto& l : shows[1])
        if (l.rfind(prefix, 0) == 0) rows.push_back(l.substr(l.rfind(": \"") + 3, machine->reels.size()));
    ASSERT_EQ(rows.size(), order.size() * 3);
    for (std::size_t p = 0; p < order.size(); ++p) {
        const auto& path = machine->lines[static_cast<std::size_t>(order[p] - 1)].rows;
        for (int r = 0; r < 3; ++r) {
            std::string expected;
            for (int probe : path) expected += probe == r ? 'X' : '.';
            EXPECT_EQ(rows[p * 3 + static_cast<std::size_t>(r)], expected) << "line " << order[p] << " row " << r;
        }
    }
    // Closed: nothing of the window is left.
    EXPECT_TRUE(std::none_of(shows[2].begin(), shows[2].end(),
                             [](const std::string& l) { return l.find("Windows/PayTable(Clone)") != std::string::npos; }));
    testsupport::expectNoSecret(run.log, run.sandbox.token());
}

}  // namespace
