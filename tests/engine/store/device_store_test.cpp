/*
 * Checks that a key-value store kept in an SQLite file gives back typed values exactly, saves
 * whole batches or nothing, and survives bad files. The fixture gives each test a temporary
 * folder. Tests usually write through one store, save or destroy it, then open a second on the
 * same path, so the second can only know what reached the file. Raw SQLite helpers go round the
 * store to damage the file, lock it or count rows. Tests that need a crash or a process exit fork
 * a child and inspect the file after waiting for it. The process-wide instance and the app
 * identity are shared by the whole test program, so tests that replace them put them back.
 */
#include "engine/store/device_store.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "tests/support/secrets.h"
#include "tests/support/store_fixture.h"

namespace {

namespace fs = std::filesystem;
using engine::DeviceStore;
using engine::StoreType;

// Stored under "token" in several tests, which then hand it to expectNoSecret together with the
// captured log.
constexpr const char* kSecret = "9f8f60264a92a01d2fe69c38d4d41e0760795e47a187fcc9762d21e1f6ef75f2";

// The identity an app hands over at start: the store seals its "token" and names its data folder.
engine::AppIdentity testApp() {
    return {.dataFolderName = "quillnet", .dataDirVariable = "QUILLNET_DATA_DIR", .sealedKeys = {"token"}};
}
// The comma expression runs setAppIdentity while namespace-scope objects are initialised and then
// yields true. The bool exists only to give that call a place to run ahead of the tests.
const bool kIdentityInstalled = (engine::setAppIdentity(testApp()), true);

class DeviceStoreTest : public ::testing::Test {
protected:
    fs::path file() const { return dir_.path() / DeviceStore::kFileName; }
    // Each call builds a separate store on the same path, so a test can hold two at once or reopen
    // after closing one.
    std::unique_ptr<DeviceStore> open() const { return std::make_unique<DeviceStore>(file()); }

    // Finds what the store renamed away, files and folders alike, by ".corrupt-" in the name.
    // Journals moved along with a store are skipped, so one damaged store counts once: a name with
    // ".corrupt-1" is listed, the same name followed by "-wal" is not.
    std::vector<fs::path> movedAside() const {
        std::vector<fs::path> out;
        for (const auto& entry : fs::directory_iterator(dir_.path())) {
            const std::string name = entry.path().filename().string();
            if (name.find(".corrupt-") != std::string::npos && name.find("-wal") == std::string::npos &&
                name.find("-shm") == std::string::npos)
                out.push_back(entry.path());
        }
        return out;
    }

