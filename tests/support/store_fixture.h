#pragma once

#include <filesystem>
#include <memory>

#include "engine/store/device_store.h"

namespace testsupport {

// A fresh folder under the system temp folder, removed with everything in it on destruction.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A device store in its own temp folder, installed as the process-wide store while it lives;
// the store that was installed before comes back afterwards.
class ScopedDeviceStore {
public:
    ScopedDeviceStore();
    ~ScopedDeviceStore();
    ScopedDeviceStore(const ScopedDeviceStore&) = delete;
    ScopedDeviceStore& operator=(const ScopedDeviceStore&) = delete;

    engine::DeviceStore& store() const { return engine::DeviceStore::instance(); }
    const std::filesystem::path& folder() const { return folder_.path(); }

private:
    TempFolder folder_;
    std::unique_ptr<engine::DeviceStore> previous_;
};

}  // namespace testsupport
