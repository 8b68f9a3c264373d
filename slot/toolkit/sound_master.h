#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/math/vector3.h"
#include "slot/toolkit/multicast.h"

namespace Spinwell {

// The slot kit's sounds: effects on short-lived sources under this object, one looping music source
// with one-second fades. Every play path asks the device store's "sound" / "music" switches first;
// the click and window sounds are the platform's button click.
class SoundMaster : public engine::Component {
public:
    using Clip = std::shared_ptr<engine::AudioClip>;
    using Action = std::function<void()>;

    static inline engine::Handle<SoundMaster> Instance;

    Clip music, buttonClick, openWindow, closeWindow;
    std::uint32_t audioSourcesMaxCount = 10;
    bool saveSettings = true;
    std::string saveNameSound = "zq_soundon";
    std::string saveNameMusic = "zq_musicon";
    std::string saveNameVolume = "zq_volume";
    std::string saveNameVolumeMusic = "zq_volume_music";
    engine::Handle<engine::AudioSource> musicSource;
    Clip currentMusic;
    std::vector<engine::Handle<engine::AudioSource>> tempAudioSources;
    std::int32_t musicVolumeTween = -1;
    float musicVolumeMult = 0.1f;
    bool useMusicVolumeControl = false;

    bool SoundOn = true, MusicOn = true;
    float Volume = 1.0f, VolumeMusic = 1.0f;

    Multicast<float> ChangeVolumeEvent, ChangeVolumeMusicEvent;
    Multicast<bool> VolumeOnEvent, VolumeMusicOnEvent, ChangeSoundOnEvent, ChangeMusicOnEvent;

    void SoundPlayClipAtPos(float delay, Clip clip, const engine::Vector3& position, float volumeMultiplier,
                            Action completion);
    void PlayClip(float delay, bool loop, Clip clip);
    void PlayClip(float delay, Clip clip, Action completion);
    void PlayClip(float delay, Clip clip, const engine::Vector3& position, Action completion);

    // These four play the platform's button click; the completion action is never called.
    void PlayClip(float delay, Clip clip);
    void SoundPlayClick(float delay, Action completion);
    void SoundPlayOpenWindow(float delay, Action completion);
    void SoundPlayCloseWindow(float delay, Action completion);

    void SetMusicAndPlay(Clip clip);
    void PlayCurrentMusic();
    void StopMusic();
    void ForceStopMusic();
    void StopAllClip(bool stopMusic);
    void StopClips(const Clip& clip);
    void ApplyVolume();

    // The kit's settings panel calls these; the platform's switches rule instead.
    virtual void SetSound(bool value) { (void)value; }
    virtual void SetMusic(bool value) { (void)value; }
    void SetVolume(float value) { (void)value; }
    void SetVolumeMusic(float value) { (void)value; }

    // The scene editor's check: keeps musicVolumeMult within 0..1.
    virtual void OnValidate();

    static bool SoundSwitchOn();
    static bool MusicSwitchOn();

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    engine::Routine playRoutine(float delay, Clip clip, engine::Vector3 position, float volumeMultiplier, bool loop,
                                Action completion);
    void platformClick();
    float musicTarget() const;
    void tweenMusicVolume(float from, float to);
    std::vector<engine::AudioSource*> effectSources() const;
};

}  // namespace Spinwell
