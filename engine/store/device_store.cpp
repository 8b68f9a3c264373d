/*
 * Keeps typed key/value settings in memory and mirrors them to one SQLite file. Opening checks the
 * file and loads its rows into values_; reads are then answered from memory alone. Writes and
 * deletes change values_ at once and note the same change in pending_, which reaches disk only in
 * saveLocked(), as one transaction, on save(), destruction or process exit. A damaged or foreign
 * file is renamed and replaced by an empty one, while other failures leave the store in memory
 * only, marked by a null db_. One mutex per store guards its data, and a separate one guards the
 * process-wide instance and is taken first.
 */
#include "engine/store/device_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>

#include "engine/core/log.h"
#include "engine/store/sealed_value.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Marks the file as ours ("QNDS"), so another program's database is never mistaken for a store.
constexpr int kApplicationId = 0x514E4453;
// Stored as user_version. A new file reads 0 and gets its table set up, 1 is loaded as it is, and
// 2 or more is refused by openChecked().
constexpr int kSchemaVersion = 1;

// In a STRICT table an ANY column keeps each value's storage class unconverted. loadRows() depends
// on that to tell a sealed string (BLOB) from a plain one (TEXT).
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS entries ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL CHECK (kind BETWEEN 0 AND 2),"
    " value ANY"  // NULL only for a float NaN, which SQLite cannot hold as a REAL
    ") STRICT, WITHOUT ROWID";

// The variant index is what goes to disk: 0 string, 1 int32, 2 float. Reordering the alternatives
// of StoreValue would change the meaning of rows already saved, and the CHECK above admits no
// fourth kind.
int kindOf(const StoreValue& value) { return static_cast<int>(value.index()); }

// Decides whether write() can skip a change. Types are compared first, so an int 1 replaced by a
// float 1.0 counts as a change.
bool sameValue(const StoreValue& a, const StoreValue& b) {
    if (a.index() != b.index()) return false;
    if (const auto* fa = std::get_if<float>(&a)) {
        // Bitwise, so NaN equals itself and -0 differs from 0: exactly what would be written.
        const float fb = std::get<float>(b);
        return std::memcmp(fa, &fb, sizeof(float)) == 0;
    }
    return a == b;
}

std::string inQuotes(std::string_view key) {
    std::string out = "\"";
    out.append(key);
    out += '"';
    return out;
}

// A prepared statement that finalizes itself.
class Statement {
public:
    // A failed prepare leaves stmt_ null, so ok() must be tested before stepping; finalizing a
    // null statement does nothing.
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return rc_ == SQLITE_OK && stmt_ != nullptr; }
    sqlite3_stmt* get() const { return stmt_; }
    int step() { return sqlite3_step(stmt_); }
    // Both calls are needed between rows: SQLite refuses new bindings on a statement that has been
    // stepped and not reset, and a reset alone keeps the old bindings.
    void reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    // The length is passed explicitly, so the view needs no terminating zero. SQLITE_TRANSIENT
    // makes SQLite copy the bytes, so they need not outlive the call.
    int bindText(int index, std::string_view text) {
        return sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_ERROR;
};

std::string errorOf(sqlite3* db) { return db ? sqlite3_errmsg(db) : "cannot open"; }

// Only what the database itself reports as damage (not a database, corrupt) says the file is bad;
// any other failure (out of descriptors, a journal file that cannot be written, a lock, I/O)
// leaves the file where it is.
bool reportsDamage(sqlite3* db) {
    if (db == nullptr) return false;
    // Extended codes keep the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779, and 779
    // & 0xff is 11, SQLITE_CORRUPT.
    const int code = sqlite3_errcode(db) & 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

// Runs one or more statements separated by semicolons and stops at the first that fails. A batch
// holding its own BEGIN can therefore leave a transaction open, which the caller has to roll back.
bool exec(sqlite3* db, const char* sql, std::string& problem) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    problem = message ? message : errorOf(db);
    sqlite3_free(message);
    return false;
}

