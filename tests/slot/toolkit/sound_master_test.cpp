// The kit sound: the platform's "sound" and "music" switches, the source limit, looping effects,
// the music fades and the kit's own stored settings.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/virtual_clock.h"
#include "foundation/audio_manager.h"
#include "slot/toolkit/gui_controller.h"
#include "slot/toolkit/simple_tween.h"
#include "slot/toolkit/sound_master.h"
#include "tests/support/store_fixture.h"

namespace {

using Spinwell::SimpleTween;
using Spinwell::SoundMaster;

// Runs the sound component on a virtual clock with 0.05-second frames, against a scoped settings
// store that holds its switches. Tests that need no special start-up get the component from
// make(), which writes the switches, creates the component and runs its first frame. A test then
// calls it, moves the clock past a delay, a clip's length or a fade, and looks at its sources, its
// stored state and the completion callbacks. Time passes only when the clock is moved, so whatever
// is checked straight after a call happened inside that call.
class SoundMasterTest : public ::testing::Test {
protected:
    testsupport::ScopedDeviceStore store;
    engine::VirtualClock clock{0.05f};
    engine::LogCapture log;
    SoundMaster::Clip beep = engine::AudioClip::create("beep", 0.5);
    SoundMaster::Clip tune = engine::AudioClip::create("tune", 30.0);
    SoundMaster::Clip other = engine::AudioClip::create("other", 30.0);