    testsupport::TempFolder dir_;
};

std::string readBytes(const fs::path& p) {
    // Binary mode keeps the bytes exact for comparison. A file that cannot be opened reads as an
    // empty string.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

unsigned modeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    // The mask drops the file type bits, leaving only the permissions. If stat failed, the zeroed
    // struct makes this 0 and the test is already marked as failed.
    return st.st_mode & 0777;
}

// Runs SQL on the store file directly, as another program (or a damaged disk) would.
void rawExec(const fs::path& p, const std::string& sql) {
    sqlite3* db = nullptr;
    // Opening creates a missing file, which two of the damage cases rely on. A failed ASSERT
    // returns from this helper only; the calling test carries on.
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

int rawCount(const fs::path& p, const std::string& sql) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    // Stays -1 when the query cannot be prepared or gives no row, so a broken query is never
    // mistaken for a count of 0.
    int n = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        n = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return n;
}

// Floats are compared by their bits because == calls -0.0f and 0.0f equal, although their bits are
// 0x80000000 and 0x00000000. A lost sign would otherwise go unnoticed.
std::uint32_t bitsOf(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// ---- Typed values ----

TEST_F(DeviceStoreTest, TypedValuesKeepTheirTypeAcrossReopen) {
    // Values that a careless conversion would change: a fraction with no exact binary form,
    // negative zero, a number below the normal float range, the largest finite float, infinity,
    // and a whole number that could come back as an integer.
    const float floats[] = {0.1f, -0.0f, 1.0e-38f, 3.4028235e38f, std::numeric_limits<float>::infinity(), 3.0f};
    {
        auto store = open();
        store->setString("name", "Asha");
        store->setInt("min", std::numeric_limits<std::int32_t>::min());
        store->setInt("max", std::numeric_limits<std::int32_t>::max());
        store->setInt("zero", 0);
        for (std::size_t i = 0; i < std::size(floats); ++i) store->setFloat("f" + std::to_string(i), floats[i]);
        // NaN is kept out of the array because only its being NaN is checked, not its exact bits.
        store->setFloat("nan", std::numeric_limits<float>::quiet_NaN());
        ASSERT_TRUE(store->save());
    }
    auto store = open();
    EXPECT_EQ(store->getString("name"), "Asha");
    EXPECT_EQ(store->getInt("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store->getInt("max"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(store->typeOf("zero"), StoreType::Int);
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        const std::string key = "f" + std::to_string(i);
        // The default 7.0f is not in the list, so a key that was lost cannot pass as a match.
        EXPECT_EQ(bitsOf(store->getFloat(key, 7.0f)), bitsOf(floats[i])) << key;
        EXPECT_EQ(store->typeOf(key), StoreType::Float) << key;
    }
    // A whole float stays a float: the integer getter does not see it.
    EXPECT_EQ(store->getInt("f5", -1), -1);
    EXPECT_TRUE(std::isnan(store->getFloat("nan")));
}

TEST_F(DeviceStoreTest, ReadingAKeyOfAnotherTypeGivesTheDefault) {
    auto store = open();
    store->setString("text", "12");
    store->setInt("int", 12);
    store->setFloat("float", 12.5f);

    // One row holds what the three getters must return for one key. For "int", getString gives
    // "dflt", getInt gives 12 and getFloat gives -7.5f: no getter converts, not even from integer
    // to float.
    struct Case {
        const char* key;
        std::string asText;
        std::int32_t asInt;
        float asFloat;
    };
    // Defaults used below: "dflt", -7, -7.5f.
    const Case cases[] = {
        {"text", "12", -7, -7.5f},
        {"int", "dflt", 12, -7.5f},
        {"float", "dflt", -7, 12.5f},
        {"missing", "dflt", -7, -7.5f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(store->getString(c.key, "dflt"), c.asText) << c.key;
        EXPECT_EQ(store->getInt(c.key, -7), c.asInt) << c.key;
        EXPECT_EQ(store->getFloat(c.key, -7.5f), c.asFloat) << c.key;
        EXPECT_EQ(store->hasKey(c.key), std::string(c.key) != "missing") << c.key;
    }
    // The built-in defaults.
    EXPECT_EQ(store->getString("int"), "");
    EXPECT_EQ(store->getInt("text"), 0);
    EXPECT_EQ(store->getFloat("int"), 0.0f);
}

TEST_F(DeviceStoreTest, WritingAnotherTypeReplacesTheValueAndItsType) {
    {
        auto store = open();
        store->setInt("zq_soundon", 1);
        // Both writes come before the save, so the later one must replace the type as well as the
        // value. After reopening, getInt finds text under the key and returns its default, 9.
        store->setString("zq_soundon", "on");
        ASSERT_TRUE(store->save());
    }
    auto store = open();
    EXPECT_EQ(store->typeOf("zq_soundon"), StoreType::Text);
    EXPECT_EQ(store->getString("zq_soundon"), "on");
    EXPECT_EQ(store->getInt("zq_soundon", 9), 9);
}

TEST_F(DeviceStoreTest, EmptyTextIsAPresentKeyAndDiffersFromMissing) {
    auto store = open();
    store->setString("sound", "");
    EXPECT_TRUE(store->hasKey("sound"));
    EXPECT_EQ(store->typeOf("sound"), StoreType::Text);
    EXPECT_EQ(store->getString("sound", "on"), "");  // a stored empty text is not replaced by the default
    EXPECT_FALSE(store->hasKey("music"));
    EXPECT_EQ(store->typeOf("music"), std::nullopt);
    EXPECT_EQ(store->getString("music"), "");
    EXPECT_EQ(store->getString("music", "on"), "on");
    ASSERT_TRUE(store->save());
    // The first store must be gone before the next one opens. Without this, the assignment below
    // would run open() first and destroy the old store only afterwards.
    store.reset();
    store = open();
    EXPECT_TRUE(store->hasKey("sound"));
    EXPECT_FALSE(store->hasKey("music"));
}

TEST_F(DeviceStoreTest, ArbitraryTextKeysAndValuesRoundTrip) {
    // Keys and values that would break SQL built by joining strings, plus multi-byte text, line
    // breaks, an empty key and an empty value. The "long" value has 1048576 + 3 bytes, to show
    // that size does not cut it short.
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"plain", "value"},
        {"it's", "\"double\" and 'single' quotes"},
        {"x'); DROP TABLE entries; --", "'); DELETE FROM entries; --"},
        {"percent%_under", "%_"},
        {"unicode \xE2\x82\xB9 \xF0\x9F\x83\x8F", "\xE0\xA4\x85\xE0\xA4\x82\xE0\xA4\xA6\xE0\xA4\xB0 \xE2\x99\xA0"},
        {"lines", "one\ntwo\r\nthree\ttab"},
        {"", "the empty key"},
        {"empty value", ""},
        {"long", std::string(1 << 20, 'z') + "end"},
        {"profile_pic", std::string(200000, 'A') + "=="},
    };
    {
        auto store = open();
        for (const auto& [k, v] : pairs) store->setString(k, v);
        ASSERT_TRUE(store->save());
    }
    auto store = open();
    for (const auto& [k, v] : pairs) {
        EXPECT_TRUE(store->hasKey(k)) << k;
        EXPECT_EQ(store->getString(k, "missing"), v) << k;
    }
    // Catches keys that were merged or added, which looking up the expected keys one by one would
    // miss.
    EXPECT_EQ(store->snapshot().size(), pairs.size());
}

TEST_F(DeviceStoreTest, SnapshotListsEveryKeySortedWithItsValue) {
    auto store = open();
    store->setString("b", "x");
    store->setInt("a", 3);
    store->setFloat("c", 0.5f);
    // The keys went in as b, a, c and must come out as a, b, c. std::get throws when another type
    // is held, so the lines below check the types too.
    const auto all = store->snapshot();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].first, "a");
    EXPECT_EQ(std::get<std::int32_t>(all[0].second), 3);
    EXPECT_EQ(std::get<std::string>(all[1].second), "x");
    EXPECT_EQ(std::get<float>(all[2].second), 0.5f);
}

