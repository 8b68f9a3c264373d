/*
 * Gives a test its own temp folder and device store, and puts the former store back before the
 * folder with its files is deleted.
 */
#include "tests/support/store_fixture.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace testsupport {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillnet-test-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so pattern holds the real name afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temp folder");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

ScopedDeviceStore::ScopedDeviceStore()
    : previous_(engine::DeviceStore::installInstance(engine::DeviceStore::openInFolder(folder_.path()))) {}

ScopedDeviceStore::~ScopedDeviceStore() { engine::DeviceStore::installInstance(std::move(previous_)); }

}  // namespace testsupport
