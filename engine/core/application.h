#pragma once

namespace engine {

// Process-level events delivered to components.
class Application {
public:
    // Asks the real-time driver to stop after the current frame; shutdown() follows.
    static void quit();
    static bool isQuitRequested();
    // Going to / back from the background: onApplicationPause(paused) on components of active
    // objects, only when the state changes.
    static void setPaused(bool paused);
    static bool isPaused();
    // onApplicationQuit on every awake component, then every scene (keep-alive too) torn down with
    // onDisable/onDestroy, and the world's reset hooks run (the device services keep their records). Runs once; later calls do nothing. Called inside a frame or a callback,
    // it only asks to quit (as quit() does): the driver shuts down after the frame.
    static void shutdown();
    static bool hasShutDown();
};

}  // namespace engine
