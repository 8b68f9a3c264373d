// Kit file operations: text files, typed JSON records with a size limit, plain names in the data
// folder, replace-by-rename that survives a writer killed mid-write, checksums.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "slot/toolkit/file_worker.h"
#include "tests/support/store_fixture.h"

namespace kit {
// Checks FileWorker on a data folder scoped to the test. Text and records go out through
// FileWorker and are read back either through it or directly with slurp, so a fault shared by its
// writing and reading would still show. Records are wrapped in JSON that names their type, and a
// load returns no value when the size, the type or the shape is wrong. The later tests kill a
// child process in the middle of a replacement and compare the checksums of a file and a stream.
struct Progress {
    std::string name;
    int level = 0;
    std::vector<float> scores;
};
// The order listed here is the order of the keys in the file, and the stored type name is Progress
// without its namespace, as the exact text in the round-trip test shows.
ENGINE_JSON_RECORD(Progress, name, level, scores)
struct Other {
    int level = 0;
};
ENGINE_JSON_RECORD(Other, level)
}  // namespace kit

namespace {

using Spinwell::FileWorker;
namespace fs = std::filesystem;

// Reads the bytes without FileWorker and without newline translation. A missing file gives an
// empty string, so absence is checked with fs::exists instead.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class FileWorkerTest : public ::testing::Test {
protected:
    testsupport::ScopedDeviceStore store;
    fs::path data() const { return store.folder(); }
    // The observer is static, so one left in place would also be called by the writes of later
    // tests.
    void TearDown() override { FileWorker::SetWriteObserver(nullptr); }
};

