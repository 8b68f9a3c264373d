#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/app_identity.h"

struct sqlite3;

namespace engine {
class ValueSealer;
}

namespace engine {

// The type a value was written with; it is kept across saves and restarts.
enum class StoreType { Text, Int, Float };

// One stored value: text, 32-bit integer or single-precision float.
using StoreValue = std::variant<std::string, std::int32_t, float>;

// The phone's persistent per-app key-value store, kept in one SQLite file.
//
// Reads and writes go to an in-memory map, so a write is visible to every later read at once.
// save() makes the changes since the last save durable in one transaction: a crash at any moment
// leaves the file holding either the previous saved state or the new one, never a mix.
// The destructor saves what is still unsaved (a clean quit); a crash loses only unsaved writes.
//
// Typed reads behave like the platform store the app was written against: a key that is
// missing, or that holds a value of another type, reads as the caller's default. getString on
// an integer key gives the default, not the number's text; getInt never parses text.
//
// Values are never written to the log (they hold session tokens); key names may be. Text values
// of the sealed keys (Options::sealedKeys) are encrypted in the file with a key kept beside it.
// All members are safe to call from any thread.
class DeviceStore {
public:
    struct Options {
        // How long a save waits for another connection's write lock before it fails.
        int busyTimeoutMs = 2000;
        // Text values of these keys are sealed in the file (never stored in the clear); the app names them.
        std::vector<std::string> sealedKeys = appIdentity().sealedKeys;
    };

    // Name of the store file inside the data folder.
    static constexpr const char* kFileName = "device_store.sqlite";

    // Opens (or creates, owner-only) the store file at `file`; its folder is created (0700) when missing.
    // An unreadable or corrupt file is moved aside (kept, never deleted) and the store starts empty.
    explicit DeviceStore(std::filesystem::path file);
    DeviceStore(std::filesystem::path file, Options options);
    // Opens the store file inside the data folder `dataDir`.
    static std::unique_ptr<DeviceStore> openInFolder(const std::filesystem::path& dataDir);
    // Saves unsaved changes, then closes the file.
    ~DeviceStore();
    DeviceStore(const DeviceStore&) = delete;
    DeviceStore& operator=(const DeviceStore&) = delete;

    // Writes a text value (any bytes; UTF-8 expected), replacing any value of any type.
    void setString(std::string_view key, std::string_view value);
    // Writes a 32-bit integer value, replacing any value of any type.
    void setInt(std::string_view key, std::int32_t value);
    // Writes a single-precision float value, replacing any value of any type.
    void setFloat(std::string_view key, float value);

    // The text under key; `fallback` when the key is missing or holds an integer or float.
    std::string getString(std::string_view key, std::string_view fallback = "") const;
    // The integer under key; `fallback` when the key is missing or holds text or a float.
    std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const;
    // The float under key; `fallback` when the key is missing or holds text or an integer.
    float getFloat(std::string_view key, float fallback = 0.0f) const;

    // True when the key holds a value of any type (an empty text counts).
    bool hasKey(std::string_view key) const;
    // The type of the key's value; nothing when the key is missing.
    std::optional<StoreType> typeOf(std::string_view key) const;
    // Removes one key (nothing happens when it is missing).
    void deleteKey(std::string_view key);
    // Removes every key of the store.
    void deleteAll();
    // Every key with its value, sorted by key (for a store dump; mask secrets before showing).
    std::vector<std::pair<std::string, StoreValue>> snapshot() const;

    // Makes every change since the last save durable in one transaction. Returns false (with a
    // log line) when the file cannot be written; the changes then stay pending for the next save.
    bool save();
    // True when a write or delete has not been saved yet.
    bool hasUnsavedChanges() const;
    // True when the store is backed by its file; false when it could not be opened and runs in memory only.
    bool isPersistent() const;
    // The store file's path.
    const std::filesystem::path& path() const { return path_; }

    // The app's data folder (names from appIdentity()): the folder in its data-folder variable when set,
    // else $XDG_DATA_HOME/<name>, else ~/.local/share/<name>.
    static std::filesystem::path defaultDataDir();

    // The process-wide store. When none was installed, opens the one in defaultDataDir().
    // The reference stays valid until the instance is replaced.
    static DeviceStore& instance();
    // Saves any previous process-wide store, then opens the store in `dataDir` and installs it.
    static DeviceStore& setUpInstance(const std::filesystem::path& dataDir);
    // Installs `store` as the process-wide store (nothing: none); returns the previous one, unsaved changes intact.
    static std::unique_ptr<DeviceStore> installInstance(std::unique_ptr<DeviceStore> store);
    // True when a process-wide store is installed.
    static bool hasInstance();
    // Saves the process-wide store (the app's clean quit calls it); it also runs at normal process exit.
    static void flushOnExit();

private:
    struct Pending {
        bool cleared = false;  // every row goes before the changes below are written
        std::map<std::string, std::optional<StoreValue>, std::less<>> changes;  // nothing: delete
    };

    void open();
    // `damaged`: the failure says the file's content is bad (only then is it moved aside).
    bool openFile(std::string& problem, bool& damaged);
    bool openChecked(std::string& problem, bool& damaged);
    bool loadRows(std::string& problem, bool& damaged);
    bool moveAside(const std::string& problem);
    void closeDb();
    void write(std::string_view key, StoreValue value);
    bool saveLocked();

    bool isSealed(std::string_view key) const;

    std::filesystem::path path_;
    Options options_;
    std::unique_ptr<ValueSealer> sealer_;
    mutable std::mutex mutex_;
    sqlite3* db_ = nullptr;
    std::map<std::string, StoreValue, std::less<>> values_;
    Pending pending_;
};

}  // namespace engine
