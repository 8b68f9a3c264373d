#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace engine {

// One entry of the play log: what a source was told to do, and when (service clock).
struct AudioEvent {
    enum class Kind { Play, Stop };
    Kind kind = Kind::Play;
    double time = 0;
    std::string source;  // the name of the source's object ("audio source" without one)
    std::string clip;    // the clip's name ("" without a clip)
    bool loop = false;
    float volume = 1;
    bool mute = false;
};

// Everything the process's audio sources played or stopped, for the front-end and tests.
class AudioLog {
public:
    static AudioLog& instance();

    void record(AudioEvent event);
    const std::vector<AudioEvent>& events() const { return events_; }
    std::size_t plays(const std::string& clipName) const;  // Play events of that clip
    void setListener(std::function<void(const AudioEvent&)> listener) { listener_ = std::move(listener); }
    void clear() { events_.clear(); }

    static constexpr std::size_t kLimit = 8192;  // the oldest half is dropped past this

private:
    std::vector<AudioEvent> events_;
    std::function<void(const AudioEvent&)> listener_;
};

// A sound player with no sound card behind it: a component that keeps the state a game reads (clip,
// loop, volume, mute, playing) and plays for the clip's length on the service clock. Like a phone's
// sound source it starts on enable when playOnAwake is set and it has a clip, and stops when
// disabled or destroyed. It also works on its own, without an object (tests, tools). Main thread only.
class AudioSource : public Component {
public:
    AudioSource() = default;
    // A copy (instantiate) takes the settings, not the playing state.
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    // Starts the clip when the component is enabled (default true).
    bool playOnAwake = true;

    // Assigning another clip stops the source.
    void setClip(std::shared_ptr<AudioClip> clip);
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }

    void setLoop(bool loop);
    bool loop() const { return loop_; }

    void setVolume(float volume);  // clamped to 0..1
    float volume() const { return volume_; }

    void setMute(bool mute) { mute_ = mute; }
    bool mute() const { return mute_; }

    // Starts the clip from its beginning (again, when already playing). Without a clip nothing plays.
    void play();
    // Stops at once; logged only when it was playing.
    void stop();
    // True from play() until stop(), or until the clip's length has passed for a clip that does not loop.
    bool isPlaying() const;
    // Seconds into the clip (0 when not playing).
    double time() const;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    std::string logName() const;

    std::shared_ptr<AudioClip> clip_;
    bool loop_ = false;
    float volume_ = 1;
    bool mute_ = false;
    bool started_ = false;
    double startedAt_ = 0;
};

}  // namespace engine