TEST_F(FileWorkerTest, TextFilesAreWrittenReplacedAppendedAndRead) {
    const fs::path p = data() / "lines.txt";
    ASSERT_TRUE(FileWorker::SaveToTextFile({"one", "two", "three"}, p));
    ASSERT_TRUE(FileWorker::SaveToTextFile({"new"}, p));  // replaces entirely
    EXPECT_EQ(slurp(p), "new\n");
    ASSERT_TRUE(FileWorker::AddToTextFile({"more", ""}, p));
    // The empty string is kept as a line of its own. Each line ends in a newline, and the final
    // newline does not count as one more line.
    EXPECT_EQ(FileWorker::ReadTextFile(p), (std::vector<std::string>{"new", "more", ""}));
    EXPECT_EQ(FileWorker::ReadTextFileToSingleString(p), "new\nmore\n\n");

    const fs::path missing = data() / "missing.txt";
    // Appending needs an existing file and does not create one. Of the two readers below, one
    // reports the missing file as no value and the other as an empty string.
    EXPECT_FALSE(FileWorker::AddToTextFile({"x"}, missing));
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_FALSE(FileWorker::ReadTextFile(missing).has_value());
    EXPECT_EQ(FileWorker::ReadTextFileToSingleString(missing), "");

    ASSERT_TRUE(FileWorker::SaveToTextFileAppPersist({"a"}, "persist.txt"));
    EXPECT_EQ(slurp(data() / "persist.txt"), "a\n");
    EXPECT_TRUE(FileWorker::DeleteFilefromAppPersist("persist.txt"));
    EXPECT_FALSE(fs::exists(data() / "persist.txt"));
    // No temporary file is left behind by the writes.
    for (const auto& entry : fs::directory_iterator(data()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(FileWorkerTest, NamesInTheDataFolderMustBePlain) {
    // Each entry is empty, a dot name, or holds a separator of either kind. The backslash forms
    // are refused too, although on a POSIX system they would be ordinary characters.
    const char* bad[] = {"", ".", "..", "../escape.txt", "sub/file.txt", "/etc/passwd", "a\\b", "..\\x"};
    for (const char* name : bad) {
        engine::LogCapture log;
        EXPECT_FALSE(FileWorker::AppPersistPath(name).has_value()) << name;
        EXPECT_FALSE(FileWorker::SaveToTextFileAppPersist({"x"}, name)) << name;
        EXPECT_FALSE(FileWorker::DeleteFilefromAppPersist(name)) << name;
        EXPECT_TRUE(log.contains("refused")) << name;
    }
    EXPECT_FALSE(fs::exists(data().parent_path() / "escape.txt"));
    EXPECT_EQ(FileWorker::AppPersistPath("ok.json"), data() / "ok.json");
    EXPECT_EQ(FileWorker::AppPersistPath("..ok"), data() / "..ok");  // dots inside a name are fine
}

TEST_F(FileWorkerTest, RecordsRoundTripAsTypedJson) {
    const kit::Progress saved{"zq", 7, {1.5f, -2.0f}};
    ASSERT_TRUE(FileWorker::SaveDataToAppPersist(saved, "progress.dat"));
    EXPECT_EQ(slurp(data() / "progress.dat"),
              R"({"type":"Progress","record":{"name":"zq","level":7,"scores":[1.5,-2]}})");
    const auto back = FileWorker::LoadDataFromAppPersistFile<kit::Progress>("progress.dat");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->name, "zq");
    EXPECT_EQ(back->level, 7);
    EXPECT_EQ(back->scores, (std::vector<float>{1.5f, -2.0f}));

    ASSERT_TRUE(FileWorker::SaveObjectJsonToAppPersist(saved, "progress.json"));
    const auto json = FileWorker::LoadObjectJsonFromAppPersist<kit::Progress>("progress.json");
    ASSERT_TRUE(json.has_value());
    EXPECT_EQ(json->level, 7);
}

TEST_F(FileWorkerTest, BadStoredRecordsAreRefusedWithAReason) {
    // Each content goes wrong at a different point: no JSON, no type, the wrong type, then a
    // record that is not an object.
    struct Case {
        const char* content;
        const char* logged;
    } cases[] = {
        {"not json", "is not a stored record"},
        {R"({"record":{"level":1}})", "is not a stored record"},
        {R"({"type":"Other","record":{"level":1}})", "holds another record type"},
        {R"({"type":"Progress","record":[1,2]})", "not an object"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(FileWorker::SaveToTextFile({c.content}, data() / "bad.dat"));
        engine::LogCapture log;
        EXPECT_FALSE(FileWorker::LoadDataFromFile<kit::Progress>(data() / "bad.dat").has_value()) << c.content;
        EXPECT_TRUE(log.contains(c.logged)) << c.content;
    }
    // Over the size limit: refused before it is read.
    {
        std::ofstream big(data() / "big.json", std::ios::binary);
        big << R"({"name":")" << std::string(FileWorker::kMaxRecordBytes, 'x') << R"("})";
    }
    engine::LogCapture log;
    EXPECT_FALSE(FileWorker::LoadObjectJsonFromAppPersist<kit::Progress>("big.json").has_value());
    EXPECT_TRUE(log.contains("larger than the stored-record limit"));
    // The name alone fills the limit, so the JSON around it pushes the record over. The save is
    // refused and leaves no file.
    kit::Progress huge{std::string(FileWorker::kMaxRecordBytes, 'y'), 0, {}};
    EXPECT_FALSE(FileWorker::SaveDataToAppPersist(huge, "huge.dat"));
    EXPECT_FALSE(fs::exists(data() / "huge.dat"));
    EXPECT_FALSE(FileWorker::LoadDataFromAppPersistFile<kit::Progress>("absent.dat").has_value());
}

// A writer process is stopped by SIGKILL at a chosen point of replacing the file; the file read back
// afterwards is the whole old content or the whole new one.
TEST_F(FileWorkerTest, AWriterKilledMidWriteLeavesTheOldOrTheNewFile) {
    const fs::path p = data() / "state.txt";
    const std::string oldText(300000, 'o');
    const std::string newText(300000, 'n');
    // Both byte counts lie below the 300000 being written, so the writer stops with the
    // replacement incomplete; 0 picks the moment after the rename, when the new content must be in
    // place.
    struct Case {
        std::size_t stopAfter;  // bytes written before the writer stops; 0 = after the rename
        bool expectNew;
    } cases[] = {{65536, false}, {262144, false}, {0, true}};
    for (const Case& c : cases) {
        ASSERT_TRUE(FileWorker::WriteAtomically(p, oldText));
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            // Set in the child only. After the fork the child has its own copy of memory, so the
            // parent's writes go on without an observer.
            FileWorker::SetWriteObserver([&](std::size_t written, bool renamed) {
                if (c.stopAfter == 0 ? renamed : (!renamed && written >= c.stopAfter)) {
                    const char b = 1;
                    (void)!::write(ready[1], &b, 1);
                    for (;;) ::pause();  // held here until killed
                }
            });
            FileWorker::WriteAtomically(p, newText);
            ::_exit(3);
        }
        ::close(ready[1]);
        char b = 0;
        // Waits until the child stands at its stop, so the kill lands at the chosen point. If the
        // child exits without stopping, the pipe closes, read returns 0 and the test fails instead
        // of hanging.
        ASSERT_EQ(::read(ready[0], &b, 1), 1);
        ::close(ready[0]);
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        // The child must be gone before the file is read; the status also shows that it died by
        // the signal and did not reach _exit(3).
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(slurp(p), c.expectNew ? newText : oldText) << c.stopAfter;
        // The next write still works over whatever the killed writer left.
        ASSERT_TRUE(FileWorker::SaveToTextFile({"after"}, p));
        EXPECT_EQ(FileWorker::ReadTextFile(p), std::vector<std::string>{"after"});
    }
}

TEST_F(FileWorkerTest, ChecksumOfAFileAndOfAStreamAgree) {
    const fs::path p = data() / "sum.bin";
    std::string bytes;
    // Multiplying by 7, an odd number, runs the low byte through all 256 values, so zero and
    // newline bytes are part of the sum.
    for (int i = 0; i < 100000; ++i) bytes += static_cast<char>(i * 7);
    ASSERT_TRUE(FileWorker::WriteAtomically(p, bytes));
    const std::string file = FileWorker::GetChecksum(p);
    std::ifstream in(p, std::ios::binary);
    EXPECT_EQ(FileWorker::GetChecksumBuffered(in), file);
    EXPECT_EQ(file.size(), 64u);
    EXPECT_EQ(file.find_first_not_of("0123456789ABCDEF"), std::string::npos);

    std::istringstream abc("abc");
    EXPECT_EQ(FileWorker::GetChecksumBuffered(abc),
              "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
    engine::LogCapture log;
    EXPECT_EQ(FileWorker::GetChecksum(data() / "absent"), "");
    EXPECT_TRUE(log.contains("no checksum"));
}

}  // namespace
