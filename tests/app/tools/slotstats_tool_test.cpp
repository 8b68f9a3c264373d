/*
 * Runs the quillnet-slotstats binary as a child process and checks its printed report and its exit
 * code. Both tests go through one helper that gathers the output line by line and then waits for
 * the exit. A good machine file must give a report with the expected labels and counts, in which
 * two separate calculations agree. A missing file and a missing argument must each give their own
 * exit code.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/support/child_process.h"

namespace {

std::string toolPath() { return std::string(QUILLNET_BINARY_DIR) + "/app/quillnet-slotstats"; }
std::string machinePath(const std::string& name) {
    return std::string(QUILLNET_SOURCE_DIR) + "/app/files/Slot/" + name;
}

// The status becomes -1 when the tool has not exited within the time limit, so a hang cannot pass
// for one of the tool's own codes.
std::string run(std::vector<std::string> argv, int& status) {
    testsupport::ChildProcess tool(std::move(argv));
    std::string out;
    while (auto line = tool.readLine(std::chrono::seconds(60))) out += *line + "\n";
    status = tool.wait(std::chrono::seconds(60)).value_or(-1);
    return out;
}

TEST(SlotStatsTool, PrintsEveryFigureForTheTinyMachine) {
    int status = -1;
    const std::string out = run({toolPath(), machinePath("tiny_machine.json"), "--list", "--seed", "7"}, status);
    EXPECT_EQ(status, 0) << out;
    // Entries that stop just before a value, such as the elapsed times, check only that the figure
    // is printed.
    for (const char* expected : {"machine: Tiny (3 reels x 3 rows, 5 lines, 6 symbols)", "stop combinations: 504",
                                 "reel / icon", "PayLine / reel", "sum (without free spins) % = ",
                                 "sum (with free spins) % = ", "lines count: 5", "tripleCombos.Count 504",
                                 "calc time- elapsed time: ", "totalBet: 0.02", "calcs: 10000 ;payout: ",
                                 "test time- elapsed time: ", "return per coin bet: ", "free spins won per spin: ",
                                 "return with free spins played out: ", "enumerated exact return on "}) {
        EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << out;
    }
    // The walk over the listed combinations and the enumeration print one payout line each, the same.
    const auto first = out.find("calcs: 504 ; wins: ");
    ASSERT_NE(first, std::string::npos) << out;
    const std::string line = out.substr(first, out.find('\n', first) - first);
    // The search starts one character after the first match, so the line cannot find itself and a
    // second identical one must exist.
    EXPECT_NE(out.find(line, first + 1), std::string::npos) << out;
}

TEST(SlotStatsTool, RefusesABadMachineFile) {
    int status = -1;
    run({toolPath(), machinePath("missing.json")}, status);
    // 1 stands for a machine file that cannot be loaded and 2 for a wrong command line.
    EXPECT_EQ(status, 1);
    run({toolPath()}, status);
    EXPECT_EQ(status, 2);
}

}  // namespace
