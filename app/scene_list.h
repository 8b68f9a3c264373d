#pragma once

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace app {

// One scene of the app's build list: its name and the builder that fills it.
struct SceneEntry {
    std::string name;
    engine::SceneBuilder build;
};

// The app's scenes in build order: a scene's build index is its position in this list.
// Scene builder files declare their builder in a header and add one line to the list in
// scene_list.cpp.
const std::vector<SceneEntry>& buildList();

// Puts `scenes` into the engine's build list (index = position).
void registerScenes(const std::vector<SceneEntry>& scenes);

}  // namespace app
