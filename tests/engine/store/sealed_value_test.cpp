/*
 * Exercises a device store that seals the value under "token" and leaves other values as plain
 * text. The store tests save through one DeviceStore, let it close, and open a second one on the
 * same path; some change the key file beside the database in between. They then compare what the
 * second store reads, logs and leaves on disk. The last test drives ValueSealer directly, with no
 * store around it. Each test works in its own temporary folder, so no key file carries over.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/log.h"
#include "engine/store/device_store.h"
#include "engine/store/sealed_value.h"
#include "tests/support/secrets.h"
#include "tests/support/store_fixture.h"

namespace {

// The app names its session key at start; here the store is opened as the app opens it.
const bool kIdentityInstalled = (engine::setAppIdentity({.sealedKeys = {"token"}}), true);

namespace fs = std::filesystem;

// A path that cannot be opened gives an empty string, not an error.
std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Everything the store wrote: the database, its write-ahead log and the key file.
std::string everythingOnDisk(const fs::path& folder) {
    std::string all;
    // Directory order is unspecified, so the joined bytes suit a substring search but not an exact
    // comparison.
    for (const auto& entry : fs::directory_iterator(folder)) all += fileBytes(entry.path());
    return all;
}

const std::string kToken = "c0ffee-session-token-4f1d2e3a9b8c7d6e";
const std::string kNextToken = "f00d-session-token-77aa0b1c2d3e";

// A store at `file` holding the sealed kToken, saved and closed.
bool saveToken(const fs::path& file) {
    engine::DeviceStore store(file);
    store.setString("token", kToken);
    return store.save();
}

TEST(SealedStoreValues, TokenNeverReachesTheFileInTheClearAndReadsBackAfterReopen) {
    testsupport::TempFolder folder;
    const fs::path file = folder.path() / engine::DeviceStore::kFileName;
    {
        engine::DeviceStore store(file);
        store.setString("token", kToken);
        store.setString("name", "Asha");
        ASSERT_TRUE(store.save());
        EXPECT_EQ(store.getString("token"), kToken);
    }
    // The first store is closed by now, so the search covers what it leaves behind after closing.
    const std::string disk = everythingOnDisk(folder.path());
    EXPECT_EQ(disk.find(kToken), std::string::npos);
    // Finding this value also shows that the search does read the stored data, so the missing
    // token is not just an empty read.
    EXPECT_NE(disk.find("Asha"), std::string::npos);  // ordinary values stay plain text

    struct stat info {};
    ASSERT_EQ(::stat((file.string() + ".key").c_str(), &info), 0);
    // The mask drops the file-type bits; 0600 lets the owner alone read and write the key.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    engine::DeviceStore reopened(file);
    EXPECT_EQ(reopened.getString("token"), kToken);
    EXPECT_EQ(reopened.getString("name"), "Asha");
}

TEST(SealedStoreValues, ALostOrForeignKeyMakesTheTokenReadAsMissingNotGarbage) {
    testsupport::TempFolder folder;
    const fs::path file = folder.path() / engine::DeviceStore::kFileName;
    {
        engine::DeviceStore store(file);
        store.setString("token", kToken);
        store.setString("id", "42");
        ASSERT_TRUE(store.save());
    }
    {
        // These 32 bytes replace the real key with a different one that the store goes on to use,
        // so the failure comes at unsealing and not at loading the key.
        std::ofstream key(file.string() + ".key", std::ios::binary | std::ios::trunc);
        key << std::string(32, 'x');
    }
    // Capturing starts before the store opens, so the message is caught whether it is logged at
    // opening or at the first lookup.
    engine::LogCapture capture;
    engine::DeviceStore reopened(file);
    EXPECT_FALSE(reopened.hasKey("token"));
    EXPECT_EQ(reopened.getString("id"), "42");
    EXPECT_TRUE(capture.contains("cannot unseal the stored value of key \"token\""));

    // A fresh sign-in seals again with the key now on disk.
    reopened.setString("token", "next");
    ASSERT_TRUE(reopened.save());
    engine::DeviceStore again(file);
    EXPECT_EQ(again.getString("token"), "next");
}

TEST(SealedStoreValues, ADamagedKeyFileDoesNotStopLaterSaves) {
    testsupport::TempFolder folder;
    const fs::path file = folder.path() / engine::DeviceStore::kFileName;
    const fs::path keyFile = file.string() + ".key";
    ASSERT_TRUE(saveToken(file));
    // Too short, one byte over 32, and empty. Each later round damages the key made in the round
    // before, and its ".damaged" copy must hold the newest bytes.
    for (const std::string& damaged : {std::string("short"), std::string(33, 'k'), std::string()}) {
        SCOPED_TRACE(damaged.size());
        {
            std::ofstream key(keyFile, std::ios::binary | std::ios::trunc);
            key << damaged;
        }
        engine::LogCapture capture;
        engine::DeviceStore reopened(file);
        EXPECT_FALSE(reopened.hasKey("token"));
        // Signing in again writes the token with the rest of the batch.
        reopened.setString("token", kNextToken);
        reopened.setString("wallet", "250");
        ASSERT_TRUE(reopened.save());
        EXPECT_TRUE(capture.contains("making a new key"));
        EXPECT_EQ(fileBytes(keyFile.string() + ".damaged"), damaged);  // kept, not deleted
        testsupport::expectNoSecret(capture, kNextToken);

        engine::DeviceStore again(file);
        EXPECT_EQ(again.getString("token"), kNextToken);
        EXPECT_EQ(again.getString("wallet"), "250");
    }
}

TEST(SealedStoreValues, AKeyFileThatExistsButCannotBeOpenedIsNeverReplaced) {
    testsupport::TempFolder folder;
    const fs::path file = folder.path() / engine::DeviceStore::kFileName;
    const fs::path keyFile = file.string() + ".key";
    ASSERT_TRUE(saveToken(file));
    const std::string key = fileBytes(keyFile);
    // The store opens no links: the key is there, but cannot be opened now.
    const fs::path real = folder.path() / "elsewhere.key";
    // The link leads to the intact key, so a store that followed it would still read the token and
    // fail the hasKey check below.
    fs::rename(keyFile, real);
    fs::create_symlink(real, keyFile);
    {
        engine::LogCapture capture;
        engine::DeviceStore reopened(file);
        EXPECT_FALSE(reopened.hasKey("token"));
        reopened.setString("token", kNextToken);
        (void)reopened.save();
        EXPECT_TRUE(capture.contains("cannot open the key file")) << ::testing::PrintToString(capture.texts());
        testsupport::expectNoSecret(capture, kNextToken);
    }
    // Renaming a new key over the link would leave a regular file here; writing through the link
    // would change the target, which the next check compares.
    EXPECT_TRUE(fs::is_symlink(keyFile));
    EXPECT_EQ(fileBytes(real), key);
}

TEST(SealedStoreValues, ASealedValueIsBoundToItsKey) {
    testsupport::TempFolder folder;
    engine::ValueSealer sealer(folder.path() / "k.key");
    auto sealed = sealer.seal("token", "secret");
    ASSERT_TRUE(sealed);
    EXPECT_EQ(sealer.unseal("token", *sealed), "secret");
    // The sealed bytes are unchanged and only the name differs, so a value copied under another
    // key does not open.
    EXPECT_FALSE(sealer.unseal("other", *sealed));
    std::string tampered = *sealed;
    // Flips one bit of the last byte.
    tampered.back() = static_cast<char>(tampered.back() ^ 1);
    EXPECT_FALSE(sealer.unseal("token", tampered));
    EXPECT_FALSE(sealer.unseal("token", "short"));
}

}  // namespace
