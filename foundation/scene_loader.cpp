/*
 * Runs scene loads as a routine: each LoadScene overload starts LoadRoutine, directly or through
 * another overload. The routine opens the optional loading window and waits for its signal, then
 * loads with activation held back while it advances the bar. When bar and load are both far enough
 * it releases the activation, waits for the old scene to go, closes the window and calls the
 * completion callback. The progress, the window and the pending operation are members, so
 * onDestroy can still release a held load.
 */
#include "foundation/scene_loader.h"

#include <algorithm>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/text/format.h"
#include "foundation/keep_alive.h"

namespace Spinwell {

void SceneLoader::awake() { Quillnet::KeepFirstInstance(Instance, this); }

void SceneLoader::onDestroy() {
    // A load held back for the bar must not stay held once nobody can release it.
    if (asyncLoad && !asyncLoad->isDone() && !asyncLoad->allowSceneActivation())
        asyncLoad->setAllowSceneActivation(true);
}

void SceneLoader::LoadScene(int scene) { startRoutine(LoadRoutine(scene, {}, {})); }

void SceneLoader::LoadScene(int scene, CompleteCallback completeCallBack) {
    startRoutine(LoadRoutine(scene, {}, std::move(completeCallBack)));
}

void SceneLoader::LoadScene(int scene, ProgressCallback progresUpdate, CompleteCallback completeCallBack) {
    startRoutine(LoadRoutine(scene, std::move(progresUpdate), std::move(completeCallBack)));
}

void SceneLoader::LoadScene(std::string_view sceneName) {
    engine::Log::info(engine::formatInvariant("Scene name {0} index {1}", sceneName,
                                              engine::SceneManager::loadedBuildIndex(sceneName)));
    // Copied into a string because the routine outlives this call and perhaps the caller's text.
    startRoutine(LoadRoutine(std::string(sceneName), {}, {}));
}

void SceneLoader::ReLoadCurrentScene() { LoadScene(GetCurrentSceneBuildIndex()); }

std::string SceneLoader::GetCurrentSceneName() { return engine::SceneManager::activeSceneName(); }

int SceneLoader::GetCurrentSceneBuildIndex() { return engine::SceneManager::activeSceneBuildIndex(); }

// Parameters are taken by value, as they must stay alive across the suspensions.
engine::Routine SceneLoader::LoadRoutine(Target target, ProgressCallback progress, CompleteCallback complete) {
    loading = true;
    // Destroyed with the scene being left: its absence tells that the new scene is showing.
    engine::Handle<engine::GameObject> loadController = engine::GameObject::create("LoadController");
    float apprLoadTime = kApprLoadTimeStart;
    const float iStep = 1.0f / static_cast<float>(kSteps);
    float loadTime = 0.0f;
    loadProgress = 0.0f;
    // Shared with the window's callback, which may be called after this routine has ended.
    auto fin = std::make_shared<bool>(false);

    if (loadingPopup) {
        LoadGroup = loadingPopup([fin] { *fin = true; });
    } else {
        *fin = true;
    }
    std::shared_ptr<LoadingWindow> slider = LoadGroup && LoadGroup->HasSlider() ? LoadGroup : nullptr;
    if (slider) slider->SetFillAmount(loadProgress);

    while (!*fin) co_await engine::nextFrame();

    engine::AsyncOperation op = std::holds_alternative<int>(target)
                                    ? engine::SceneManager::loadSceneAsync(std::get<int>(target))
                                    : engine::SceneManager::loadSceneAsync(std::get<std::string>(target));
    op.setAllowSceneActivation(false);
    asyncLoad = op;
    float lastTime = engine::Time::time();

    // Both conditions must be met: a quick load still waits for the bar, and a slow one keeps
    // looping with the bar full. The limit is 0.99 because the float steps may add up to slightly
    // less than 1.
    while (!op.failed() && (loadProgress < 0.99f || op.progress() < 0.9f)) {
        const float now = engine::Time::time();
        loadTime += now - lastTime;
        lastTime = now;
        loadProgress = std::clamp(loadProgress + iStep, 0.0f, 1.0f);
        if (slider && slider->Exists()) slider->SetFillAmount(loadProgress);
        // Once half the estimated time has passed, the load should be half done; if not, the
        // estimate is corrected on each pass. With an estimate of 2 s and progress 0.3 after 1 s,
        // it becomes 2.2 s, within the limits, and the next steps wait longer.
        if (loadTime >= apprLoadTime / 2.0f) {
            if (op.progress() < 0.5f)
                apprLoadTime = std::min(kApprLoadTimeMax, apprLoadTime * 1.1f);
            else if (op.progress() > 0.5f)
                apprLoadTime = std::max(kApprLoadTimeMin, apprLoadTime / 1.1f);
        }
        if (progress) progress(loadProgress);
        co_await engine::waitSeconds(apprLoadTime / static_cast<float>(kSteps));
    }

    if (op.failed()) {
        // The scene is not in the build: nothing will replace the current one.
        engine::Log::error("SceneLoader: the scene could not be loaded: " + op.error());
        if (LoadGroup && LoadGroup->Exists()) LoadGroup->CloseWindow();
        // Destroyed by hand, since no scene change will remove it; `complete` is not called on
        // this path.
        if (loadController) engine::destroy(loadController.get());
        loading = false;
        co_return;
    }

    // This extra second is not part of the logged load time, which is summed only in the loop.
    co_await engine::waitSeconds(1.0f);
    engine::Log::info("------------->SceneActivation -  Load time: " + engine::toString(loadTime));
    op.setAllowSceneActivation(true);
    while (loadController) co_await engine::nextFrame();

    if (LoadGroup && LoadGroup->Exists()) LoadGroup->CloseWindow();
    // Runs while `loading` is still true.
    if (complete) complete();
    loading = false;
}

}  // namespace Spinwell