// ---- Delete ----

TEST_F(DeviceStoreTest, DeleteKeyRemovesItNowAndAfterSave) {
    {
        auto store = open();
        store->setString("id", "41");
        store->setString("token", kSecret);
        ASSERT_TRUE(store->save());
        // The row is already in the file, so the delete has to show in memory at once and be
        // carried to the file by the next save.
        store->deleteKey("token");
        EXPECT_FALSE(store->hasKey("token"));
        EXPECT_EQ(store->getString("token", "gone"), "gone");
        ASSERT_TRUE(store->save());
    }
    auto store = open();
    EXPECT_FALSE(store->hasKey("token"));
    EXPECT_EQ(store->getString("id"), "41");
    // Asks the file itself, since a store that merely hid the row would pass the checks above.
    EXPECT_EQ(rawCount(file(), "SELECT count(*) FROM entries WHERE key = 'token'"), 0);
}

TEST_F(DeviceStoreTest, DeleteThenRewriteBeforeSaveKeepsTheNewValue) {
    {
        auto store = open();
        store->setString("wallet", "100");
        ASSERT_TRUE(store->save());
        // A delete and a write of the same key are pending together and the last one must win. If
        // the save applied the delete after the write, "wallet" would be missing on reopening.
        store->deleteKey("wallet");
        store->setInt("wallet", 5);
        // Deleting a key that has no row must not make the save fail.
        store->deleteKey("never-written");
        ASSERT_TRUE(store->save());
    }
    auto store = open();
    EXPECT_EQ(store->typeOf("wallet"), StoreType::Int);
    EXPECT_EQ(store->getInt("wallet"), 5);
}

TEST_F(DeviceStoreTest, DeleteAllThenSaveThenReopenIsEmpty) {
    {
        auto store = open();
        for (int i = 0; i < 50; ++i) store->setString("k" + std::to_string(i), "v");
        store->setInt("zq_slot_coins", 500);
        ASSERT_TRUE(store->save());
        // Takes away all 51 saved keys, in memory at once and in the file with the next save.
        store->deleteAll();
        EXPECT_FALSE(store->hasKey("k0"));
        EXPECT_TRUE(store->snapshot().empty());
        ASSERT_TRUE(store->save());
    }
    EXPECT_TRUE(open()->snapshot().empty());
    EXPECT_EQ(rawCount(file(), "SELECT count(*) FROM entries"), 0);
}

TEST_F(DeviceStoreTest, WritesAfterDeleteAllSurviveTheSameSave) {
    {
        auto store = open();
        store->setString("id", "7");
        store->setString("sound", "");
        ASSERT_TRUE(store->save());
        // The logout path: clear everything, then turn the switches back on, one save.
        store->deleteAll();
        store->setString("sound", "on");
        store->setString("music", "on");
        ASSERT_TRUE(store->save());
    }
    auto store = open();
    const auto all = store->snapshot();
    // Only the two keys written after deleteAll may remain. "sound" also had a saved empty text,
    // which must give way to "on".
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(store->getString("music"), "on");
    EXPECT_EQ(store->getString("sound"), "on");
    EXPECT_FALSE(store->hasKey("id"));
}

// ---- Saving and reopening ----

TEST_F(DeviceStoreTest, UnchangedWritesLeaveNothingToSave) {
    auto store = open();
    store->setString("wallet", "250");
    store->setFloat("p", 0.5f);
    ASSERT_TRUE(store->save());
    EXPECT_FALSE(store->hasUnsavedChanges());
    // Writing an equal value or deleting an absent key is not a change, so nothing becomes
    // pending. Moving from "250" to "251" is one.
    store->setString("wallet", "250");
    store->setFloat("p", 0.5f);
    store->deleteKey("absent");
    EXPECT_FALSE(store->hasUnsavedChanges());
    store->setString("wallet", "251");
    EXPECT_TRUE(store->hasUnsavedChanges());
    EXPECT_TRUE(store->save());
    EXPECT_FALSE(store->hasUnsavedChanges());
}

TEST_F(DeviceStoreTest, ReopenKeepsSavedValuesAndDropsUnsavedOnesAfterACrash) {
    {
        auto store = open();
        store->setString("id", "41");
        ASSERT_TRUE(store->save());
    }
    // The block above closed the parent's store first, because an SQLite connection must not be
    // carried across a fork. The child opens its own.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DeviceStore store(file());
        store.setString("name", "saved");
        store.save();
        store.setString("wallet", "unsaved");
        store.setString("id", "changed but unsaved");
        ::_exit(0);  // a crash: no destructor runs
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));

    auto store = open();
    // The child overwrote "id" without saving, so the value from the parent's save must still be
    // there.
    EXPECT_EQ(store->getString("id"), "41");
    EXPECT_EQ(store->getString("name"), "saved");
    EXPECT_FALSE(store->hasKey("wallet"));
}

