/*
 * Plays the background music and the effects through AudioUtil, as far as the stored switches
 * allow. The named effect methods lead to PlayEffect, which checks the sound switch, takes an idle
 * source and starts a loading routine; music has a source of its own. awake claims Instance and
 * provides that source, and onEnable has to store the switch defaults before start reads them.
 * AudioSourcePool stands apart and only fills itself with inactive copies.
 */
#include "foundation/audio_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/store/device_store.h"
#include "engine/text/format.h"
#include "foundation/audio_util.h"
#include "foundation/common_util.h"
#include "foundation/configuration.h"
#include "foundation/keep_alive.h"

namespace Quillnet {

void AudioManager::MusicSwitchChanged(bool isOn) {
    engine::Log::info(engine::formatInvariant("Music: {0}", isOn));
    auto& store = engine::DeviceStore::instance();
    // Stored before the music is started, because PlayBackgroundAudio reads the switch back from
    // the store and would return early on the old value.
    store.setString("music", isOn ? "on" : "");
    store.save();
    // Without an instance the choice is still saved and applies when the service starts.
    if (AudioManager* audio = Instance.get()) {
        if (isOn)
            audio->PlayBackgroundAudio();
        else
            audio->StopBackgroundAudio();
    }
}

void AudioManager::SoundSwitchChanged(bool isOn) {
    engine::Log::info(engine::formatInvariant("Sound: {0}", isOn));
    auto& store = engine::DeviceStore::instance();
    // Effects already playing run on; PlayEffect reads the new value at its next call.
    store.setString("sound", isOn ? "on" : "");
    store.save();
}

void AudioManager::awake() {
    if (!KeepFirstInstance(Instance, this)) return;
    if (!bgAudioSource) {
        engine::AudioSource* made = gameObject()->addComponent<engine::AudioSource>();
        made->playOnAwake = false;
        bgAudioSource = made;
    }
}

void AudioManager::onEnable() {
    // A duplicate that is not the kept instance must not act, here or in start.
    if (Instance.get() != this) return;
    Configuration::StoreSoundDefaults();
}

void AudioManager::start() {
    if (Instance.get() == this) PlayBackgroundAudio();
}

void AudioManager::PlayBackgroundAudio() {
    if (Configuration::GetMusic() != "on") return;
    // The path becomes "Audio/background.mp3" with the default folder; the two flags ask for
    // looping and for playing at once.
    startRoutine(AudioUtil::LoadAndPlayAudio(audioFolderPath + "/" + kBackgroundFile, bgAudioSource, true, true));
}

void AudioManager::StopBackgroundAudio() { AudioUtil::StopAudio(bgAudioSource.get()); }

void AudioManager::StopAudio() {}

AudioManager::Source AudioManager::GetAvailableEffectSource() {
    // With three sources, the first playing, the second waiting for its clip and the third idle,
    // the third is returned. Handles whose source is gone are skipped.
    for (const Source& s : effectAudioSources)
        if (s && !s->isPlaying() && !AudioUtil::IsLoading(s.get())) return s;
    engine::AudioSource* made = gameObject()->addComponent<engine::AudioSource>();
    made->playOnAwake = false;
    effectAudioSources.emplace_back(made);
    return effectAudioSources.back();
}

void AudioManager::PlayEffect(const std::string& effectName) {
    if (Configuration::GetSound() != "on") {
        CommonUtil::CheckLog("Sound is off");
        return;
    }
    // Effects do not loop, so their source becomes idle at the end of the clip and can be reused.
    startRoutine(AudioUtil::LoadAndPlayAudio(audioFolderPath + "/" + effectName, GetAvailableEffectSource(), false, true));
}

void AudioManager::ButtonClick() {
    CommonUtil::CheckLog("Button::" + button_click_source);
    PlayEffect(button_click_source);
}
void AudioManager::PlaneTakeOff() { PlayEffect(plane_take_off_source); }
void AudioManager::PlaneCrash() { PlayEffect(plane_crash_source); }
void AudioManager::ClickInputField() { PlayEffect(inputfield_click_source); }
void AudioManager::PlayWinSound() { PlayEffect(win_source); }
void AudioManager::PlayLoseSound() { PlayEffect(lose_source); }
void AudioManager::PlayPlaceBetSound() { PlayEffect(place_bet_source); }
void AudioManager::PlayStopBetSound() { PlayEffect(stop_bet_source); }
void AudioManager::PlayHighlightWinSound() { PlayEffect(highlight_win_source); }
void AudioManager::PlayTickingSound() { PlayEffect(ticking_source); }
void AudioManager::PlayCardFlipSound() { PlayEffect(card_flip_source); }
void AudioManager::PlayCoinDrop() { PlayEffect(coin_drop_source); }
void AudioManager::PlayMultipleCoinDrop() { PlayEffect(coin_multiple_source); }
void AudioManager::PlayDragonHightligtWin() { PlayEffect(Dragon_Highlight_sourc); }
void AudioManager::PlayTigerHighlightWin() { PlayEffect(Tiger_Highlight_source); }
void AudioManager::PlayCoinFlipSound() { PlayEffect(Coin_Flip_source); }
void AudioManager::PlayWheelSound() { PlayEffect(Wheel_Round_source); }
void AudioManager::PlayDiceSound() { PlayEffect(Dice_Roll); }
void AudioManager::PlaySlotReelSpin() {
    // The reel needs both switches: music is checked here and sound in PlayEffect.
    if (Configuration::GetMusic() == "on") PlayEffect(Reel_Spin_slot);
}
void AudioManager::PlayCarRacingSound() { PlayEffect(Car_Racing_source); }

void AudioManager::StopEffect() {
    // The handle is set by AudioUtil::LoadAndPlay when the file name contains "plane-takeoff";
    // until then there is nothing to stop.
    if (planetakeof)
        planetakeof->stop();
    else
        engine::Log::info("Its Null");
}

void AudioManager::SetBackgroundVolume(float volume) { AudioUtil::SetVolume(bgAudioSource.get(), volume); }

void AudioManager::SetEffectVolume(float volume) {
    // Reaches only the sources made so far; one added later starts with its own volume.
    for (const Source& s : effectAudioSources) AudioUtil::SetVolume(s.get(), volume);
}

void AudioSourcePool::awake() {
    // A second pool removes its whole game object and returns before making copies.
    if (Instance && Instance.get() != this) {
        engine::destroy(gameObject());
        return;
    }
    Instance = this;
    engine::AudioSource* prefab = audioSourcePrefab.get();
    if (!prefab) return;
    for (int i = 0; i < initialPoolSize; ++i) {
        engine::AudioSource* copy = engine::instantiate(prefab, transform());
        // A failed copy ends the filling, and the copies made before it stay in the pool.
        if (!copy) return;
        copy->gameObject()->setActive(false);
        pool.emplace_back(copy);
    }
}

}  // namespace Quillnet
