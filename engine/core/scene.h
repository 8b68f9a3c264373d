#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/async_operation.h"

namespace engine {

class GameObject;

// A loaded scene: its name, build index and root objects. Only loaded scenes exist as objects;
// do not keep a Scene* past a scene change (keep the name or build index instead).
class Scene {
public:
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }
    std::vector<GameObject*> rootGameObjects() const;
    int rootCount() const { return static_cast<int>(roots_.size()); }

private:
    friend class GameObject;
    friend class Transform;
    friend class SceneManager;
    friend struct SceneAccess;
    Scene(std::string name, int buildIndex);

    std::string name_;
    int buildIndex_ = -1;
    bool loaded_ = true;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

// Fills a freshly created, empty scene with its objects (the scene's "file" in code).
using SceneBuilder = std::function<void(Scene&)>;

// The build list and scene switching. A load replaces the active scene: its objects get
// onDisable/onDestroy, then the builder runs (awake/onEnable once it is complete), then the
// scene is active. Keep-alive objects (dontDestroyOnLoad) are not touched.
class SceneManager {
public:
    // Appends a scene to the build list; returns its build index.
    static int addToBuild(std::string name, SceneBuilder builder);
    // Puts a scene at a chosen build index (replacing what was there).
    static void setBuildScene(int buildIndex, std::string name, SceneBuilder builder);
    static void clearBuild();
    static int sceneCountInBuild();
    // Build index of a scene in the build list, or -1.
    static int buildIndexInBuild(std::string_view name);

    // At once: immediately when called outside a frame and outside any callback; during a frame,
    // or from a callback (a button handler, a lifecycle hook, a routine) run between frames, at
    // the next scene-load phase (this frame's, unless that has passed). An unknown scene is
    // logged and ignored.
    static void loadScene(std::string_view name);
    static void loadScene(int buildIndex);
    // Over frames: progress climbs to 0.9, then activation waits for allowSceneActivation.
    // An unknown scene is logged; the returned operation is already done and failed().
    static AsyncOperation loadSceneAsync(std::string_view name);
    static AsyncOperation loadSceneAsync(int buildIndex);
    // Frames an asynchronous load takes to reach 0.9 (default 3).
    static void setLoadFrames(int frames);

    static Scene& activeScene();
    static const std::string& activeSceneName() { return activeScene().name(); }
    static int activeSceneBuildIndex() { return activeScene().buildIndex(); }
    // A loaded scene by name (the keep-alive one included), or nullptr.
    static Scene* getSceneByName(std::string_view name);
    // Build index of a loaded scene by name, -1 when no such scene is loaded.
    static int loadedBuildIndex(std::string_view name);
    // The scene that holds keep-alive objects, named "DontDestroyOnLoad".
    static Scene& keepAliveScene();
    static bool isLoading();

    // Called after each scene becomes active (after its objects are awake).
    static int addSceneLoadedListener(std::function<void(Scene&)> listener);
    static void removeSceneLoadedListener(int id);
};

}  // namespace engine