TEST_F(DeviceStoreTest, AnotherStoreOnTheFileSeesOnlySavedValues) {
    auto writer = open();
    writer->setString("saved", "1");
    ASSERT_TRUE(writer->save());
    // Left pending on purpose: it lives only in the writer's memory, so a second store on the same
    // file cannot see it.
    writer->setString("pending", "1");
    auto reader = open();
    EXPECT_TRUE(reader->hasKey("saved"));
    EXPECT_FALSE(reader->hasKey("pending"));
}

TEST_F(DeviceStoreTest, DestroyingTheStoreSavesWhatIsPending) {
    {
        auto store = open();
        store->setString("abid", "9001");
        // No save() follows. The store's destructor at the end of the block has to write both
        // values.
        store->setFloat("zq_volume", 0.25f);
    }
    auto store = open();
    EXPECT_EQ(store->getString("abid"), "9001");
    EXPECT_EQ(store->getFloat("zq_volume"), 0.25f);
}

TEST_F(DeviceStoreTest, AFailedSaveKeepsItsChangesForTheNextSave) {
    engine::LogCapture capture;
    // A short busy timeout makes the blocked save give up after about 20 ms and keeps the test
    // quick.
    DeviceStore store(file(), DeviceStore::Options{.busyTimeoutMs = 20});
    store.setString("first", "1");
    ASSERT_TRUE(store.save());

    // Another connection holds the write lock, so the save cannot commit.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock straight away, without any write having to follow.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    store.setString("token", kSecret);
    // One write and one delete are pending when the save fails. Both must stay queued, and the
    // retry after the ROLLBACK must apply both.
    store.deleteKey("first");
    EXPECT_FALSE(store.save());
    EXPECT_TRUE(store.hasUnsavedChanges());
    EXPECT_TRUE(capture.contains("Device store: save failed"));
    EXPECT_EQ(store.getString("token"), kSecret);  // reads are not affected

    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_TRUE(store.save());
    EXPECT_FALSE(store.hasUnsavedChanges());

    auto reopened = open();
    EXPECT_EQ(reopened->getString("token"), kSecret);
    EXPECT_FALSE(reopened->hasKey("first"));
    testsupport::expectNoSecret(capture, kSecret);
}

// ---- The file ----

TEST_F(DeviceStoreTest, FileAndNewFoldersAreOwnerOnly) {
    const mode_t previous = ::umask(0);  // the modes must not depend on the caller's umask
    // Neither "data" nor "quillnet" exists yet, so openInFolder has to create two levels. Both are
    // checked for 0700 below, not just the last one.
    const fs::path folder = dir_.path() / "data" / "quillnet";
    {
        auto store = DeviceStore::openInFolder(folder);
        store->setString("token", kSecret);
        ASSERT_TRUE(store->save());
        EXPECT_EQ(store->path(), folder / DeviceStore::kFileName);
        EXPECT_EQ(modeOf(store->path()), 0600u);
        for (const char* suffix : {"-wal", "-shm"}) {
            fs::path journal = store->path();
            journal += suffix;
            // The journals are there only at times while the store is open, so their mode is
            // checked when they are found.
            if (fs::exists(journal)) {
                EXPECT_EQ(modeOf(journal), 0600u) << journal;
            }
        }
    }
    ::umask(previous);
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(folder.parent_path()), 0700u);
}

TEST_F(DeviceStoreTest, AnExistingLooseFileIsMadeOwnerOnly) {
    {
        auto store = open();
        store->setString("id", "3");
    }
    // The store above is closed, so the next open meets an existing file that others can read and
    // has to tighten it without losing its contents.
    ASSERT_EQ(::chmod(file().c_str(), 0644), 0);
    auto store = open();
    EXPECT_EQ(modeOf(file()), 0600u);
    EXPECT_EQ(store->getString("id"), "3");
}

// One way to leave a file at the store's path that the store must refuse. The test empties the
// folder first, so apply has to create the file itself.
struct Damage {
    const char* name;
    void (*apply)(const fs::path& file);
};

void writeGoodStore(const fs::path& file) {
    DeviceStore store(file);
    // The values alone come to 3000 × 40 = 120000 bytes, which spreads the file over many pages
    // and leaves room to cut or damage it. There is no save() call; the destructor writes
    // everything before the function returns.
    for (int i = 0; i < 3000; ++i) store.setString("key" + std::to_string(i), std::string(40, 'v'));
    store.setString("token", kSecret);
}