bool pragmaInt(sqlite3* db, const char* sql, int& out, std::string& problem) {
    Statement stmt(db, sql);
    if (!stmt.ok() || stmt.step() != SQLITE_ROW) {
        problem = errorOf(db);
        return false;
    }
    out = sqlite3_column_int(stmt.get(), 0);
    return true;
}

// Creates the missing folders of `dir` owner-only.
bool makeFolders(const fs::path& dir, std::string& problem) {
    // The parent of a bare file name is empty and means the current folder, which also ends the
    // recursion.
    if (dir.empty()) return true;
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return true;
    // Parents come first: with only /a present, /a/b/c recurses up to /a, then creates /a/b and
    // /a/b/c on the way back.
    if (!makeFolders(dir.parent_path(), problem)) return false;
    // EEXIST is accepted because another process may have created the folder since the check
    // above.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        problem = "cannot create folder " + dir.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// Tells open() what to do next: Ready goes on to SQLite, NotAFile is moved aside, and Failed ends
// in memory-only mode without touching the path.
enum class FileState { Ready, NotAFile, Failed };

// Creates the store file owner-only before SQLite sees it (SQLite would create it world-readable),
// or sets an existing one so. SQLite gives its journal files the same mode as the store file.
FileState prepareFile(const fs::path& file, std::string& problem) {
    if (!makeFolders(file.parent_path(), problem)) return FileState::Failed;
    struct stat st {};
    // lstat does not follow links, so a symbolic link is reported as not a regular file and the
    // link itself is moved aside, not its target.
    if (::lstat(file.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            problem = std::string("cannot inspect the file: ") + std::strerror(errno);
            return FileState::Failed;
        }
        // O_EXCL makes creation fail with EEXIST if the file appeared after the lstat; that counts
        // as Ready. The empty file made here is a valid empty database to SQLite, with
        // user_version 0.
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno != EEXIST) {
            problem = std::string("cannot create the file: ") + std::strerror(errno);
            return FileState::Failed;
        }
        if (fd >= 0) ::close(fd);
        return FileState::Ready;
    }
    if (!S_ISREG(st.st_mode)) {
        problem = "not a regular file";
        return FileState::NotAFile;
    }
    // Our own file: owner read-write only, which also repairs a file left unreadable.
    if ((st.st_mode & 0777) != 0600) {
        if (::chmod(file.c_str(), 0600) == 0) {
            Log::info("Device store: set " + file.string() + " to owner read-write only");
        } else {
            // Only a warning, since the file may still be usable; the open that follows decides.
            Log::warning("Device store: cannot set " + file.string() + " to owner read-write only: " +
                         std::strerror(errno));
        }
    }
    return FileState::Ready;
}

// UTC time to the second, free of characters that are special in paths. Two calls within one
// second give the same text, which moveAside() resolves with a counter.
std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::gmtime_r(&now, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &tm);
    return buffer;
}

}  // namespace

DeviceStore::DeviceStore(fs::path file) : DeviceStore(std::move(file), Options{}) {}

// The sealer's file sits beside the store under the same name plus ".key", so "a.db" goes with
// "a.db.key". Its path is built from path_, which therefore has to be initialized before sealer_.
DeviceStore::DeviceStore(fs::path file, Options options)
    : path_(std::move(file)),
      options_(std::move(options)),
      sealer_(std::make_unique<ValueSealer>(fs::path(path_.string() + ".key"))) {
    std::lock_guard lock(mutex_);
    open();
}

std::unique_ptr<DeviceStore> DeviceStore::openInFolder(const fs::path& dataDir) {
    return std::make_unique<DeviceStore>(dataDir / kFileName);
}

// Last chance to write pending changes. If this save fails it is only logged, and the changes are
// lost with the object.
DeviceStore::~DeviceStore() {
    std::lock_guard lock(mutex_);
    if (db_ && (pending_.cleared || !pending_.changes.empty())) saveLocked();
    closeDb();
}

