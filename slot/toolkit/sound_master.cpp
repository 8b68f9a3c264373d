/*
 * Plays effects and music through audio sources placed under this component's object. Each effect
 * is one playRoutine coroutine that creates its source, waits, plays and destroys it, while
 * tempAudioSources counts the live ones against the limit. Music stays on the single musicSource,
 * and musicVolumeTween holds the ID of its latest fade, which is cancelled before the music is
 * started or stopped. Volume changes reach the sources either through a fade or directly through
 * ApplyVolume.
 */
#include "slot/toolkit/sound_master.h"

#include <algorithm>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/store/device_store.h"
#include "foundation/audio_manager.h"
#include "slot/toolkit/simple_tween.h"

namespace Spinwell {
namespace {

// Only the exact text "on" counts as on; without a device store both switches are off.
bool switchOn(const char* key) {
    return engine::DeviceStore::hasInstance() && engine::DeviceStore::instance().getString(key) == "on";
}

}  // namespace

bool SoundMaster::SoundSwitchOn() { return switchOn("sound"); }
bool SoundMaster::MusicSwitchOn() { return switchOn("music"); }

void SoundMaster::awake() {
    engine::Log::info("sound base awake");
    // A later copy destroys its own object and leaves Instance alone. The handle tests false once
    // its object is gone, so a new one can then take over.
    if (Instance && Instance.get() != this) {
        engine::destroy(gameObject());
        return;
    }
    Instance = this;
}

void SoundMaster::start() {
    // These defaults stand when saving is off or there is no store; in that case none of the
    // change events fire.
    SoundOn = MusicOn = true;
    Volume = VolumeMusic = 1.0f;
    if (saveSettings && engine::DeviceStore::hasInstance()) {
        const engine::DeviceStore& store = engine::DeviceStore::instance();
        SoundOn = store.getInt(saveNameSound, 1) > 0;
        MusicOn = store.getInt(saveNameMusic, 1) > 0;
        Volume = store.getFloat(saveNameVolume, 1.0f);
        VolumeMusic = useMusicVolumeControl ? store.getFloat(saveNameVolumeMusic, 1.0f) : Volume;
        // Raised after all four settings are loaded, so a listener that reads the other fields
        // sees the final values.
        ChangeVolumeEvent.Invoke(Volume);
        ChangeVolumeMusicEvent.Invoke(VolumeMusic);
        ChangeMusicOnEvent.Invoke(MusicOn);
        ChangeSoundOnEvent.Invoke(SoundOn);
        VolumeMusicOnEvent.Invoke(VolumeMusic > 0.0f);
        VolumeOnEvent.Invoke(Volume > 0.0f);
    }
    engine::GameObject* go = engine::GameObject::create("music", transform());
    go->transform()->setPosition(transform()->position());
    auto* src = go->addComponent<engine::AudioSource>();
    src->playOnAwake = false;
    src->setLoop(true);
    musicSource = src;
    tempAudioSources.clear();
    currentMusic = music;
    ApplyVolume();
    PlayCurrentMusic();
}

// Cancels without completion, so a fade's last action does not run during teardown. The initial ID
// of -1 matches no tween, as IDs start at 2.
void SoundMaster::onDestroy() { SimpleTween::Cancel(musicVolumeTween, false); }

void SoundMaster::OnValidate() { musicVolumeMult = std::clamp(musicVolumeMult, 0.0f, 1.0f); }

// ---- effects ---------------------------------------------------------------------------------

void SoundMaster::SoundPlayClipAtPos(float delay, Clip clip, const engine::Vector3& position, float volumeMultiplier,
                                     Action completion) {
    // With the switch off the completion is dropped, unlike the SoundOn and limit checks in
    // playRoutine, which still call it.
    if (!SoundSwitchOn()) return;
    startRoutine(playRoutine(delay, std::move(clip), position, volumeMultiplier, false, std::move(completion)));
}

void SoundMaster::PlayClip(float delay, bool loop, Clip clip) {
    if (!SoundSwitchOn()) return;
    startRoutine(playRoutine(delay, std::move(clip), transform()->position(), 1.0f, loop, {}));
}

void SoundMaster::PlayClip(float delay, Clip clip, Action completion) {
    if (!SoundSwitchOn()) return;
    startRoutine(playRoutine(delay, std::move(clip), transform()->position(), 1.0f, false, std::move(completion)));
}

void SoundMaster::PlayClip(float delay, Clip clip, const engine::Vector3& position, Action completion) {
    if (!SoundSwitchOn()) return;
    startRoutine(playRoutine(delay, std::move(clip), position, 1.0f, false, std::move(completion)));
}

// Takes its arguments by value because the coroutine outlives the call that started it; a
// reference to the position could dangle after the first wait.
engine::Routine SoundMaster::playRoutine(float delay, Clip clip, engine::Vector3 position, float volumeMultiplier,
                                         bool loop, Action completion) {
    if (!SoundSwitchOn()) co_return;
    // Clears handles of destroyed sources first so they don't use up the limit. With the default
    // of 10, an eleventh effect is skipped but still reports completion.
    std::erase_if(tempAudioSources, [](const auto& h) { return !h; });
    if (!SoundOn || tempAudioSources.size() >= audioSourcesMaxCount) {
        if (completion) completion();
        co_return;
    }
    engine::GameObject* go = engine::GameObject::create("audio source", transform());
    go->transform()->setPosition(position);
    auto* created = go->addComponent<engine::AudioSource>();
    created->playOnAwake = false;
    created->setVolume(volumeMultiplier * Volume);
    created->setLoop(loop);
    // The source can be destroyed during any wait below, so it is held by handle and tested after
    // each one.
    engine::Handle<engine::AudioSource> src(created);
    // Registered before the delay, so a waiting effect already takes a place in the limit.
    tempAudioSources.push_back(src);

    float elapsed = 0.0f;
    // A delay of zero or less plays without waiting. With 0.02 s frames, a delay of 0.05 waits
    // three frames.
    while (elapsed < delay) {
        co_await engine::nextFrame();
        elapsed += engine::Time::deltaTime();
    }
    // With an empty clip nothing plays, and the routine goes on to clean up and report completion.
    // A looping clip stays in the wait below until it is stopped or destroyed.
    if (clip && src) {
        src->setClip(clip);
        src->play();
    }
    while (src && src->isPlaying()) co_await engine::nextFrame();

    // The place is given up before the completion runs, so a completion that starts another sound
    // can use it.
    std::erase_if(tempAudioSources, [&src](const auto& h) { return !h || h == src; });
    if (src) engine::destroy(src->gameObject());
    if (completion) completion();
}

void SoundMaster::platformClick() {
    if (Quillnet::AudioManager* audio = Quillnet::AudioManager::Instance.get()) audio->ButtonClick();
}

// The delay and clip are ignored; the overloads with a loop flag or a completion are the ones that
// play the given clip.
void SoundMaster::PlayClip(float, Clip) { platformClick(); }
void SoundMaster::SoundPlayClick(float, Action) { platformClick(); }
void SoundMaster::SoundPlayOpenWindow(float, Action) { platformClick(); }
void SoundMaster::SoundPlayCloseWindow(float, Action) { platformClick(); }

// Searches the hierarchy rather than tempAudioSources. The raw pointers are for immediate use and
// must not be kept across frames.
std::vector<engine::AudioSource*> SoundMaster::effectSources() const {
    std::vector<engine::AudioSource*> out;
    for (auto* s : gameObject()->getComponentsInChildren<engine::AudioSource>())
        if (s != musicSource.get()) out.push_back(s);
    return out;
}

void SoundMaster::StopAllClip(bool stopMusic) {
    if (stopMusic && musicSource) StopMusic();
    // Effects stop at once while music fades out. Each stopped effect's playRoutine then sees it
    // no longer playing, removes the source and calls its completion.
    for (auto* s : effectSources()) s->stop();
}

void SoundMaster::StopClips(const Clip& clip) {
    if (!clip) return;
    for (auto* s : effectSources())
        if (s->clip() == clip) s->stop();
}

// ---- music -----------------------------------------------------------------------------------

float SoundMaster::musicTarget() const { return (useMusicVolumeControl ? VolumeMusic : Volume) * musicVolumeMult; }

void SoundMaster::tweenMusicVolume(float from, float to) {
    engine::Handle<engine::AudioSource> src = musicSource;
    // The game object owns the tween, so the fade ends with it. The completion sets the exact
    // target, which also makes a cancel with completion jump straight there.
    musicVolumeTween = SimpleTween::Value(SceneObject(gameObject()), from, to, 1.0f)
                           .SetOnUpdate([src](float v) {
                               if (src) src->setVolume(v);
                           })
                           .AddCompleteCallBack([src, to] {
                               if (src) src->setVolume(to);
                           })
                           .ID();
}

void SoundMaster::SetMusicAndPlay(Clip clip) {
    if (!clip) return;
    // Stored even if music is off, so a later PlayCurrentMusic picks it up.
    currentMusic = std::move(clip);
    PlayCurrentMusic();
}

void SoundMaster::PlayCurrentMusic() {
    engine::AudioSource* src = musicSource.get();
    if (!MusicSwitchOn() || !src || !currentMusic) return;
    // Must come before the isPlaying test: finishing a StopMusic fade stops the source, and the
    // music then restarts from silence below. An unfinished fade-in jumps to its target instead.
    SimpleTween::Cancel(musicVolumeTween, true);
    const float target = musicTarget();
    if (!MusicOn) return;
    if (src->isPlaying()) {
        // The same clip carries on from where it is; only a different one restarts the source.
        if (src->clip() != currentMusic) {
            src->stop();
            src->setClip(currentMusic);
            src->play();
        }
        if (src->volume() != target) tweenMusicVolume(src->volume(), target);
        return;
    }
    src->setClip(currentMusic);
    // Silenced before play so the first moment isn't heard at the old volume.
    src->setVolume(0.0f);
    src->play();
    tweenMusicVolume(0.0f, target);
}

void SoundMaster::StopMusic() {
    // A second call during a fade-out completes it, which stops the source, so the check below
    // returns and the music ends at once.
    SimpleTween::Cancel(musicVolumeTween, true);
    engine::AudioSource* src = musicSource.get();
    if (!src || !src->isPlaying()) return;
    engine::Handle<engine::AudioSource> h(src);
    musicVolumeTween = SimpleTween::Value(SceneObject(gameObject()), Volume * musicVolumeMult, 0.0f, 1.0f)
                           .SetOnUpdate([h](float v) {
                               if (h) h->setVolume(v);
                           })
                           .AddCompleteCallBack([h] {
                               if (!h) return;
                               h->stop();
                               h->setVolume(0.0f);
                           })
                           .ID();
}

void SoundMaster::ForceStopMusic() {
    // Drops the fade without its completion, so it can't write the volume again; the stop and the
    // zero volume are applied directly here.
    SimpleTween::Cancel(musicVolumeTween, false);
    engine::AudioSource* src = musicSource.get();
    if (src && src->isPlaying()) {
        src->stop();
        src->setVolume(0.0f);
    }
}

void SoundMaster::ApplyVolume() {
    if (!SoundSwitchOn()) return;
    if (engine::AudioSource* src = musicSource.get()) src->setVolume(musicTarget());
    for (auto* s : effectSources()) s->setVolume(Volume);
}

}  // namespace Spinwell
