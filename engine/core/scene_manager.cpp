/*
 * Switches scenes: the build list, the active and keep-alive scenes and a queue of pending loads
 * live in one SceneState, which ss() hands out. loadScene() activates at once outside frames and
 * callbacks and otherwise queues a job, while loadSceneAsync() queues each valid request.
 * runSceneLoads() works on the front job and finishes at most one per call. Both routes end in
 * activate(), which empties the old scene, runs the builder on a new one and then calls the
 * listeners.
 */
#include <algorithm>
#include <deque>
#include <exception>

#include "engine/core/detail/scene_access.h"
#include "engine/core/detail/engine_state.h"
#include "engine/core/detail/world.h"
#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {
namespace {

constexpr const char* kKeepAliveName = "DontDestroyOnLoad";
constexpr const char* kStartSceneName = "Untitled";

struct BuildEntry {
    std::string name;
    SceneBuilder builder;
    bool present = false;
};

struct LoadJob {
    AsyncOperation op;
    int buildIndex = -1;
    // False for a queued loadScene(): such a job skips the progress steps and the wait for
    // activation.
    bool async = false;
};

struct SceneState {
    std::vector<BuildEntry> build;
    std::unique_ptr<Scene> active;
    std::unique_ptr<Scene> keepAlive;
    std::deque<LoadJob> jobs;
    int loadFrames = 3;
    std::vector<std::pair<int, std::function<void(Scene&)>>> listeners;
    int nextListener = 1;
    // Set from teardown until the builder's hold has ended, so a loadScene() made meanwhile is
    // queued instead of nesting activate().
    bool activating = false;
};

// Creates both scenes on demand, so callers may dereference `active` and `keepAlive` unchecked.
SceneState& ss() {
    SceneState& s = detail::EngineState::slot<SceneState>();
    if (!s.active) s.active = SceneAccess::make(kStartSceneName, -1);
    if (!s.keepAlive) s.keepAlive = SceneAccess::make(kKeepAliveName, -1);
    return s;
}

bool validIndex(int index) {
    auto& s = ss();
    return index >= 0 && index < static_cast<int>(s.build.size()) && s.build[static_cast<std::size_t>(index)].present;
}

void tearDown(Scene& scene) {
    auto& roots = SceneAccess::roots(scene);
    // onDestroy may create objects in the scene being left: sweep until it is empty.
    for (int round = 0; round < 16 && !roots.empty(); ++round) {
        // Destroying one root can destroy others or change `roots`, so the loop walks a snapshot
        // of handles and skips those that no longer resolve.
        std::vector<Handle<GameObject>> list;
        for (const auto& r : roots) list.emplace_back(r.get());
        for (auto& h : list)
            if (GameObject* g = h.get()) destroyImmediate(g);
    }
    if (!roots.empty()) {
        Log::warning("scene \"" + scene.name() + "\": objects kept re-creating themselves while it was left; dropped");
        roots.clear();
    }
}

void activate(int index) {
    auto& s = ss();
    // A copy, because onDestroy or the builder may change the build list, which would leave a
    // reference dangling.
    const BuildEntry entry = s.build[static_cast<std::size_t>(index)];
    s.activating = true;
    // The old scene stays active while it is emptied, so objects its onDestroy creates land there
    // and get swept too.
    tearDown(*s.active);
    SceneAccess::setLoaded(*s.active, false);
    // The new scene must be active before the builder runs, since creationScene() returns the
    // active one.
    s.active = SceneAccess::make(entry.name, index);
    {
        AwakeHold hold;
        try {
            if (entry.builder) entry.builder(*s.active);
        } catch (...) {
            // A builder that throws doesn't undo the load: the part-built scene stays active and
            // the listeners still run.
            Log::error(failureText("scene \"" + entry.name + "\": building"));
        }
    }
    s.activating = false;
    // Listeners may add or remove listeners; with the copy, such changes take effect from the next
    // activation.
    auto listeners = s.listeners;
    Scene& loaded = *s.active;
    CallbackScope scope;  // a load asked for by a listener waits for the next scene-load phase
    for (auto& [id, fn] : listeners) {
        try {
            fn(loaded);
        } catch (...) {
            Log::error(failureText("scene-loaded listener"));
        }
    }
}

std::string unknownIndexText(int index) {
    return "no scene at build index " + std::to_string(index) + " (the build list holds " +
           std::to_string(ss().build.size()) + "); nothing loaded";
}

}  // namespace

// Out of line: the roots' destructor needs the whole GameObject.
Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
Scene::~Scene() = default;

std::vector<GameObject*> Scene::rootGameObjects() const {
    std::vector<GameObject*> out;
    for (const auto& r : roots_) out.push_back(r.get());
    return out;
}

int SceneManager::addToBuild(std::string name, SceneBuilder builder) {
    auto& s = ss();
    s.build.push_back(BuildEntry{std::move(name), std::move(builder), true});
    return static_cast<int>(s.build.size()) - 1;
}

void SceneManager::setBuildScene(int buildIndex, std::string name, SceneBuilder builder) {
    if (buildIndex < 0) {
        Log::error("setBuildScene: negative build index for \"" + name + "\"");
        return;
    }
    auto& s = ss();
    // Slots skipped by the resize stay not present: index 3 on an empty list gives a count of 4,
    // yet 0 to 2 can't be loaded.
    if (static_cast<std::size_t>(buildIndex) >= s.build.size()) s.build.resize(static_cast<std::size_t>(buildIndex) + 1);
    s.build[static_cast<std::size_t>(buildIndex)] = BuildEntry{std::move(name), std::move(builder), true};
}