// Tries the path once and, if what is there is unusable, moves it aside and tries once more with a
// new file. Every failing exit leaves db_ null and values_ empty, so the store still works in
// memory.
void DeviceStore::open() {
    std::string problem;
    switch (prepareFile(path_, problem)) {
        case FileState::Failed:
            Log::error("Device store: cannot open " + path_.string() + " (" + problem +
                       "); running in memory only, nothing will be saved");
            return;
        case FileState::Ready: {
            bool damaged = false;
            if (openFile(problem, damaged)) {
                Log::info("Device store: opened " + path_.string() + " (" + std::to_string(values_.size()) +
                          " keys)");
                return;
            }
            if (!damaged) {
                // Nothing says the file is damaged: keep it where it is for the next start.
                closeDb();
                // loadRows() may have filled in some rows before the failure; a partial set must
                // not pass for the stored contents.
                values_.clear();
                Log::error("Device store: cannot open " + path_.string() + " (" + problem +
                           "); the file is left as it is; running in memory only, nothing will be saved");
                return;
            }
            // The connection is closed before moveAside() renames the file, so SQLite no longer
            // holds it or its journal files under the old names.
            closeDb();
            values_.clear();
            break;
        }
        case FileState::NotAFile:
            break;
    }
    // Here `problem` still holds the reason the file was refused, which moveAside() puts in its
    // log line.
    if (!moveAside(problem)) return;

    problem.clear();
    bool damaged = false;
    // The second verdict on damage is not used: a new file that fails as well is not moved aside,
    // so there can be no endless loop.
    if (prepareFile(path_, problem) == FileState::Ready && openFile(problem, damaged)) {
        Log::info("Device store: created " + path_.string());
        return;
    }
    closeDb();
    values_.clear();
    Log::error("Device store: cannot create " + path_.string() + " (" + problem +
               "); running in memory only, nothing will be saved");
}

// Joins two sources of the verdict: what openChecked() found wrong itself and, failing that,
// SQLite's own error code. That code is read from db_, so this must happen before closeDb().
bool DeviceStore::openFile(std::string& problem, bool& damaged) {
    damaged = false;
    const bool ok = openChecked(problem, damaged);
    if (!ok && !damaged) damaged = reportsDamage(db_);
    return ok;
}

bool DeviceStore::openChecked(std::string& problem, bool& damaged) {
    // Without SQLITE_OPEN_CREATE, SQLite cannot make the file itself with a wider mode;
    // prepareFile() has to run first. Even a failed open may leave a handle in db_, which open()
    // closes.
    const int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        problem = errorOf(db_);
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    // How long a statement waits for another connection's lock before it fails as busy. Being busy
    // is not damage, so the file then stays in place.
    sqlite3_busy_timeout(db_, options_.busyTimeoutMs);

    // Read-only checks first, so a damaged file is left exactly as it was found.
    {
        // A sound file gives the single row "ok"; otherwise each row is a finding. The enclosing
        // block finalizes this statement before the journal mode is changed below.
        Statement check(db_, "PRAGMA quick_check");
        if (!check.ok() || check.step() != SQLITE_ROW) {
            problem = errorOf(db_);
            return false;
        }
        const auto* first = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        if (first == nullptr || std::strcmp(first, "ok") != 0) {
            // The first findings are enough to tell what happened; keep the log line on one line.
            damaged = true;
            problem = "integrity check failed:";
            int rows = 0;
            // The first row was already fetched for the "ok" test, so it is used before stepping
            // on. At most three findings are joined.
            do {
                const auto* finding = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
                std::string text = finding ? finding : "?";
                for (char& c : text)
                    if (c == '\n' || c == '\r') c = ' ';
                problem += " " + text;
            } while (++rows < 3 && check.step() == SQLITE_ROW);
            return false;
        }
    }
    int appId = 0;
    int version = 0;
    if (!pragmaInt(db_, "PRAGMA application_id", appId, problem) ||
        !pragmaInt(db_, "PRAGMA user_version", version, problem))
        return false;
    // An id of 0 is what SQLite reports when none was set, as in the empty file from
    // prepareFile(), so it is let through.
    if (appId != 0 && appId != kApplicationId) {
        damaged = true;
        problem = "the file belongs to another application";
        return false;
    }
    if (version > kSchemaVersion) {
        damaged = true;
        problem = "written by a newer version (format " + std::to_string(version) + ")";
        return false;
    }
    int tables = 0;
    if (!pragmaInt(db_, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'entries'", tables,
                   problem))
        return false;
    // Version and table are written in one transaction, so a version without the table cannot be a
    // setup cut short. With both absent the file is simply new.
    if (tables == 0 && version != 0) {
        damaged = true;
        problem = "the table of values is missing";
        return false;
    }
    // Loaded before anything is written, so a file of the wrong shape is moved aside untouched.
    if (tables != 0 && !loadRows(problem, damaged)) return false;

    // A write-ahead log with full sync: every committed save survives a crash or power loss,
    // and a save cut short is rolled back at the next open.
    if (!exec(db_, "PRAGMA journal_mode=WAL", problem) || !exec(db_, "PRAGMA synchronous=FULL", problem))
        return false;
    if (version == 0) {
        // One transaction covers the table and both header numbers, so an interrupted setup leaves
        // version 0 and is repeated at the next open. IF NOT EXISTS lets a version 0 file that
        // already has the table keep its rows.
        const std::string setup = std::string("BEGIN IMMEDIATE;") + kCreateTable + ";PRAGMA application_id=" +
                                  std::to_string(kApplicationId) + ";PRAGMA user_version=" +
                                  std::to_string(kSchemaVersion) + ";COMMIT";
        if (!exec(db_, setup.c_str(), problem)) {
            std::string ignored;
            // Its result goes to a separate string so that `problem` keeps the original error.
            exec(db_, "ROLLBACK", ignored);
            return false;
        }
    }
    return true;
}