const Damage kDamages[] = {
    {"text", [](const fs::path& f) { writeBytes(f, std::string(50, 'x') + " not a database\n"); }},
    {"zeros", [](const fs::path& f) { writeBytes(f, std::string(8192, '\0')); }},
    {"truncated",
     [](const fs::path& f) {
         writeGoodStore(f);
         fs::resize_file(f, fs::file_size(f) / 2);
     }},
    {"damaged page",
     [](const fs::path& f) {
         writeGoodStore(f);
         std::string bytes = readBytes(f);
         // Makes sure there is data beyond the bytes overwritten next.
         ASSERT_GT(bytes.size(), 3 * 4096u);
         // Overwrites bytes 8192 to 8255, the start of the third page when pages are 4096 bytes.
         // The file header stays intact, so the damage cannot be found by looking at the header
         // alone.
         for (std::size_t i = 2 * 4096; i < 2 * 4096 + 64; ++i) bytes[i] = static_cast<char>(0xA5);
         writeBytes(f, bytes);
     }},
    {"another program's database",
     [](const fs::path& f) { rawExec(f, "PRAGMA application_id=42; CREATE TABLE notes(text TEXT);"); }},
    {"another table shape",
     [](const fs::path& f) { rawExec(f, "CREATE TABLE entries(key TEXT PRIMARY KEY, data TEXT);"); }},
    {"a newer format",
     [](const fs::path& f) {
         writeGoodStore(f);
         // The rows are sound and only the format number changes. The store must still set such a
         // file aside instead of reading it.
         rawExec(f, "PRAGMA user_version=99;");
     }},
};

TEST_F(DeviceStoreTest, ADamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
    for (const auto& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        std::error_code ec;
        // Clears what the previous case left, including its moved-aside file, so that the count
        // below belongs to this case alone.
        for (const auto& entry : fs::directory_iterator(dir_.path())) fs::remove_all(entry.path(), ec);
        damage.apply(file());
        // Taken before the store opens, to prove later that the file was moved without a byte
        // being changed.
        const std::string original = readBytes(file());

        engine::LogCapture capture;
        {
            auto store = open();
            // A damaged file does not push the store into memory: a new file takes the old path,
            // and "fresh" is read back from it below.
            EXPECT_TRUE(store->isPersistent());
            EXPECT_TRUE(store->snapshot().empty());
            EXPECT_TRUE(capture.contains("cannot be read")) << ::testing::PrintToString(capture.texts());
            EXPECT_TRUE(capture.contains("moved it to"));
            store->setString("fresh", "yes");
            ASSERT_TRUE(store->save());
        }
        const auto aside = movedAside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(readBytes(aside[0]) == original);  // the user's data is kept as it was found
        EXPECT_EQ(open()->getString("fresh"), "yes");
        testsupport::expectNoSecret(capture, kSecret);
    }
}

TEST_F(DeviceStoreTest, AJournalFileThatCannotBeOpenedLeavesTheStoreFileInPlace) {
    {
        auto store = open();
        store->setString("id", "42");
        ASSERT_TRUE(store->save());
    }
    const std::string original = readBytes(file());
    // A write-ahead log that cannot be opened (here a folder in its place) says nothing of the file.
    fs::path wal = file();
    wal += "-wal";
    std::error_code ec;
    // Clears any log file left behind so that a folder can take its name. The error code overload
    // keeps a failure from throwing.
    fs::remove(wal, ec);
    fs::create_directory(wal);
    {
        engine::LogCapture capture;
        auto store = open();
        // The store falls back to memory because the fault lies beside the file, not in it. Moving
        // the file aside here would cost the user good data.
        EXPECT_FALSE(store->isPersistent());
        EXPECT_TRUE(capture.contains("the file is left as it is")) << ::testing::PrintToString(capture.texts());
        EXPECT_FALSE(capture.contains("moved it to"));
    }
    EXPECT_TRUE(movedAside().empty());
    EXPECT_TRUE(readBytes(file()) == original);
    // With the obstacle gone, an ordinary open must find "id" again, which shows that the fallback
    // lost nothing.
    fs::remove_all(wal);
    EXPECT_EQ(open()->getString("id"), "42");
}

TEST_F(DeviceStoreTest, ADirectoryInPlaceOfTheFileIsMovedAside) {
    // Makes the store path itself a folder with something in it. The move has to keep the
    // contents, which the last check looks for.
    fs::create_directories(file() / "inside");
    engine::LogCapture capture;
    auto store = open();
    EXPECT_TRUE(store->isPersistent());
    EXPECT_TRUE(capture.contains("moved it to"));
    ASSERT_EQ(movedAside().size(), 1u);
    EXPECT_TRUE(fs::is_directory(movedAside()[0] / "inside"));
}

TEST_F(DeviceStoreTest, AnOwnFileLeftUnreadableOrReadOnlyIsRepairedAndRead) {
    // No access, read only and write only. The rounds share one file, and each stores its own mode
    // (0, 256, 128), so a value left from an earlier round would show.
    for (const mode_t mode : {0000, 0400, 0200}) {
        SCOPED_TRACE(mode);
        {
            auto store = open();
            store->setInt("mode", static_cast<int>(mode));
        }
        ASSERT_EQ(::chmod(file().c_str(), mode), 0);
        auto store = open();
        EXPECT_EQ(modeOf(file()), 0600u);
        // The default is -1 because the first round stores 0, and a default of 0 would hide a lost
        // value.
        EXPECT_EQ(store->getInt("mode", -1), static_cast<int>(mode));
        store->setString("written", "yes");
        EXPECT_TRUE(store->save());
        EXPECT_TRUE(movedAside().empty());
    }
}

