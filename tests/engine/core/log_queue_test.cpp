/*
 * Checks the log and the main-thread queue, above all when a second thread is using them. The log
 * tests attach a capture, write lines and read them back by level, text or count, or compare what
 * reaches stderr byte for byte. The queue tests post actions and then call drain(), which runs
 * them and returns how many it ran. They share one process-wide queue, so actions left by an
 * earlier test would be counted by a later one.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "tests/support/secrets.h"

namespace {

TEST(Log, CaptureSeesLinesWithLevels) {
    engine::LogCapture capture;
    engine::Log::info("RES_Check one");
    engine::Log::warning("two");
    engine::Log::error("three");
    auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Info);
    EXPECT_EQ(lines[1].level, engine::LogLevel::Warning);
    EXPECT_EQ(lines[2].text, "three");
    EXPECT_TRUE(capture.contains("RES_Check"));
    testsupport::expectNoSecret(capture, "a-secret-that-never-appears");
}

TEST(Log, AServersTextPrintsAsOneLineWithItsControlBytesEscaped) {
    // An escape sequence, a forged line and a NUL in text that came from a server.
    const std::string hostile = std::string("a\x1b[2Jb\n[info] forged\r\tc") + '\0' + "tail\x7f";
    ::testing::internal::CaptureStderr();
    engine::Log::error(hostile);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    // The newline inside the text prints as a backslash and an n, so the single real line feed is
    // the one ending the entry. The NUL prints as \x00 and does not cut off the tail.
    EXPECT_EQ(printed, "[error] a\\x1b[2Jb\\n[info] forged\\r\\tc\\x00tail\\x7f\n");
}

TEST(Log, CapturesComeAndGoWhileAnotherThreadLogs) {
    // Network threads log at any time; a test's capture must neither lose their lines nor be
    // called after it is gone.
    engine::LogCapture outer;
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> written{0};
    std::thread worker([&] {
        while (!stop) {
            engine::Log::info("from the worker");
            // Counted after the call returns; once the worker is joined, this equals the number of
            // lines it logged.
            ++written;
        }
    });
    for (int i = 0; i < 3000; ++i) {
        auto inner = std::make_unique<engine::LogCapture>();
        engine::Log::info("from main");
        // Worker lines can land in this capture too, so the check counts one text and not the
        // total.
        EXPECT_EQ(inner->count("from main"), 1u);
    }
    stop = true;
    worker.join();
    EXPECT_EQ(outer.count("from the worker"), written.load()) << "every line reached the outer capture once";
    EXPECT_EQ(outer.count("from main"), 3000u);
}

TEST(MainThreadQueue, RunsPostsFromOtherThreadsInOrderAndDefersReentrantPosts) {
    auto& queue = engine::MainThreadQueue::instance();
    // Empties the shared queue first; a leftover action would break the exact count of 101 below.
    queue.drain();
    std::vector<int> seen;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) queue.post([&seen, i] { seen.push_back(i); });
    });
    // Joining first puts all 100 worker posts ahead of the one made next.
    worker.join();
    queue.post([&] { queue.post([&] { seen.push_back(-1); }); });
    // 100 worker posts plus the outer action make 101. The action posted while draining waits for
    // the second drain, which returns 1; running it at once would let an action that reposts
    // itself keep drain() busy forever.
    EXPECT_EQ(queue.drain(), 101u);
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], i);
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(seen.back(), -1);
}

TEST(MainThreadQueue, FailingActionIsLoggedAndTheRestRun) {
    auto& queue = engine::MainThreadQueue::instance();
    engine::LogCapture capture;
    bool ran = false;
    queue.post([] { throw std::runtime_error("boom"); });
    queue.post([&] { ran = true; });
    queue.drain();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(capture.contains("boom"));
}

}  // namespace