// Accepts a row only when its kind and its storage class agree. A row that does not fit is skipped
// with a warning and does not fail the load, so one bad value cannot cost the user the others.
bool DeviceStore::loadRows(std::string& problem, bool& damaged) {
    Statement select(db_, "SELECT key, kind, value FROM entries");
    if (!select.ok()) {
        // A table of values that cannot be selected from has another shape than ours.
        problem = errorOf(db_);
        // SQLITE_ERROR is what a missing column gives, for example. A lock or an I/O error has
        // another code and does not condemn the file.
        damaged = (sqlite3_errcode(db_) & 0xff) == SQLITE_ERROR || reportsDamage(db_);
        return false;
    }
    int rc;
    while ((rc = select.step()) == SQLITE_ROW) {
        sqlite3_stmt* row = select.get();
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        if (keyText == nullptr) continue;
        // The byte count is used instead of the terminator, so a key containing a zero byte is
        // read whole.
        std::string key(keyText, static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
        const int kind = sqlite3_column_int(row, 1);
        const int type = sqlite3_column_type(row, 2);
        std::optional<StoreValue> value;
        // The storage class, not options_.sealedKeys, decides whether to unseal, so rows written
        // under a different list of sealed keys still load.
        if (kind == 0 && type == SQLITE_BLOB) {
            const auto* blob = static_cast<const char*>(sqlite3_column_blob(row, 2));
            const std::string_view sealed(blob ? blob : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 2)));
            if (auto plain = sealer_->unseal(key, sealed)) {
                value = std::move(*plain);
            } else {
                // The user signs in again; the row goes at the next write or delete-all.
                Log::warning("Device store: cannot unseal the stored value of key " + inQuotes(key) +
                             "; it reads as missing");
                continue;
            }
        } else if (kind == 0 && type == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
            value = std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 2)));
        } else if (kind == 1 && type == SQLITE_INTEGER) {
            // SQLite integers have 64 bits. A value such as 2147483648, one above the int32
            // maximum, leaves `value` empty and is reported below instead of being cut off.
            const sqlite3_int64 n = sqlite3_column_int64(row, 2);
            if (n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max())
                value = static_cast<std::int32_t>(n);
        } else if (kind == 2 && type == SQLITE_FLOAT) {
            // Exact for what saveLocked() wrote, since every float fits in a double without
            // rounding.
            value = static_cast<float>(sqlite3_column_double(row, 2));
        } else if (kind == 2 && type == SQLITE_NULL) {
            value = std::numeric_limits<float>::quiet_NaN();
        }
        if (!value) {
            // Left in the file untouched: a later write or delete-all replaces it.
            Log::warning("Device store: ignoring the stored value of key " + inQuotes(key) + " (not of its type)");
            continue;
        }
        values_.insert_or_assign(std::move(key), std::move(*value));
    }
    // Any end other than SQLITE_DONE means rows may be missing, so the load fails and open()
    // discards what was read.
    if (rc != SQLITE_DONE) {
        problem = errorOf(db_);
        return false;
    }
    return true;
}

