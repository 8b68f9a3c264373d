/*
 * Applies device-wide settings for as long as the app runs, and passes toasts and scene changes on
 * to the shared helpers.
 */
#include "foundation/loader_util.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/device/system.h"
#include "foundation/common_util.h"
#include "foundation/keep_alive.h"

namespace Quillnet {

void LoaderUtil::awake() {
    engine::device::AppControl::instance().setRunInBackground(true);
    KeepFirstInstance(instance, this);
    engine::device::Screen::instance().setSleepTimeout(engine::device::sleep_timeout::kNeverSleep);
}

void LoaderUtil::onApplicationQuit() {
    // Hands the sleep timeout back to the system, undoing what awake set.
    engine::device::Screen::instance().setSleepTimeout(engine::device::sleep_timeout::kSystemSetting);
}

void LoaderUtil::ShowToast(std::string_view message) { CommonUtil::ShowToast(message); }

// The load operation is dropped because nothing here waits for it.
void LoaderUtil::LoadScene(std::string_view scene_name) { (void)engine::SceneManager::loadSceneAsync(scene_name); }

}  // namespace Quillnet
