// A process that ends with live components, routines, tasks, timers, queued actions and a joined
// socket exits cleanly: by returning from main under the run guard, by an exception leaving the
// guard's scope, and (without a socket) with no guard at all.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/sio_peer.h"

namespace {

using namespace std::chrono_literals;

const std::string kChild = std::string(QUILLNET_BINARY_DIR) + "/tests/engine_exit_child";

struct ChildRun {
    std::vector<std::string> lines;
    std::optional<int> status;
};

ChildRun runChild(std::vector<std::string> args) {
    args.insert(args.begin(), kChild);
    testsupport::ChildProcess child(args);
    ChildRun r;
    while (auto line = child.readLine(30s)) r.lines.push_back(*line);
    r.status = child.wait(30s);
    return r;
}

bool has(const ChildRun& r, const std::string& line) {
    for (const auto& l : r.lines)
        if (l == line) return true;
    return false;
}

TEST(EngineExit, ReturningFromMainUnderTheRunGuardExitsCleanlyWithASocketJoined) {
    testsupport::SioPeer peer;
    ChildRun r = runChild({"guarded", peer.url(), testsupport::testCaFile()});
    EXPECT_TRUE(has(r, "socket connected"));
    EXPECT_TRUE(has(r, "ending"));
    EXPECT_EQ(r.status, std::optional<int>(0));
    // The teardown drops what was still queued and never runs a timer of the world that went.
    EXPECT_FALSE(has(r, "queued action ran"));
    EXPECT_FALSE(has(r, "timer ran"));
}

TEST(EngineExit, AnExceptionLeavingTheGuardedScopeTearsTheEngineDownFirst) {
    testsupport::SioPeer peer;
    ChildRun r = runChild({"thrown", peer.url(), testsupport::testCaFile()});
    EXPECT_TRUE(has(r, "socket connected"));
    EXPECT_TRUE(has(r, "caught: leaving by an exception"));
    EXPECT_EQ(r.status, std::optional<int>(0));
}

TEST(EngineExit, ReturningWithoutAGuardLeavesTheStateAloneAndExitsCleanly) {
    ChildRun r = runChild({"unguarded"});
    EXPECT_TRUE(has(r, "ending"));
    EXPECT_EQ(r.status, std::optional<int>(0));
}

}  // namespace