// Renames within the same folder, so no data is copied. Returns false if the file could not be
// moved, and then open() must not create a new one in its place.
bool DeviceStore::moveAside(const std::string& problem) {
    fs::path target = path_;
    target += ".corrupt-" + timestamp();
    std::error_code ec;
    // rename() would silently replace an existing target, so a free name is looked for: first
    // ".corrupt-<time>", then the same with "-2", "-3" and so on.
    for (int n = 2; fs::exists(target, ec); ++n) {
        target = path_;
        target += ".corrupt-" + timestamp() + "-" + std::to_string(n);
    }
    if (::rename(path_.c_str(), target.c_str()) != 0) {
        Log::error("Device store: " + path_.string() + " cannot be read (" + problem + ") nor moved aside (" +
                   std::strerror(errno) + "); running in memory only, nothing will be saved");
        return false;
    }
    // The journal files belong to the damaged file: keep them beside it.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        // SQLite finds journal files by name, so any left behind would be taken as belonging to
        // the new store file.
        fs::path from = path_;
        from += suffix;
        if (!fs::exists(from, ec)) continue;
        fs::path to = target;
        to += suffix;
        ::rename(from.c_str(), to.c_str());
    }
    Log::warning("Device store: " + path_.string() + " cannot be read (" + problem + "); moved it to " +
                 target.string() + " and started empty");
    return true;
}

// Setting db_ to null is what puts the store in memory-only mode: saveLocked() and isPersistent()
// test nothing else.
void DeviceStore::closeDb() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

// Updates values_ and pending_ together under the lock. Only the latest value per key is kept for
// the save: setting 1, 2, then 3 writes a single row with 3.
void DeviceStore::write(std::string_view key, StoreValue value) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (sameValue(it->second, value)) return;  // nothing changes on disk either
        // Copied, not moved, because the same value is moved into pending_ at the end.
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
    pending_.changes.insert_or_assign(std::string(key), std::move(value));
}

void DeviceStore::setString(std::string_view key, std::string_view value) { write(key, std::string(value)); }
void DeviceStore::setInt(std::string_view key, std::int32_t value) { write(key, value); }
void DeviceStore::setFloat(std::string_view key, float value) { write(key, value); }

// A key holding another type gives the fallback, with no conversion; getInt() and getFloat() do
// likewise. The text is returned as a copy, so it stays valid after the lock is released.
std::string DeviceStore::getString(std::string_view key, std::string_view fallback) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it != values_.end())
        if (const auto* text = std::get_if<std::string>(&it->second)) return *text;
    return std::string(fallback);
}

std::int32_t DeviceStore::getInt(std::string_view key, std::int32_t fallback) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it != values_.end())
        if (const auto* n = std::get_if<std::int32_t>(&it->second)) return *n;
    return fallback;
}

float DeviceStore::getFloat(std::string_view key, float fallback) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it != values_.end())
        if (const auto* f = std::get_if<float>(&it->second)) return *f;
    return fallback;
}

// True whatever the type, so a getter of another type may still return its fallback for this key.
bool DeviceStore::hasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return values_.find(key) != values_.end();
}

std::optional<StoreType> DeviceStore::typeOf(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    // Relies on StoreType listing its values in the order of the variant's alternatives.
    return static_cast<StoreType>(it->second.index());
}

