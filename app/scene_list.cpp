/*
 * Holds the fixed, ordered scene list and loads such a list into the engine, wrapping each builder
 * so that the window layer is added after the scene's own content.
 */
#include "app/scene_list.h"

#include "app/scenes/account_scenes.h"
#include "app/scenes/slot_scene.h"
#include "app/scenes/startup_scene.h"
#include "app/scenes/slot_kit_scene.h"
#include "app/scenes/table_scene.h"
#include "app/scenes/window_layer.h"
#include "engine/core/scene.h"

namespace app {

const std::vector<SceneEntry>& buildList() {
    static const std::vector<SceneEntry> scenes = {
        {"Start", &buildStartupScene},
        {"LoginRegister", &buildLoginRegister},
        {"HomePage", &buildHomePage},
        {"AndarBahar", &buildAndarBahar},
        {"SlotKit", &buildSlotKit},
        {"Slot", &buildSlotScene},
    };
    return scenes;
}

void registerScenes(const std::vector<SceneEntry>& scenes) {
    // Cleared first, so a shorter list leaves no earlier scenes behind at higher indexes.
    engine::SceneManager::clearBuild();
    for (std::size_t i = 0; i < scenes.size(); ++i)
        engine::SceneManager::setBuildScene(static_cast<int>(i), scenes[i].name,
                                            [build = scenes[i].build](engine::Scene& scene) {
                                                if (build) build(scene);
                                                addWindowLayer();  // every screen can show kit windows
                                            });
}

}  // namespace app
