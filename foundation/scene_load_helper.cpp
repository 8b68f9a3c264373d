/*
 * Passes a build index on to the scene loader, either on a direct call or, with autoLoad set, from
 * a routine that start() launches and that waits autoLoadDelay seconds.
 */
#include "foundation/scene_load_helper.h"

namespace Quillnet {

void SceneLoadHelper::LoadSceneByIndex(int scene) {
    if (SceneLoader* loader = SL()) loader->LoadScene(scene);
}

void SceneLoadHelper::start() {
    if (autoLoad) startRoutine(AutoLoad());
}

engine::Routine SceneLoadHelper::AutoLoad() {
    co_await engine::waitSeconds(autoLoadDelay);
    LoadSceneByIndex(autoLoadSceneIndex);
}

}  // namespace Quillnet