    SoundMaster* make(bool sound = true, bool music = true) {
        // An empty string stands for a switch that is off and "on" for one that is on; both are
        // written before the component exists.
        store.store().setString("sound", sound ? "on" : "");
        store.store().setString("music", music ? "on" : "");
        auto* s = engine::GameObject::create("SoundMaster")->addComponent<SoundMaster>();
        // Must be assigned before the step below, so that the first frame already finds a music
        // clip.
        s->music = tune;
        clock.step();  // its first frame
        return s;
    }
    static std::size_t effects(SoundMaster* s) {
        std::size_t n = 0;
        // A finished or stopped effect leaves an empty handle, so the live handles are counted and
        // not the size of the list.
        for (auto& h : s->tempAudioSources)
            if (h) ++n;
        return n;
    }
};

TEST_F(SoundMasterTest, WithSoundOffAnEffectPlaysNothingAndNeverCompletes) {
    SoundMaster* s = make(false, true);
    EXPECT_TRUE(log.contains("sound base awake"));
    bool done = false;
    s->PlayClip(0.0f, beep, [&] { done = true; });
    // Two seconds is four times the length of the beep, so a completion that was merely late would
    // have shown by now.
    clock.advance(2.0f);
    EXPECT_FALSE(done);
    EXPECT_EQ(effects(s), 0u);
}

TEST_F(SoundMasterTest, AnEffectPlaysAfterItsDelayAndCompletesWhenItEnds) {
    SoundMaster* s = make();
    bool done = false;
    s->PlayClip(0.2f, beep, engine::Vector3(1, 2, 3), [&] { done = true; });
    ASSERT_EQ(effects(s), 1u);
    engine::AudioSource* src = s->tempAudioSources[0].get();
    EXPECT_EQ(src->transform()->position(), engine::Vector3(1, 2, 3));
    EXPECT_FALSE(src->isPlaying());
    // Five frames of 0.05 take the clock just past the 0.2 delay. The next advance brings the
    // total to 0.85, beyond the 0.7 at which delay and clip together end.
    clock.advance(0.25f);
    EXPECT_TRUE(src->isPlaying());
    clock.advance(0.6f);
    EXPECT_TRUE(done);
    // The source is gone by now, so the raw pointer src must not be read after this advance.
    EXPECT_EQ(effects(s), 0u);
}

TEST_F(SoundMasterTest, TheEleventhEffectIsDroppedAndCompletesAtOnce) {
    SoundMaster* s = make();
    int done = 0;
    // The clock stands still through this loop, so none of the ten can end and free its place.
    for (int i = 0; i < 10; ++i) s->PlayClip(0.0f, beep, [&] { ++done; });
    EXPECT_EQ(effects(s), 10u);
    EXPECT_EQ(done, 0);
    s->PlayClip(0.0f, beep, [&] { ++done; });
    // The count of one comes from the refused effect alone: it completes inside the call, and none
    // of the ten playing is cut off to make room.
    EXPECT_EQ(done, 1);
    EXPECT_EQ(effects(s), 10u);
}

TEST_F(SoundMasterTest, ALoopingEffectPlaysUntilItsClipIsStopped) {
    SoundMaster* s = make();
    s->PlayClip(0.0f, true, beep);
    s->PlayClip(0.0f, other, [] {});
    // Three seconds outlasts the half-second beep six times over, so only looping keeps it alive,
    // while the 30-second clip is still in its first run.
    clock.advance(3.0f);
    ASSERT_EQ(effects(s), 2u);
    s->StopClips(beep);
    // The frames after a stop let the stopped source disappear before the handles are counted.
    clock.step(2);
    EXPECT_EQ(effects(s), 1u) << "only the looping beep stopped";
    s->StopAllClip(false);
    clock.step(2);
    EXPECT_EQ(effects(s), 0u);
    EXPECT_TRUE(s->musicSource->isPlaying()) << "the music goes on";
}

TEST_F(SoundMasterTest, WithMusicOffTheClipIsKeptAndStartsOnceMusicIsOn) {
    SoundMaster* s = make(true, false);
    EXPECT_FALSE(s->musicSource->isPlaying());
    s->SetMusicAndPlay(other);
    EXPECT_EQ(s->currentMusic, other);
    EXPECT_FALSE(s->musicSource->isPlaying());
    // The switch is changed behind the component's back; PlayCurrentMusic picks up the new value
    // without a restart.
    store.store().setString("music", "on");
    s->PlayCurrentMusic();
    EXPECT_TRUE(s->musicSource->isPlaying());
    EXPECT_EQ(s->musicSource->clip(), other);
    clock.advance(1.1f);
    EXPECT_FLOAT_EQ(s->musicSource->volume(), 0.1f) << "volume × musicVolumeMult after the one-second fade";
}

TEST_F(SoundMasterTest, PlayingTheSameMusicAtItsVolumeChangesNothing) {
    SoundMaster* s = make();
    // The opening fade has to be over first, because the call below is a no-op only when the music
    // already plays at its target volume.
    clock.advance(1.1f);
    ASSERT_TRUE(s->musicSource->isPlaying());
    // A new fade would get another tween id, so comparing ids reveals one even where the volume
    // looks unchanged.
    const std::int32_t tween = s->musicVolumeTween;
    s->PlayCurrentMusic();
    EXPECT_EQ(s->musicVolumeTween, tween) << "no new fade";
    EXPECT_FLOAT_EQ(s->musicSource->volume(), 0.1f);

    s->StopMusic();
    // Stopping also fades for a second; playback has ended and the volume is zero once that has
    // run out.
    clock.advance(1.1f);
    EXPECT_FALSE(s->musicSource->isPlaying());
    EXPECT_EQ(s->musicSource->volume(), 0.0f);
}

TEST_F(SoundMasterTest, TheKitSettingsAreReadOnceAndTheSettersChangeNothing) {
    store.store().setInt("zq_soundon", 0);
    store.store().setFloat("zq_volume", 0.5f);
    std::vector<bool> soundOn;
    store.store().setString("sound", "on");
    store.store().setString("music", "on");
    // Built by hand and not through make(), because the listener has to be attached before the
    // first frame, which reports the stored sound setting.
    auto* s = engine::GameObject::create("SoundMaster")->addComponent<SoundMaster>();
    s->ChangeSoundOnEvent.Add([&](bool on) { soundOn.push_back(on); });
    clock.step();
    EXPECT_FALSE(s->SoundOn);
    EXPECT_TRUE(s->MusicOn);
    EXPECT_FLOAT_EQ(s->Volume, 0.5f);
    // The single stored volume feeds both the effect volume and the music volume.
    EXPECT_FLOAT_EQ(s->VolumeMusic, 0.5f);
    EXPECT_EQ(soundOn, std::vector<bool>{false});
    s->SetSound(true);
    s->SetVolume(1.0f);
    EXPECT_FALSE(s->SoundOn);
    EXPECT_FLOAT_EQ(s->Volume, 0.5f);

    // The kit's own switch off: effects complete at once, play nothing.
    bool done = false;
    s->PlayClip(0.0f, beep, [&] { done = true; });
    // Checked without moving the clock. This differs from the platform switch being off, where the
    // completion is never called.
    EXPECT_TRUE(done);
    EXPECT_EQ(effects(s), 0u);

    s->musicVolumeMult = 3.0f;
    s->OnValidate();
    // Validation brings a multiplier above one back to one.
    EXPECT_EQ(s->musicVolumeMult, 1.0f);
}

TEST_F(SoundMasterTest, TheClickFormsNeverCallTheirCompletion) {
    SoundMaster* s = make();
    bool done = false;
    s->SoundPlayClick(0.0f, [&] { done = true; });
    s->SoundPlayOpenWindow(0.0f, [&] { done = true; });
    s->SoundPlayCloseWindow(0.0f, [&] { done = true; });
    s->PlayClip(0.0f, beep);
    clock.advance(1.0f);
    EXPECT_FALSE(done);
    EXPECT_EQ(effects(s), 0u);
}

TEST_F(SoundMasterTest, AWindowOpeningAndClosingPlaysThePlatformsButtonClick) {
    auto* audio = engine::GameObject::create("AudioManager")->addComponent<Quillnet::AudioManager>();
    SoundMaster* s = make();
    clock.step(2);
    (void)s;
    engine::GameObject* go = engine::GameObject::create("Window");
    auto* window = go->addComponent<Spinwell::PopUpsController>();
    // Plays are compared with this earlier count, so clicks logged before the window opens do not
    // matter. Opening and closing together may add exactly one.
    const std::size_t before = engine::AudioLog::instance().plays("button-click");
    window->ShowWindow();  // no fader: opens at once
    EXPECT_TRUE(window->IsVisible());
    window->CloseWindow(false);  // asked without a sound
    clock.step(2);
    EXPECT_EQ(engine::AudioLog::instance().plays("button-click"), before + 1);
    EXPECT_FALSE(audio->effectAudioSources.empty());
}

}  // namespace
