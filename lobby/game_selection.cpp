/*
 * Starts game scenes from the lobby's tiles and moves the highlight between category tabs. Loads
 * by index or name first check that the build holds the scene, then go through the shared
 * SceneLoader. OpenLudo instead calls the engine's SceneManager directly and picks its scene by
 * the flag on ProfileManager.
 */
#include "lobby/game_selection.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "foundation/common_util.h"
#include "foundation/keep_alive.h"
#include "foundation/scene_loader.h"

namespace Quillnet {
namespace {

// Callers must test the result for null; the log line is already written by then.
SceneLoader* Loader() {
    SceneLoader* loader = SceneLoader::Instance.get();
    if (!loader) engine::Log::error("No scene loader: the game tile does nothing");
    return loader;
}

}  // namespace

void ProfileManager::awake() { KeepFirstInstance(instance, this); }

// A game whose scene is not built yet: one line, and the lobby stays.
void GameSelection::loadscene(int buildIndex) {
    // Valid indexes end at the count minus one: with 5 scenes, 4 loads and 5 is refused.
    if (buildIndex < 0 || buildIndex >= engine::SceneManager::sceneCountInBuild()) {
        engine::Log::info("Game scene " + std::to_string(buildIndex) + " is not in the build: the lobby stays");
        return;
    }
    if (SceneLoader* loader = Loader()) loader->LoadScene(buildIndex);
}

void GameSelection::loadscenebyname(const std::string& sceneName) {
    if (engine::SceneManager::buildIndexInBuild(sceneName) < 0) {
        engine::Log::info("Game scene " + sceneName + " is not in the build: the lobby stays");
        return;
    }
    if (SceneLoader* loader = Loader()) loader->LoadScene(sceneName);
}

void GameSelection::OpenLudo() {
    ProfileManager* profiles = ProfileManager::instance.get();
    if (!profiles) {
        engine::Log::error("No ProfileManager: the Ludo tile does nothing");
        return;
    }
    if (profiles->ludoloaded) {
        (void)engine::SceneManager::loadSceneAsync("MenuScene");
        return;
    }
    CommonUtil::ShowToast("Loading...");
    // Raised when the splash is requested, not when it has loaded, so the next tap already takes
    // the MenuScene branch.
    profiles->ludoloaded = true;
    (void)engine::SceneManager::loadSceneAsync("LoginSplash");
}

void GameSelection::ShowComingSoon() { CommonUtil::ShowToast("Coming Soon"); }

void SelectGamesMenu::remapReferences(const engine::Remap& remap) { remap(images); }

void SelectGamesMenu::ClickAllButton(engine::GameObject* panel) {
    // A null panel switches all the highlights off: the test on panel below fails before names are
    // compared.
    const std::string tapped = panel ? panel->name() : std::string();
    for (const auto& handle : images)
        if (engine::Image* image = handle.get()) image->setEnabled(panel && image->gameObject()->name() == tapped);
}

}  // namespace Quillnet
