#pragma once

namespace engine {

// Frame time, read on the main thread. Values are fixed for the whole frame except
// realtimeSinceStartup, which follows the clock (real, or virtual under the test clock).
class Time {
public:
    // Scaled game time at the start of this frame, seconds.
    static float time() { return static_cast<float>(timeAsDouble()); }
    static double timeAsDouble();
    // Unscaled time at the start of this frame.
    static float unscaledTime() { return static_cast<float>(unscaledTimeAsDouble()); }
    static double unscaledTimeAsDouble();
    // Clock time since the engine started (virtual under the test clock).
    static float realtimeSinceStartup() { return static_cast<float>(realtimeSinceStartupAsDouble()); }
    static double realtimeSinceStartupAsDouble();
    // Scaled and unscaled length of this frame.
    static float deltaTime();
    static float unscaledDeltaTime();
    // 0 pauses game time (routines waiting in game time, tweens on scaled time); 1 is normal.
    static float timeScale();
    static void setTimeScale(float scale);
    // Frames begun since the engine started.
    static int frameCount();
    // A longer frame counts as this long in game time (default: no limit).
    static float maximumDeltaTime();
    static void setMaximumDeltaTime(float seconds);
    static bool usingVirtualClock();
};

}  // namespace engine
