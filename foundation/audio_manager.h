#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace Quillnet {

// Keep-alive sound service: looping background music on one source and short effects on a
// growing set of effect sources, gated by the stored "music" and "sound" switches.
class AudioManager : public engine::Component {
public:
    using Source = engine::Handle<engine::AudioSource>;

    static inline engine::Handle<AudioManager> Instance;

    // Plays the background music (added to this object at creation when the scene sets none).
    Source bgAudioSource;
    // Effect sources made so far; reused when idle.
    std::vector<Source> effectAudioSources;
    // Folder of the sound files among the shipped files.
    std::string audioFolderPath = "Audio";
    int maxAudioSources = 10;
    // The source that last played the plane take-off.
    Source planetakeof;

    std::string button_click_source = "button-click.wav";
    std::string plane_take_off_source = "plane-takeoff.wav";
    std::string plane_crash_source = "plane-crash.wav";
    std::string inputfield_click_source = "input-click.mp3";
    std::string win_source = "win.mp3";
    std::string lose_source = "lost.mp3";
    std::string place_bet_source = "place-bet.mp3";
    std::string stop_bet_source = "stop-bet.mp3";
    std::string highlight_win_source = "highlight-win.wav";
    std::string ticking_source = "ticking.wav";
    std::string card_flip_source = "card-flip.mp3";
    std::string coin_drop_source = "coin-drop-sound.mp3";
    std::string coin_multiple_source = "coin-distribute.mp3";
    std::string Dragon_Highlight_sourc = "dragon-shout.mp3";
    std::string Tiger_Highlight_source = "tiger-attack.mp3";
    std::string Coin_Flip_source = "coin-flip.mp3";
    std::string Wheel_Round_source = "spin-wheel.mp3";
    std::string Dice_Roll = "dice.mp3";
    std::string Reel_Spin_slot = "spin-sound-slot.wav";
    std::string Car_Racing_source = "racing-car-sound-effect.mp3";

    static constexpr const char* kBackgroundFile = "background.mp3";

    // A music or sound switch changed (settings panel, table): logged, stored as "on" or "" and
    // saved; the background music follows the music switch.
    static void MusicSwitchChanged(bool isOn);
    static void SoundSwitchChanged(bool isOn);

    void PlayBackgroundAudio();
    void StopBackgroundAudio();
    void StopAudio();
    void PlayEffect(const std::string& effectName);

    void ButtonClick();
    void PlaneTakeOff();
    void PlaneCrash();
    void ClickInputField();
    void PlayWinSound();
    void PlayLoseSound();
    void PlayPlaceBetSound();
    void PlayStopBetSound();
    void PlayHighlightWinSound();
    void PlayTickingSound();
    void PlayCardFlipSound();
    void PlayCoinDrop();
    void PlayMultipleCoinDrop();
    void PlayDragonHightligtWin();
    void PlayTigerHighlightWin();
    void PlayCoinFlipSound();
    void PlayWheelSound();
    void PlayDiceSound();
    void PlaySlotReelSpin();
    void PlayCarRacingSound();

    void StopEffect();
    void SetBackgroundVolume(float volume);
    void SetEffectVolume(float volume);

    // The first effect source that is not playing (nor waiting for a clip being loaded for it); a
    // new one when none is idle.
    Source GetAvailableEffectSource();

protected:
    void awake() override;
    void onEnable() override;
    void start() override;
};

// A pool of inactive copies of a template source, kept under the pool (nothing draws from it).
class AudioSourcePool : public engine::Component {
public:
    static inline engine::Handle<AudioSourcePool> Instance;

    engine::Handle<engine::AudioSource> audioSourcePrefab;
    int initialPoolSize = 5;
    std::vector<engine::Handle<engine::AudioSource>> pool;

protected:
    void awake() override;
};

}  // namespace Quillnet