void DeviceStore::deleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return;  // already absent from what the next save leaves on disk
    values_.erase(it);
    // An empty optional marks a deletion, which saveLocked() turns into a DELETE. It replaces any
    // unsaved value of the key.
    pending_.changes.insert_or_assign(std::string(key), std::nullopt);
}

// Earlier unsaved changes are dropped because the wipe covers them. Writes made afterwards collect
// in pending_.changes again and are applied after the wipe.
void DeviceStore::deleteAll() {
    std::lock_guard lock(mutex_);
    values_.clear();
    pending_.changes.clear();
    pending_.cleared = true;
}

// A copy taken under the lock, so the caller can walk it while other threads go on writing.
std::vector<std::pair<std::string, StoreValue>> DeviceStore::snapshot() const {
    std::lock_guard lock(mutex_);
    return {values_.begin(), values_.end()};
}

bool DeviceStore::save() {
    std::lock_guard lock(mutex_);
    return saveLocked();
}

bool DeviceStore::hasUnsavedChanges() const {
    std::lock_guard lock(mutex_);
    return pending_.cleared || !pending_.changes.empty();
}

bool DeviceStore::isPersistent() const {
    std::lock_guard lock(mutex_);
    return db_ != nullptr;
}

// Tells whether the options ask for this key to be sealed, not how its row is stored now. It takes
// no lock, so saveLocked() can call it while holding mutex_.
bool DeviceStore::isSealed(std::string_view key) const {
    for (const auto& sealed : options_.sealedKeys)
        if (sealed == key) return true;
    return false;
}

// Writes all pending changes or none. The caller must hold mutex_. On failure pending_ is
// untouched, so the next save tries the same changes again.
bool DeviceStore::saveLocked() {
    if (!pending_.cleared && pending_.changes.empty()) return true;
    // The changes stay pending, so hasUnsavedChanges() goes on returning true for a memory-only
    // store.
    if (db_ == nullptr) return false;  // memory only; said once when the store was opened

    // Used only in the failure message; a delete-all counts as one, so a wipe followed by two
    // writes is reported as 3.
    const std::size_t count = pending_.changes.size() + (pending_.cleared ? 1 : 0);
    std::string problem;
    auto fail = [&](std::string why) {
        // Autocommit is off only inside a transaction. If BEGIN failed, or SQLite already rolled
        // back by itself, there is nothing to undo.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        Log::error("Device store: save failed (" + why + "); " + std::to_string(count) +
                   " changes kept for the next save");
        return false;
    };

    // IMMEDIATE takes the write lock at once, so a competing writer is met here and not halfway
    // through the changes.
    if (!exec(db_, "BEGIN IMMEDIATE", problem)) return fail(problem);
    // Must precede the loop, since the changes in pending_ were made after the delete-all and
    // would otherwise be wiped too.
    if (pending_.cleared && !exec(db_, "DELETE FROM entries", problem)) return fail(problem);

    Statement upsert(db_,
                     "INSERT INTO entries (key, kind, value) VALUES (?1, ?2, ?3) "
                     "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
    Statement remove(db_, "DELETE FROM entries WHERE key = ?1");
    if (!upsert.ok() || !remove.ok()) return fail(errorOf(db_));

    for (const auto& [key, change] : pending_.changes) {
        Statement& stmt = change ? upsert : remove;
        stmt.reset();
        stmt.bindText(1, key);
        if (change) {
            sqlite3_bind_int(stmt.get(), 2, kindOf(*change));
            if (const auto* text = std::get_if<std::string>(&*change); text && isSealed(key)) {
                auto sealed = sealer_->seal(key, *text);
                // A value that should be sealed is never stored as plain text instead: the whole
                // save is given up and rolled back.
                if (!sealed) return fail("cannot seal the value of key " + inQuotes(key));
                sqlite3_bind_blob64(stmt.get(), 3, sealed->data(), sealed->size(), SQLITE_TRANSIENT);
            } else if (text) {
                stmt.bindText(3, *text);
            } else if (const auto* n = std::get_if<std::int32_t>(&*change)) {
                sqlite3_bind_int(stmt.get(), 3, *n);
            } else if (const float f = std::get<float>(*change); !std::isnan(f)) {
                sqlite3_bind_double(stmt.get(), 3, static_cast<double>(f));
            } else {
                // NaN is stored as NULL under kind 2, the pair that loadRows() turns back into
                // NaN.
                sqlite3_bind_null(stmt.get(), 3);
            }
        }
        if (stmt.step() != SQLITE_DONE) return fail(errorOf(db_));
    }
    if (!exec(db_, "COMMIT", problem)) return fail(problem);

    // Cleared only once COMMIT has succeeded; doing it earlier would lose the changes if the
    // commit failed.
    pending_ = Pending{};
    return true;
}

