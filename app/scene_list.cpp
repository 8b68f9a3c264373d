#include "app/scene_list.h"

#include "engine/core/scene.h"

namespace app {
namespace {

// Stands at build index 0 until the start-up scene exists.
void buildFirstScene(engine::Scene&) {}

}  // namespace

const std::vector<SceneEntry>& buildList() {
    static const std::vector<SceneEntry> scenes = {
        {"Start", &buildFirstScene},
    };
    return scenes;
}

void registerScenes(const std::vector<SceneEntry>& scenes) {
    engine::SceneManager::clearBuild();
    for (std::size_t i = 0; i < scenes.size(); ++i)
        engine::SceneManager::setBuildScene(static_cast<int>(i), scenes[i].name, scenes[i].build);
}

void createServices() {}

}  // namespace app