void SceneManager::clearBuild() { ss().build.clear(); }

int SceneManager::sceneCountInBuild() { return static_cast<int>(ss().build.size()); }

int SceneManager::buildIndexInBuild(std::string_view name) {
    auto& s = ss();
    for (std::size_t i = 0; i < s.build.size(); ++i)
        if (s.build[i].present && s.build[i].name == name) return static_cast<int>(i);
    return -1;
}

void SceneManager::loadScene(std::string_view name) {
    int index = buildIndexInBuild(name);
    if (index < 0) {
        Log::error("scene \"" + std::string(name) + "\" is not in the build list; nothing loaded");
        return;
    }
    loadScene(index);
}

void SceneManager::loadScene(int buildIndex) {
    if (!validIndex(buildIndex)) {
        Log::error(unknownIndexText(buildIndex));
        return;
    }
    auto& s = ss();
    // Inside a frame or a callback, the old scene goes at the next scene-load phase: tearing it
    // down now would free the object whose code asked for the load.
    if (FrameLoop::insideFrame() || s.activating || CallbackScope::active()) {
        s.jobs.push_back(LoadJob{AsyncOperation{}, buildIndex, false});
        return;
    }
    activate(buildIndex);
}

AsyncOperation SceneManager::loadSceneAsync(std::string_view name) {
    int index = buildIndexInBuild(name);
    if (index < 0) {
        std::string text = "scene \"" + std::string(name) + "\" is not in the build list; nothing loaded";
        Log::error(text);
        AsyncOperation op;
        op.fail(text);
        return op;
    }
    return loadSceneAsync(index);
}

AsyncOperation SceneManager::loadSceneAsync(int buildIndex) {
    AsyncOperation op;
    if (!validIndex(buildIndex)) {
        std::string text = unknownIndexText(buildIndex);
        Log::error(text);
        op.fail(text);
        return op;
    }
    ss().jobs.push_back(LoadJob{op, buildIndex, true});
    return op;
}

// At least 1, because runSceneLoads() divides by it.
void SceneManager::setLoadFrames(int frames) { ss().loadFrames = std::max(1, frames); }

Scene& SceneManager::activeScene() { return *ss().active; }

Scene* SceneManager::getSceneByName(std::string_view name) {
    auto& s = ss();
    if (s.active->name() == name) return s.active.get();
    if (s.keepAlive->name() == name) return s.keepAlive.get();
    return nullptr;
}

int SceneManager::loadedBuildIndex(std::string_view name) {
    Scene* scene = getSceneByName(name);
    return scene ? scene->buildIndex() : -1;
}

Scene& SceneManager::keepAliveScene() { return *ss().keepAlive; }

bool SceneManager::isLoading() { return !ss().jobs.empty(); }

int SceneManager::addSceneLoadedListener(std::function<void(Scene&)> listener) {
    auto& s = ss();
    int id = s.nextListener++;
    s.listeners.emplace_back(id, std::move(listener));
    return id;
}

void SceneManager::removeSceneLoadedListener(int id) {
    auto& l = ss().listeners;
    l.erase(std::remove_if(l.begin(), l.end(), [id](const auto& p) { return p.first == id; }), l.end());
}

namespace detail {

Scene& creationScene() { return *ss().active; }

std::vector<Scene*> loadedScenes() {
    auto& s = ss();
    return {s.active.get(), s.keepAlive.get()};
}

void runSceneLoads() {
    auto& s = ss();
    if (s.jobs.empty()) return;
    LoadJob& job = s.jobs.front();
    if (job.async) {
        float p = job.op.progress();
        if (p < 0.9f) {
            // With 3 load frames each call adds 0.3, so a load starting at 0 shows about 0.3, 0.6
            // and 0.9; the call that reaches 0.9 can activate at once.
            p = std::min(0.9f, p + 0.9f / static_cast<float>(s.loadFrames));
            job.op.setProgress(p);
        }
        if (p < 0.9f || !job.op.allowSceneActivation()) return;
    }
    // Taken off the queue first: `job` refers into the deque, and activate() may queue further
    // loads.
    LoadJob done = std::move(job);
    s.jobs.pop_front();
    // The build list may have changed while the job waited, so the index is checked again.
    if (!validIndex(done.buildIndex)) {
        std::string text = unknownIndexText(done.buildIndex);
        Log::error(text);
        done.op.fail(text);
        return;
    }
    activate(done.buildIndex);
    // Completes after activate(), so whoever waits on it finds the new scene active and its
    // listeners called.
    done.op.complete();
}

void resetScenes() {
    auto& s = ss();
    s.jobs.clear();
    // The active scene goes first, so its onDestroy code can still reach keep-alive objects.
    tearDown(*s.active);
    tearDown(*s.keepAlive);
    s.active = SceneAccess::make(kStartSceneName, -1);
    s.keepAlive = SceneAccess::make(kKeepAliveName, -1);
    s.build.clear();
    // `nextListener` is not reset, so an id from before can't remove a listener added later.
    s.listeners.clear();
    s.loadFrames = 3;
    s.activating = false;
}

}  // namespace detail
}  // namespace engine