// ---- The process-wide store ----

namespace {

std::mutex& instanceMutex() {
    static std::mutex m;
    return m;
}

// Never destroyed: the exit hook may still need it while other statics are torn down.
std::unique_ptr<DeviceStore>& instanceSlot() {
    static auto* slot = new std::unique_ptr<DeviceStore>();
    return *slot;
}

// The static initializer runs once even with several threads calling, so the hook is registered a
// single time however often the instance is replaced.
void registerExitHook() {
    static const bool registered = [] {
        std::atexit([] { DeviceStore::flushOnExit(); });
        return true;
    }();
    (void)registered;
}

}  // namespace

// Tries in turn the app's own variable, XDG_DATA_HOME, HOME, the home folder in the user database
// and, last, a "-data" folder under the current directory. Unset and empty variables are passed
// over.
fs::path DeviceStore::defaultDataDir() {
    const AppIdentity& app = appIdentity();
    if (!app.dataDirVariable.empty())
        if (const char* dir = std::getenv(app.dataDirVariable.c_str()); dir && *dir) return dir;
    // Relative values are invalid by the base-directory rules and are ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return fs::path(xdg) / app.dataFolderName;
    fs::path home;
    if (const char* h = std::getenv("HOME"); h && *h) {
        home = h;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    } else {
        return fs::current_path() / (app.dataFolderName + "-data");
    }
    return home / ".local" / "share" / app.dataFolderName;
}

// Opens the store on first use. The reference holds only until setUpInstance() or
// installInstance() puts another store in the slot.
DeviceStore& DeviceStore::instance() {
    std::lock_guard lock(instanceMutex());
    auto& slot = instanceSlot();
    if (!slot) {
        slot = openInFolder(defaultDataDir());
        registerExitHook();
    }
    return *slot;
}

DeviceStore& DeviceStore::setUpInstance(const fs::path& dataDir) {
    // Declared before the lock so that it is destroyed after the unlock: the old store's
    // destructor, which may save and close its file, runs outside instanceMutex().
    std::unique_ptr<DeviceStore> previous;
    std::lock_guard lock(instanceMutex());
    auto& slot = instanceSlot();
    // Saved before the new one reads its file, which may be the same file.
    if (slot) slot->save();
    // The new store is opened before the exchange, so if that throws, the old one stays in the
    // slot.
    previous = std::exchange(slot, openInFolder(dataDir));
    registerExitHook();
    return *slot;
}

// Hands the former store, possibly null, to the caller, who then owns it. It is not saved here;
// its own destructor writes what is pending.
std::unique_ptr<DeviceStore> DeviceStore::installInstance(std::unique_ptr<DeviceStore> store) {
    std::lock_guard lock(instanceMutex());
    auto& slot = instanceSlot();
    std::swap(slot, store);
    if (slot) registerExitHook();
    return store;
}

bool DeviceStore::hasInstance() {
    std::lock_guard lock(instanceMutex());
    return instanceSlot() != nullptr;
}

// Saves without closing or destroying the store, so code that runs later during exit can still use
// it. With an empty slot it does nothing and creates no store.
void DeviceStore::flushOnExit() {
    std::lock_guard lock(instanceMutex());
    if (auto& slot = instanceSlot()) slot->save();
}

}  // namespace engine
