/*
 * Runs particle emitters as timers and counters, one remaining lifetime per particle. Enabling a
 * system puts it in a per-run list, which a single frame hook walks through stepAll(). Each step()
 * ages the particles, emits new ones by rate and bursts, and calls finish() once a playing system
 * has stopped emitting and is empty. The playing, paused and emitting flags are separate, so
 * particles can outlive emission.
 */
#include "engine/render/particle_system.h"

#include <algorithm>

#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/per_run.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"

namespace engine {
namespace {

struct Systems {
    std::vector<Handle<ParticleSystem>> live;
    FrameHook hook;
};

Systems& systems() { return detail::perRun<Systems>(); }

}  // namespace

// Settings are copied one by one, so a new setting must be added here or copies silently get its
// default.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Renderer(other),
      duration(other.duration),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      startDelay(other.startDelay),
      startLifetime(other.startLifetime),
      rateOverTime(other.rateOverTime),
      maxParticles(other.maxParticles),
      simulationSpeed(other.simulationSpeed),
      useUnscaledTime(other.useUnscaledTime),
      bursts(other.bursts),
      stopAction(other.stopAction) {}  // a copy starts stopped, with no particles

template <class F>
void ParticleSystem::forSelfAndChildren(bool withChildren, F&& f) {
    if (!withChildren) {
        f(this);
        return;
    }
    for (ParticleSystem* p : gameObject()->getComponentsInChildren<ParticleSystem>(true)) f(p);
}

void ParticleSystem::play(bool withChildren) {
    forSelfAndChildren(withChildren, [](ParticleSystem* p) {
        // Resuming only flips the flags: cycle time, delay and burst counters go on from where
        // pause() left them.
        if (p->paused_) {
            p->paused_ = false;
            p->playing_ = true;
            return;
        }
        // A system that is still emitting is left alone. One that is only waiting for its last
        // particles restarts, and those particles stay.
        if (p->playing_ && p->emitting_) return;
        p->playing_ = true;
        p->emitting_ = true;
        p->time_ = 0.0f;
        p->delayLeft_ = Mathf::Max(0.0f, p->startDelay);
        p->rateCarry_ = 0.0f;
        p->burstsFired_.assign(p->bursts.size(), 0);
    });
}

void ParticleSystem::stop(bool withChildren, StopBehavior behavior) {
    forSelfAndChildren(withChildren, [behavior](ParticleSystem* p) {
        // With playing_ false, step() won't call finish(), so no stop action follows. Particles
        // that were not cleared keep ageing, because step() returns early only for paused systems.
        p->playing_ = false;
        p->paused_ = false;
        p->emitting_ = false;
        p->time_ = 0.0f;
        if (behavior == StopBehavior::StopEmittingAndClear) p->lives_.clear();
    });
}

void ParticleSystem::pause(bool withChildren) {
    forSelfAndChildren(withChildren, [](ParticleSystem* p) {
        if (!p->playing_) return;
        p->playing_ = false;
        p->paused_ = true;
    });
}

void ParticleSystem::clear(bool withChildren) {
    forSelfAndChildren(withChildren, [](ParticleSystem* p) { p->lives_.clear(); });
}

void ParticleSystem::simulate(float seconds, bool withChildren) {
    forSelfAndChildren(withChildren, [seconds](ParticleSystem* p) { p->step(seconds); });
}

bool ParticleSystem::isAlive(bool withChildren) const {
    // Checked here first, so the walk over the children below can skip this system.
    if (emitting_ || !lives_.empty()) return true;
    if (!withChildren) return false;
    for (ParticleSystem* p : gameObject()->getComponentsInChildren<ParticleSystem>(true))
        if (p != this && (p->emitting_ || !p->lives_.empty())) return true;
    return false;
}

std::string ParticleSystem::describe() const {
    return std::string(playing_ ? "playing" : paused_ ? "paused" : "stopped") + ", " +
           std::to_string(lives_.size()) + " particles";
}

void ParticleSystem::emit(int count) {
    // Particles beyond maxParticles are dropped, not postponed.
    for (int i = 0; i < count && static_cast<int>(lives_.size()) < maxParticles; ++i)
        lives_.push_back(startLifetime);
}

void ParticleSystem::step(float dt) {
    // Written as a negated comparison so that a NaN step is refused along with zero and negative
    // ones.
    if (paused_ || !(dt > 0.0f)) return;
    dt *= simulationSpeed;
    // Ageing and removal come before emission: dead particles free room under maxParticles, and
    // new ones start with their full lifetime.
    for (float& life : lives_) life -= dt;
    lives_.erase(std::remove_if(lives_.begin(), lives_.end(), [](float l) { return l <= 0.0f; }), lives_.end());
    if (emitting_) {
        float run = dt;
        // The delay uses up its part of the step and the rest goes to emission: with 0.2 s of
        // delay left, a 0.5 s step emits for 0.3 s.
        if (delayLeft_ > 0.0f) {
            float used = Mathf::Min(delayLeft_, run);
            delayLeft_ -= used;
            run -= used;
        }
        // The time_ test lets bursts at time 0 fire even when the delay has used up the step
        // exactly.
        if (delayLeft_ <= 0.0f && (run > 0.0f || time_ == 0.0f)) {
            // Cycle by cycle, so a long step of a looping system fires every burst it passes. A
            // cycle is never shorter than a frame at 60 fps, so a zero duration cannot spin.
            const float cycle = Mathf::Max(duration, 1.0f / 60.0f);
            while (emitting_) {
                float until = Mathf::Min(cycle, time_ + run);
                float span = until - time_;
                // The fraction is carried over so that short steps keep the rate. At 10 per
                // second, a 0.25 s step gives 2.5: 2 particles now and 0.5 carried, so the next
                // such step emits 3.
                rateCarry_ += rateOverTime * span;
                int n = static_cast<int>(rateCarry_);
                rateCarry_ -= static_cast<float>(n);
                emit(n);
                // Bursts added during a cycle have no counter yet and wait until the counters are
                // next resized, at a new cycle or start.
                for (std::size_t b = 0; b < bursts.size() && b < burstsFired_.size(); ++b) {
                    const Burst& burst = bursts[b];
                    // Catches up on all repeats that are due. A burst at 1 s with 3 cycles and an
                    // interval of 0.5 s is due at 1, 1.5 and 2 s, so reaching 1.6 s fires two.
                    while (burstsFired_[b] < burst.cycles &&
                           burst.time + static_cast<float>(burstsFired_[b]) * burst.repeatInterval <= until) {
                        emit(burst.count);
                        ++burstsFired_[b];
                    }
                }
                run -= span;
                time_ = until;
                if (time_ < cycle) break;
                if (!loop) {
                    emitting_ = false;
                    break;
                }
                time_ = 0.0f;
                burstsFired_.assign(bursts.size(), 0);
                // A step that ends exactly on the cycle's end leaves the new cycle's first bursts
                // to the next step.
                if (run <= 0.0f) break;
            }
        }
    }
    if (playing_ && !emitting_ && lives_.empty()) finish();
}

void ParticleSystem::finish() {
    // Cleared before the stop action, so that later steps don't finish the system again.
    playing_ = false;
    time_ = 0.0f;
    switch (stopAction) {
        case StopAction::None:
            break;
        case StopAction::Disable:
            gameObject()->setActive(false);
            break;
        case StopAction::Destroy:
            engine::destroy(gameObject());
            break;
    }
}

void ParticleSystem::onEnable() {
    Systems& s = systems();
    // The first system enabled installs the hook that serves them all.
    if (!s.hook.active()) s.hook = FrameHook("particles", [] {
        ParticleSystem::stepAll(Time::deltaTime(), Time::unscaledDeltaTime());
    });
    s.live.emplace_back(this);
    if (playOnAwake) play(false);
}

void ParticleSystem::onDisable() {
    stop(false, StopBehavior::StopEmittingAndClear);
    auto& live = systems().live;
    // Handles whose system no longer exists are swept out as well.
    live.erase(std::remove_if(live.begin(), live.end(),
                              [this](const Handle<ParticleSystem>& h) { return h == this || !h.exists(); }),
               live.end());
}

void ParticleSystem::stepAll(float scaledDelta, float unscaledDelta) {
    // A step may disable or destroy systems (stop actions): walk a copy.
    std::vector<Handle<ParticleSystem>> live = systems().live;
    // The copy may still hold systems that an earlier step switched off, so each one is checked
    // just before its turn.
    for (const auto& h : live)
        if (ParticleSystem* p = h.get(); p && p->isActiveAndEnabled())
            p->step(p->useUnscaledTime ? unscaledDelta : scaledDelta);
}

}  // namespace engine
