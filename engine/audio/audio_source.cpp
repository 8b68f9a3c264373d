/*
 * Models playback with a started flag and a service-clock start time. Nothing ticks: whether a
 * source plays, and how far in it is, is worked out from the clock when asked. Starts and stops go
 * to one shared log, which passes each entry to its listener.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/core/detail/engine_state.h"
#include "engine/core/reset_hooks.h"
#include "engine/device/service_clock.h"

namespace engine {

AudioLog& AudioLog::instance() {
    // The initializer runs once, so the reset hook is joined once. The hook clears the events but
    // keeps the listener.
    static AudioLog& log = [] () -> AudioLog& {
        auto& made = detail::EngineState::adopt(new AudioLog);
        ResetHooks::join("audio log", [&made] { made.clear(); }, ResetScope::Device);
        return made;
    }();
    return log;
}

void AudioLog::record(AudioEvent event) {
    // At 8192 entries the oldest 4096 go together, so the shift is not paid on every record.
    if (events_.size() >= kLimit) events_.erase(events_.begin(), events_.begin() + kLimit / 2);
    events_.push_back(std::move(event));
    if (listener_) listener_(events_.back());
}

std::size_t AudioLog::plays(const std::string& clipName) const {
    return static_cast<std::size_t>(std::count_if(events_.begin(), events_.end(), [&](const AudioEvent& e) {
        return e.kind == AudioEvent::Kind::Play && e.clip == clipName;
    }));
}

// The started flag and start time keep their defaults, so a copy is silent until its own play().
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      playOnAwake(other.playOnAwake),
      clip_(other.clip_),
      loop_(other.loop_),
      volume_(other.volume_),
      mute_(other.mute_) {}

AudioSource::~AudioSource() = default;

void AudioSource::onEnable() {
    if (playOnAwake && clip_) play();
}

void AudioSource::onDisable() { stop(); }

std::string AudioSource::logName() const {
    const std::string& objectName = name();
    return objectName.empty() ? "audio source" : objectName;
}

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    // Must come before the swap: the stop entry names the old clip.
    if (isPlaying()) stop();
    // Also needed when the old clip ran out by itself; a longer new clip could otherwise count as
    // playing.
    started_ = false;
    clip_ = std::move(clip);
}

void AudioSource::setLoop(bool loop) {
    if (loop == loop_) return;
    if (loop_ && started_ && clip_ && clip_->length() > 0) {
        // Leaving a loop: the current pass still plays to its end.
        const double now = ServiceClock::now();
        // With a 2 s clip started at 10 and now 15, fmod gives 1 and the start moves to 14,
        // leaving 1 s. Unmoved, 5 s elapsed would end it at once.
        startedAt_ = now - std::fmod(std::max(0.0, now - startedAt_), clip_->length());
    }
    loop_ = loop;
}

void AudioSource::setVolume(float volume) {
    // NaN is handled apart because clamp would let it through.
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::play() {
    if (!clip_) {
        started_ = false;
        return;
    }
    started_ = true;
    startedAt_ = ServiceClock::now();
    AudioLog::instance().record({AudioEvent::Kind::Play, startedAt_, logName(), clip_->name(), loop_, volume_, mute_});
}

void AudioSource::stop() {
    // Read before the flag is cleared, since isPlaying() depends on it.
    const bool wasPlaying = isPlaying();
    started_ = false;
    if (wasPlaying) {
        AudioLog::instance().record(
            {AudioEvent::Kind::Stop, ServiceClock::now(), logName(), clip_ ? clip_->name() : "", loop_, volume_, mute_});
    }
}

bool AudioSource::isPlaying() const {
    if (!started_ || !clip_) return false;
    if (loop_) return true;
    return ServiceClock::now() - startedAt_ < clip_->length();
}

double AudioSource::time() const {
    if (!isPlaying()) return 0;
    const double elapsed = std::max(0.0, ServiceClock::now() - startedAt_);
    // fmod by a zero length would give NaN.
    if (loop_ && clip_->length() > 0) return std::fmod(elapsed, clip_->length());
    return elapsed;
}

}  // namespace engine