TEST_F(DeviceStoreTest, AFileLockedByAnotherProgramIsLeftInPlace) {
    {
        auto store = open();
        store->setString("id", "8");
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    // Under write-ahead logging BEGIN EXCLUSIVE alone still lets others read; the exclusive
    // locking mode shuts them out as well. The SELECT makes the connection really use the file.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM entries;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    engine::LogCapture capture;
    {
        DeviceStore store(file(), DeviceStore::Options{.busyTimeoutMs = 20});
        EXPECT_FALSE(store.isPersistent());
        EXPECT_TRUE(capture.contains("the file is left as it is")) << ::testing::PrintToString(capture.texts());
        // This goes to the memory-only store and must never reach the file, where "id" is still
        // "8" at the end.
        store.setString("id", "lost with the memory-only store");
    }
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    // In exclusive locking mode the COMMIT does not release the file lock. Closing the connection
    // does, and the reopening below needs that.
    sqlite3_close(other);
    EXPECT_TRUE(movedAside().empty());
    EXPECT_EQ(open()->getString("id"), "8");
}

TEST_F(DeviceStoreTest, StoredValuesOfTheWrongTypeAreSkippedAndKept) {
    {
        auto store = open();
        store->setString("good", "1");
    }
    // Each row's type number disagrees with its value: 1 is used for integers, 0 for text and 2
    // for floats. 5000000000 is an integer but exceeds the 32-bit limit of 2147483647. The first
    // row holds the secret, so a warning that printed the bad value would be caught.
    rawExec(file(),
            "INSERT INTO entries VALUES ('int holding text', 1, '" + std::string(kSecret) +
                "');"
                "INSERT INTO entries VALUES ('int too large', 1, 5000000000);"
                "INSERT INTO entries VALUES ('text holding int', 0, 12);"
                "INSERT INTO entries VALUES ('float holding text', 2, 'x');");
    engine::LogCapture capture;
    {
        auto store = open();
        EXPECT_EQ(store->getString("good"), "1");
        EXPECT_EQ(store->snapshot().size(), 1u);
        for (const char* key : {"int holding text", "int too large", "text holding int", "float holding text"}) {
            EXPECT_FALSE(store->hasKey(key)) << key;
            // The warning must name the skipped key in quotes, so that the user can find it, but
            // not its value.
            EXPECT_TRUE(capture.contains(std::string("\"") + key + "\"")) << key;
        }
        // Forces a save while the skipped rows are in the file. It may update only "good", leaving
        // 1 + 4 = 5 rows.
        store->setString("good", "2");
    }
    EXPECT_TRUE(movedAside().empty());
    EXPECT_EQ(rawCount(file(), "SELECT count(*) FROM entries"), 5);  // nothing was thrown away
    testsupport::expectNoSecret(capture, kSecret);
}

TEST_F(DeviceStoreTest, AStoreThatCannotBeCreatedRunsInMemory) {
    // A regular file in the middle of the path means the folders below it cannot be created.
    writeBytes(dir_.path() / "blocker", "a file where a folder should be");
    engine::LogCapture capture;
    DeviceStore store(dir_.path() / "blocker" / "sub" / DeviceStore::kFileName);
    EXPECT_FALSE(store.isPersistent());
    EXPECT_TRUE(capture.contains("running in memory only"));
    store.setString("id", "1");
    EXPECT_EQ(store.getString("id"), "1");
    // A memory-only store never claims to have saved: save() returns false and the change stays
    // marked as unsaved, while reads still work.
    EXPECT_FALSE(store.save());
    EXPECT_TRUE(store.hasUnsavedChanges());
}

TEST_F(DeviceStoreTest, NoValueReachesTheLog) {
    // Starts before the first open, so the capture covers both writing the values and loading them
    // again.
    engine::LogCapture capture;
    {
        auto store = open();
        store->setString("token", kSecret);
        store->setFloat("zq_volume", 0.5f);
        ASSERT_TRUE(store->save());
    }
    {
        auto store = open();
        EXPECT_EQ(store->getString("token"), kSecret);
    }
    testsupport::expectNoSecret(capture, kSecret);
}

// ---- The process-wide store ----

TEST(DeviceStoreInstance, InstalledStoreIsTheInstanceUntilRestored) {
    testsupport::TempFolder outer;
    // installInstance hands back the store it replaces. The test keeps that one and reinstalls it
    // at the end, so later tests find the instance they expect.
    auto previous = DeviceStore::installInstance(DeviceStore::openInFolder(outer.path()));
    DeviceStore* outerStore = &DeviceStore::instance();
    {
        testsupport::ScopedDeviceStore scoped;
        EXPECT_NE(&DeviceStore::instance(), outerStore);
        EXPECT_EQ(DeviceStore::instance().path(), scoped.folder() / DeviceStore::kFileName);
        scoped.store().setString("id", "12");
        // Called directly because a real exit would end the test program. The separate store
        // opened below proves that the value reached the file.
        DeviceStore::flushOnExit();
        EXPECT_FALSE(scoped.store().hasUnsavedChanges());
        EXPECT_EQ(DeviceStore(scoped.folder() / DeviceStore::kFileName).getString("id"), "12");
    }
    EXPECT_EQ(&DeviceStore::instance(), outerStore);
    EXPECT_FALSE(DeviceStore::instance().hasKey("id"));
    DeviceStore::installInstance(std::move(previous));
}

TEST(DeviceStoreInstance, SetUpInstanceOpensTheStoreInTheDataFolder) {
    testsupport::TempFolder folder;
    // Installing null leaves the process without an instance, the starting state that
    // setUpInstance is tested from.
    auto previous = DeviceStore::installInstance(nullptr);
    EXPECT_FALSE(DeviceStore::hasInstance());
    DeviceStore& store = DeviceStore::setUpInstance(folder.path() / "app");
    EXPECT_TRUE(DeviceStore::hasInstance());
    EXPECT_EQ(&store, &DeviceStore::instance());
    EXPECT_EQ(store.path(), folder.path() / "app" / DeviceStore::kFileName);
    DeviceStore::installInstance(std::move(previous));
}

TEST(DeviceStoreInstance, SettingUpAgainOnTheSameFolderKeepsUnsavedWrites) {
    testsupport::TempFolder folder;
    auto previous = DeviceStore::installInstance(nullptr);
    // The write is left unsaved, and the second call for the same folder must still lead to a
    // store that has it.
    DeviceStore::setUpInstance(folder.path()).setString("wallet", "120");
    DeviceStore& again = DeviceStore::setUpInstance(folder.path());
    EXPECT_EQ(again.getString("wallet"), "120");
    DeviceStore::installInstance(std::move(previous));
}

TEST(DeviceStoreInstance, NormalExitSavesTheInstance) {
    testsupport::TempFolder folder;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DeviceStore::setUpInstance(folder.path()).setString("name", "at exit");
        // std::exit runs exit handlers and static destructors, unlike the _exit used to imitate a
        // crash, so the pending write gets its chance to be saved. It also keeps the child from
        // going on to run the remaining tests.
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(DeviceStore(folder.path() / DeviceStore::kFileName).getString("name"), "at exit");
}

// Sets an environment variable for the life of the object, or removes it when value is null, and
// then restores what was there. Only the name's pointer is kept, so the name must outlive the
// object; the tests pass literals.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        // The old value is copied, since the pointer from getenv may stop being valid once the
        // variable is changed. An empty optional records that it was not set.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DeviceStoreInstance, DefaultDataFolder) {
    // Null means the variable is not set, which differs from setting it to an empty text.
    struct Case {
        const char* dataDir;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // The app's own variable wins and is used as it stands. Otherwise the folder name is added to
    // XDG_DATA_HOME, or to .local/share under HOME. An empty app variable counts as not set, and a
    // relative XDG path is ignored, so "relative/xdg" leads to /home/u/.local/share/quillnet.
    const Case cases[] = {
        {"/srv/q", "/xdg", "/home/u", "/srv/q"},
        {nullptr, "/xdg", "/home/u", "/xdg/quillnet"},
        {"", "/xdg", "/home/u", "/xdg/quillnet"},
        {nullptr, "relative/xdg", "/home/u", "/home/u/.local/share/quillnet"},
        {nullptr, nullptr, "/home/u", "/home/u/.local/share/quillnet"},
    };
    for (const auto& c : cases) {
        EnvVar a("QUILLNET_DATA_DIR", c.dataDir);
        EnvVar b("XDG_DATA_HOME", c.xdg);
        EnvVar h("HOME", c.home);
        EXPECT_EQ(DeviceStore::defaultDataDir(), fs::path(c.expected)) << c.expected;
    }
}

TEST(DeviceStoreInstance, TheEngineNamesNoProductOfItsOwn) {
    ASSERT_TRUE(kIdentityInstalled);
    const engine::AppIdentity neutral;
    EXPECT_TRUE(neutral.sealedKeys.empty());
    EXPECT_TRUE(neutral.dataDirVariable.empty());
    // Default options take their sealed keys from the identity installed when they are built:
    // "token" here, and "pin" once the other identity is set.
    EXPECT_EQ(DeviceStore::Options{}.sealedKeys, std::vector<std::string>{"token"});

    engine::AppIdentity other{.dataFolderName = "other", .dataDirVariable = "OTHER_DATA_DIR", .sealedKeys = {"pin"}};
    engine::setAppIdentity(other);
    {
        // Set to show that it no longer counts. The installed identity now names OTHER_DATA_DIR,
        // so the folder comes from XDG_DATA_HOME.
        EnvVar a("QUILLNET_DATA_DIR", "/srv/q");
        EnvVar o("OTHER_DATA_DIR", nullptr);
        EnvVar b("XDG_DATA_HOME", "/xdg");
        EXPECT_EQ(DeviceStore::defaultDataDir(), fs::path("/xdg/other"));
        // A second guard on the same variable. Destruction runs in reverse order, so this one
        // removes the variable again before the first guard restores the original value.
        EnvVar set("OTHER_DATA_DIR", "/srv/o");
        EXPECT_EQ(DeviceStore::defaultDataDir(), fs::path("/srv/o"));
        EXPECT_EQ(DeviceStore::Options{}.sealedKeys, std::vector<std::string>{"pin"});
    }
    // The identity is process-wide, so the usual one must be back before other tests build stores.
    engine::setAppIdentity(testApp());
}

// ---- Atomicity under SIGKILL ----

// Batch b writes every key k<i> except those with i % 7 == b % 7, which it deletes, so a
// half-applied batch shows as values of two batches or a wrong set of keys.
constexpr int kKeys = 400;

// The deleted keys shift with each batch. Batch 8 leaves out 1, 8, 15 and so on, and batch 9
// brings those back and leaves out 2, 9, 16.
bool inBatch(int i, int batch) { return i % 7 != batch % 7; }

std::string valueOf(int i, int batch) {
    // Batch and key are both in the text, so a value from the wrong batch or under the wrong key
    // is recognised. The 300 padding characters bring a batch to over 100000 bytes, giving a kill
    // more chance to land inside a save.
    return "batch " + std::to_string(batch) + " key " + std::to_string(i) + " " + std::string(300, 'p');
}

[[noreturn]] void saveBatchesForever(const fs::path& file, int reportFd) {
    DeviceStore store(file);
    // Continues after the batch the file already holds. In a new file getInt gives 0, so the first
    // batch is 1.
    for (int batch = store.getInt("batch") + 1;; ++batch) {
        for (int i = 0; i < kKeys; ++i) {
            const std::string key = "k" + std::to_string(i);
            if (inBatch(i, batch))
                store.setString(key, valueOf(i, batch));
            else
                store.deleteKey(key);
        }
        store.setInt("batch", batch);
        store.setFloat("half", static_cast<float>(batch) + 0.5f);
        // The exit codes turn a failed save or report into a normal exit, which the parent tells
        // apart from death by SIGKILL.
        if (!store.save()) ::_exit(3);
        const std::int32_t done = batch;
        // Written only after save() has returned, so a number in the pipe always stands for a
        // finished save. Four bytes go into a pipe in one piece, so the parent never reads half a
        // number.
        if (::write(reportFd, &done, sizeof done) != sizeof done) ::_exit(4);
    }
}

// Returns the batch the store holds after checking that it is whole.
int checkWholeBatch(const fs::path& file) {
    DeviceStore store(file);
    const int batch = store.getInt("batch");
    const auto all = store.snapshot();
    // No batch has landed yet. Keys without a batch number would mean that part of the first batch
    // got through.
    if (batch == 0) {
        EXPECT_TRUE(all.empty()) << "keys without a batch number";
        return 0;
    }
    // Starts at 2 for "batch" and "half". In batch 8, 57 of the 400 keys are left out, so the
    // store must hold 343 + 2 = 345 entries.
    int expected = 2;
    for (int i = 0; i < kKeys; ++i) {
        const std::string key = "k" + std::to_string(i);
        if (inBatch(i, batch)) {
            ++expected;
            EXPECT_EQ(store.getString(key, "<missing>"), valueOf(i, batch)) << key;
        } else {
            EXPECT_FALSE(store.hasKey(key)) << key << " should be deleted in batch " << batch;
        }
    }
    EXPECT_EQ(store.getFloat("half"), static_cast<float>(batch) + 0.5f);
    EXPECT_EQ(all.size(), static_cast<std::size_t>(expected));
    return batch;
}

TEST_F(DeviceStoreTest, KilledDuringSavesTheStoreHoldsOneWholeBatch) {
    const unsigned seed = std::random_device{}();
    // Shows the seed with any failure, so the same delays can be tried again, though process
    // timing will still differ.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(0, 40000);

    // Carries the batch found in one round into the next, because all the rounds work on the same
    // file.
    int stored = 0;
    int advanced = 0;
    for (int round = 0; round < 50; ++round) {
        // Carries the finished batch numbers from child to parent. The parent must close its own
        // write end after the fork, or its read loop would never see the end of the pipe and would
        // hang.
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            // Never returns, so the child cannot run on into the parent's half of the loop.
            saveBatchesForever(file(), pipeFds[1]);
        }
        ::close(pipeFds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself: " << status;

        // Begins at the stored batch because the child may die before it reports anything. A kill
        // between a save and its report leaves the file one batch ahead, but never more, as each
        // batch is reported before the next one starts.
        int committed = stored;  // the last batch whose save returned before the kill
        std::int32_t n;
        while (::read(pipeFds[0], &n, sizeof n) == sizeof n) committed = n;
        ::close(pipeFds[0]);

        engine::LogCapture capture;
        // Opening the store here also makes SQLite recover from the interrupted save, and that
        // must work without the file being judged damaged.
        const int now = checkWholeBatch(file());
        EXPECT_FALSE(capture.contains("cannot be read")) << "round " << round;
        // A save that returned is durable; the one cut short may or may not have landed.
        EXPECT_TRUE(now == committed || now == committed + 1)
            << "round " << round << ": holds " << now << ", last committed " << committed;
        if (now > stored) ++advanced;
        stored = now;
        // Stops at the first bad round, so later rounds do not write over the file or bury the
        // cause under more failures.
        if (HasFailure()) break;
    }
    EXPECT_TRUE(movedAside().empty());
    // At least 11 of the 50 rounds must have stored a new batch. Otherwise the kills mostly struck
    // before any save finished and the checks above prove little.
    EXPECT_GT(advanced, 10) << "the kills came too early to test anything";
}

}  // namespace
