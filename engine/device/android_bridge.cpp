/*
 * Answers the app's calls to the phone on the spot and keeps a record that tests read afterwards.
 * A view intent is passed on to UrlOpener, and a package query is answered from the names given to
 * installPackage. The activity lives inside the bridge singleton, whose first use also registers
 * the device reset that empties all of this.
 */
#include "engine/device/android_bridge.h"

#include <stdexcept>
#include <utility>

#include "engine/core/detail/engine_state.h"
#include "engine/core/reset_hooks.h"
#include "engine/device/system.h"

namespace engine::device {

void AndroidActivity::runOnUiThread(const std::function<void()>& action) {
    ++uiThreadRuns_;
    if (action) action();
}

void AndroidActivity::startActivity(const AndroidIntent& intent) {
    if (!nextStartError_.empty()) {
        // The planned error is moved out and cleared before the throw, so it fails one start only;
        // the failed intent is neither recorded nor opened.
        std::string error = std::move(nextStartError_);
        nextStartError_.clear();
        throw std::runtime_error(error);
    }
    startedIntents_.push_back(intent);
    if (intent.action == kActionView && !intent.data.empty()) UrlOpener::instance().open(intent.data);
}

void AndroidActivity::setVolumeControlStream(int stream) { volumeControlStreams_.push_back(stream); }

std::optional<AndroidPackageInfo> AndroidActivity::getPackageInfo(std::string_view packageName, int) {
    // Recorded before the lookup, so misses count too, as do the queries isPackageInstalled makes
    // through here.
    packageQueries_.emplace_back(packageName);
    for (const std::string& installed : installedPackages_)
        if (installed == packageName) return AndroidPackageInfo{installed};
    return std::nullopt;
}

void AndroidActivity::installPackage(std::string packageName) { installedPackages_.push_back(std::move(packageName)); }

bool AndroidActivity::isPackageInstalled(std::string_view packageName) {
    return getPackageInfo(packageName, 0).has_value();
}

void AndroidActivity::reset() {
    startedIntents_.clear();
    nextStartError_.clear();
    volumeControlStreams_.clear();
    packageQueries_.clear();
    installedPackages_.clear();
    uiThreadRuns_ = 0;
}

AndroidBridge& AndroidBridge::instance() {
    static AndroidBridge& bridge = [] () -> AndroidBridge& {
        auto& made = detail::EngineState::adopt(new AndroidBridge);
        ResetHooks::join("device: android bridge", [&made] { made.reset(); }, ResetScope::Device);
        return made;
    }();
    return bridge;
}

}  // namespace engine::device
