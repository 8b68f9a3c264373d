#pragma once

#include <vector>

#include "engine/render/renderer.h"

namespace engine {

// A particle emitter kept as state: nothing is drawn, but the particles it would show are
// counted with their ages, so play, stop, pause and the alive checks behave over time.
//
// Timing: every live system steps once per frame in the service-hook phase (after the
// components' lateUpdate), by the frame's scaled time (or unscaled with useUnscaledTime), times
// simulationSpeed. A system that plays on awake starts each time it is enabled; disabling stops
// and clears it. play/stop/pause/clear act on the child systems too unless asked not to
// ("children follow their parent").
class ParticleSystem : public Renderer {
public:
    struct Burst {
        float time = 0.0f;  // seconds into each cycle
        int count = 30;
        int cycles = 1;
        float repeatInterval = 0.01f;
    };
    enum class StopBehavior { StopEmitting, StopEmittingAndClear };
    enum class StopAction { None, Disable, Destroy };

    // Settings (the "main" and "emission" modules).
    float duration = 5.0f;
    bool loop = true;
    bool playOnAwake = true;
    float startDelay = 0.0f;
    float startLifetime = 5.0f;
    float rateOverTime = 10.0f;
    int maxParticles = 1000;
    float simulationSpeed = 1.0f;
    bool useUnscaledTime = false;
    std::vector<Burst> bursts;
    StopAction stopAction = StopAction::None;

    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem& other);

    void play(bool withChildren = true);
    void stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
    void pause(bool withChildren = true);
    void clear(bool withChildren = true);
    // Advances by `seconds` at once (tests, warm-up), as the frame step does.
    void simulate(float seconds, bool withChildren = true);

    // Playing: started and not stopped or paused (a finished one-shot stays playing until its
    // last particle is gone).
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    bool isEmitting() const { return emitting_; }
    // Neither playing nor paused, and no particle left.
    bool isStopped() const { return !playing_ && !paused_ && lives_.empty(); }
    // Emitting or with particles left (here or, with children, in a child system).
    bool isAlive(bool withChildren = true) const;
    int particleCount() const { return static_cast<int>(lives_.size()); }
    // Seconds into the current cycle.
    float time() const { return time_; }

    std::string kind() const override { return "particles"; }
    std::string describe() const override;

    // One frame of every live system (the frame hook calls it).
    static void stepAll(float scaledDelta, float unscaledDelta);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    template <class F>
    void forSelfAndChildren(bool withChildren, F&& f);
    void step(float dt);
    void emit(int count);
    void finish();

    bool playing_ = false;
    bool paused_ = false;
    bool emitting_ = false;
    float time_ = 0.0f;
    float delayLeft_ = 0.0f;
    float rateCarry_ = 0.0f;
    std::vector<int> burstsFired_;
    std::vector<float> lives_;  // seconds left per particle
};

}  // namespace engine
