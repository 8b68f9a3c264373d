#pragma once

// Engine-internal access to scene storage. Not for use outside engine/core.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.h"

namespace engine {

struct SceneAccess {
    static std::vector<std::unique_ptr<GameObject>>& roots(Scene& s) { return s.roots_; }
    static std::unique_ptr<Scene> make(std::string name, int buildIndex) {
        return std::unique_ptr<Scene>(new Scene(std::move(name), buildIndex));
    }
    static void setLoaded(Scene& s, bool loaded) { s.loaded_ = loaded; }
};

namespace detail {
// Where new root objects go: the scene being built, else the active scene.
Scene& creationScene();
// Loaded scenes, active first.
std::vector<Scene*> loadedScenes();
// Advances asynchronous loads and applies pending ones (the frame's scene phase).
void runSceneLoads();
// Tears down every scene (keep-alive included) and starts over with an empty active scene.
void resetScenes();
}  // namespace detail
}  // namespace engine
