/*
 * Resolves the data folder anew on each call and creates it when missing, so a change of store
 * takes effect at the next call.
 */
#include "engine/store/persistent_data.h"

#include <system_error>

#include "engine/core/log.h"
#include "engine/store/device_store.h"

namespace engine {

std::filesystem::path persistentDataPath() {
    namespace fs = std::filesystem;
    // hasInstance() is asked first because instance() would open the default store as a side
    // effect.
    fs::path dir = DeviceStore::hasInstance() ? DeviceStore::instance().path().parent_path() : DeviceStore::defaultDataDir();
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        fs::create_directories(dir, ec);
        // Only a folder made here gets its mode set; an existing one keeps its own.
        if (!ec) fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
        if (ec) {
            Log::error("Persistent data folder: cannot make " + dir.string() + ": " + ec.message());
            return {};
        }
    }
    return dir;
}

}  // namespace engine
