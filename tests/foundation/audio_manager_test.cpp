// The sound service: the stored switches, the has-key rule, effect sources, the clip cache and
// the shipped sound files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "foundation/audio_manager.h"
#include "foundation/audio_util.h"
#include "foundation/configuration.h"
#include "tests/foundation/app_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace Quillnet;

// The clip cache and the files folder belong to the process, not to a test, so this fixture puts
// both back around each test. The virtual clock matters just as much: a sound file is read between
// frames, so a test decides with its clock steps whether a clip is still loading, playing or over.
class AudioManagerTest : public ::testing::Test {
protected:
    testsupport::ScopedDeviceStore store;
    engine::VirtualClock clock;
    engine::LogCapture log;
    // Read while the fixture is being built, before a test can redirect the folder, so it holds
    // the original path for TearDown.
    std::string savedFiles = Configuration::FilesDir();

    // A clip left over from an earlier test would start in the frame of the call, and the tests
    // that expect a one-frame wait would then depend on the order of the run.
    void SetUp() override { AudioUtil::ClearCache(); }
    void TearDown() override {
        Configuration::SetFilesDir(savedFiles);
        AudioUtil::ClearCache();
    }

    // Starts the service and brings it to the point where music plays, if it is switched on.
    // Switch values and a changed files folder must be in place before this call, because the
    // service looks at them during its start and these first two frames.
    AudioManager* makeService() {
        AudioManager* audio = testsupport::spawn<AudioManager>("AudioManager");
        clock.step();  // its first frame asks for the music
        clock.step();  // the file has been read: it plays
        return audio;
    }

    // A copy of the shipped sound folder that a test may change.
    fs::path copyOfShippedFiles(const testsupport::TempFolder& folder) {
        // The whole folder is copied, so the background music still loads when a test removes one
        // effect. Call this before makeService; the caller's TempFolder has to outlive the
        // service's reads, since the configuration now points into it.
        fs::copy(fs::path(savedFiles) / "Audio", folder.path() / "Audio", fs::copy_options::recursive);
        Configuration::SetFilesDir(folder.path().string());
        return folder.path() / "Audio";
    }
};

TEST_F(AudioManagerTest, FirstStartTurnsBothSwitchesOnAndLoopsTheMusic) {
    AudioManager* audio = makeService();
    EXPECT_EQ(Configuration::GetMusic(), "on");
    EXPECT_EQ(Configuration::GetSound(), "on");
    // The two defaults are not just set in memory but saved: a store with pending changes would
    // fail here.
    EXPECT_FALSE(store.store().hasUnsavedChanges());
    ASSERT_TRUE(audio->bgAudioSource->clip());
    EXPECT_EQ(audio->bgAudioSource->clip()->name(), "background");
    EXPECT_TRUE(audio->bgAudioSource->loop());
    EXPECT_TRUE(audio->bgAudioSource->isPlaying());
    clock.advance(5.0f);
    EXPECT_TRUE(audio->bgAudioSource->isPlaying());
    EXPECT_FALSE(log.contains("Error loading audio file"));
}

// The key's presence decides, not its text. In the first-start test the keys are absent and become
// "on"; here they exist with an empty text, so the start leaves them alone and both sides stay
// silent.
TEST_F(AudioManagerTest, AnEmptySwitchIsKeptAndSilencesItsSide) {
    store.store().setString("sound", "");
    store.store().setString("music", "");
    AudioManager* audio = makeService();
    EXPECT_EQ(Configuration::GetSound(), "");
    EXPECT_EQ(Configuration::GetMusic(), "");
    EXPECT_FALSE(audio->bgAudioSource->isPlaying());

    // The switch is checked before a source is taken, so a refused effect leaves the list empty
    // instead of adding an idle source.
    audio->PlayWinSound();
    EXPECT_TRUE(log.contains("RES_Check Sound is off"));
    EXPECT_TRUE(audio->effectAudioSources.empty());
}

// The reel spin is played as an effect but obeys the music switch. With sound "on" and music empty
// it takes no source; once music is "on" it gets one.
TEST_F(AudioManagerTest, MusicOffStopsBackgroundAndReelSpinEvenWithSoundOn) {
    store.store().setString("sound", "on");
    store.store().setString("music", "");
    AudioManager* audio = makeService();
    audio->PlayBackgroundAudio();
    EXPECT_FALSE(audio->bgAudioSource->isPlaying());
    audio->PlaySlotReelSpin();
    EXPECT_TRUE(audio->effectAudioSources.empty());

    // The switch is read from the store at each play, so writing the key is enough and the service
    // need not be enabled again.
    store.store().setString("music", "on");
    audio->PlaySlotReelSpin();
    clock.step();
    ASSERT_EQ(audio->effectAudioSources.size(), 1u);
    ASSERT_TRUE(audio->effectAudioSources[0]->clip());
    EXPECT_EQ(audio->effectAudioSources[0]->clip()->name(), "spin-sound-slot");
}

TEST_F(AudioManagerTest, OverlappingEffectsGetTheirOwnSourcesAndIdleOnesAreReused) {
    AudioManager* audio = makeService();
    // Asked for in one frame, before any of the files has been read: a source each all the same.
    audio->PlayWinSound();
    audio->PlayLoseSound();
    audio->PlayCardFlipSound();
    // A source that waits for its file already counts as busy. If only playing sources did, all
    // three requests would land on the first one and the last clip would replace the others.
    ASSERT_EQ(audio->effectAudioSources.size(), 3u);
    clock.step();
    // Kept to show later that the coin drop went to this very source and not to a new one.
    const auto first = audio->effectAudioSources[0];
    ASSERT_TRUE(first->clip());
    EXPECT_EQ(first->clip()->name(), "win");
    EXPECT_EQ(audio->effectAudioSources[1]->clip()->name(), "lost");
    EXPECT_EQ(audio->effectAudioSources[2]->clip()->name(), "card-flip");
    for (const auto& s : audio->effectAudioSources) EXPECT_TRUE(s->isPlaying());
    clock.advance(2.0f);  // every clip has ended
    // With all three sources idle the search takes the first in the list, so the count stays at
    // three and "win" gives way to "coin-drop-sound".
    audio->PlayCoinDrop();
    clock.step();
    EXPECT_EQ(audio->effectAudioSources.size(), 3u);
    EXPECT_EQ(first->clip()->name(), "coin-drop-sound");
    EXPECT_TRUE(first->isPlaying());
    EXPECT_FALSE(first->loop());
}

TEST_F(AudioManagerTest, EveryEffectLoadsItsShippedFile) {
    AudioManager* audio = makeService();
    // Each effect is paired with the clip name it must load, which is the file name without its
    // extension: win.mp3 gives "win". A new effect belongs in this table together with its shipped
    // file.
    const std::vector<std::pair<std::function<void()>, std::string>> effects = {
        {[&] { audio->ButtonClick(); }, "button-click"},
        {[&] { audio->PlaneTakeOff(); }, "plane-takeoff"},
        {[&] { audio->PlaneCrash(); }, "plane-crash"},
        {[&] { audio->ClickInputField(); }, "input-click"},
        {[&] { audio->PlayWinSound(); }, "win"},
        {[&] { audio->PlayLoseSound(); }, "lost"},
        {[&] { audio->PlayPlaceBetSound(); }, "place-bet"},
        {[&] { audio->PlayStopBetSound(); }, "stop-bet"},
        {[&] { audio->PlayHighlightWinSound(); }, "highlight-win"},
        {[&] { audio->PlayTickingSound(); }, "ticking"},
        {[&] { audio->PlayCardFlipSound(); }, "card-flip"},
        {[&] { audio->PlayCoinDrop(); }, "coin-drop-sound"},
        {[&] { audio->PlayMultipleCoinDrop(); }, "coin-distribute"},
        {[&] { audio->PlayDragonHightligtWin(); }, "dragon-shout"},
        {[&] { audio->PlayTigerHighlightWin(); }, "tiger-attack"},
        {[&] { audio->PlayCoinFlipSound(); }, "coin-flip"},
        {[&] { audio->PlayWheelSound(); }, "spin-wheel"},
        {[&] { audio->PlayDiceSound(); }, "dice"},
        {[&] { audio->PlaySlotReelSpin(); }, "spin-sound-slot"},
        {[&] { audio->PlayCarRacingSound(); }, "racing-car-sound-effect"},
    };
    for (const auto& [play, clipName] : effects) {
        SCOPED_TRACE(clipName);
        // The two seconds are a limit on the shipped files too: a longer clip would keep the first
        // source busy, the next effect would open a second one, and front() would still show the
        // old name.
        clock.advance(2.0f);  // every earlier effect has ended: the first source is reused
        play();
        clock.step();
        const auto& source = audio->effectAudioSources.front();
        ASSERT_TRUE(source->clip());
        EXPECT_EQ(source->clip()->name(), clipName);
        EXPECT_EQ(source->clip()->lengthSource(), engine::ClipLengthSource::File);
        EXPECT_TRUE(source->isPlaying());
    }
    // Twenty effects in a row shared one source, because each had ended before the next began.
    EXPECT_EQ(audio->effectAudioSources.size(), 1u);
    EXPECT_FALSE(log.contains("Error loading audio file"));
    EXPECT_TRUE(log.contains("RES_Check Button::button-click.wav"));
}

TEST_F(AudioManagerTest, TheSecondPlayOfAnEffectTakesItsClipFromTheCache) {
    testsupport::TempFolder folder;
    const fs::path audioDir = copyOfShippedFiles(folder);
    AudioManager* audio = makeService();
    audio->PlayDiceSound();
    clock.step();
    // Counted after the dice clip has loaded, so an equal count later means that the second play
    // added nothing.
    const std::size_t cached = AudioUtil::CacheSize();
    // With the file gone, a second read from disk could only fail and log an error, so a clip that
    // plays must come from memory.
    fs::remove(audioDir / "dice.mp3");
    // Gives the first roll time to end, so that the second one reuses the front source instead of
    // opening another.
    clock.advance(1.0f);
    audio->PlayDiceSound();
    EXPECT_TRUE(audio->effectAudioSources.front()->isPlaying());  // in the same frame
    EXPECT_EQ(AudioUtil::CacheSize(), cached);
    EXPECT_FALSE(log.contains("Error loading audio file"));
}

TEST_F(AudioManagerTest, AMissingFileLogsAndIsTriedAgainNextTime) {
    testsupport::TempFolder folder;
    const fs::path audioDir = copyOfShippedFiles(folder);
    // Moved out of the sound folder rather than deleted, so the same file can return for the
    // second half of the test.
    fs::rename(audioDir / "win.mp3", folder.path() / "win.mp3");
    AudioManager* audio = makeService();
    audio->PlayWinSound();
    clock.step();
    EXPECT_EQ(log.count("Error loading audio file: "), 1u);
    EXPECT_FALSE(audio->effectAudioSources.front()->isPlaying());
    // A failed load has to release its source. If it stayed marked as loading, it would count as
    // busy for good and the retry would open a second source.
    EXPECT_FALSE(AudioUtil::IsLoading(audio->effectAudioSources.front().get()));

    fs::rename(folder.path() / "win.mp3", audioDir / "win.mp3");
    // The failure is not remembered: the second play goes back to the disk, finds the file and
    // adds no further error line.
    audio->PlayWinSound();
    clock.step();
    EXPECT_EQ(audio->effectAudioSources.size(), 1u);  // the failed load left its source idle
    EXPECT_EQ(log.count("Error loading audio file: "), 1u);
    EXPECT_TRUE(audio->effectAudioSources.front()->isPlaying());
}

TEST_F(AudioManagerTest, AClipNotYetCachedPlaysAtTheNextFrameACachedOneAtOnce) {
    AudioManager* audio = makeService();
    audio->PlayWinSound();
    ASSERT_EQ(audio->effectAudioSources.size(), 1u);
    const auto source = audio->effectAudioSources[0];
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(AudioUtil::IsLoading(source.get()));
    // The cache is keyed by the full path, not by the short name the effect uses. It holds nothing
    // for the file while the load is still running.
    EXPECT_EQ(AudioUtil::CachedClip(AudioUtil::FullPath("Audio/win.mp3")), nullptr);
    clock.step();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FALSE(AudioUtil::IsLoading(source.get()));
    ASSERT_TRUE(AudioUtil::CachedClip(AudioUtil::FullPath("Audio/win.mp3")));

    clock.advance(2.0f);
    // No clock step follows this call, so the playing state checked next was reached inside the
    // call itself, from the cached clip.
    audio->PlayWinSound();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(audio->effectAudioSources.size(), 1u);
}

TEST_F(AudioManagerTest, StopEffectStopsThePlaneTakeOffOrLogsWithoutOne) {
    AudioManager* audio = makeService();
    // No take-off has been played yet, so there is no source to stop; the call writes a log line
    // and returns.
    audio->StopEffect();
    EXPECT_TRUE(log.contains("Its Null"));
    audio->PlaneTakeOff();
    clock.step();
    ASSERT_TRUE(audio->planetakeof);
    EXPECT_TRUE(audio->planetakeof->isPlaying());
    audio->StopEffect();
    EXPECT_FALSE(audio->planetakeof->isPlaying());
}

TEST_F(AudioManagerTest, TheTakeOffPlayedFromTheCacheIsTheOneStopped) {
    AudioManager* audio = makeService();
    audio->PlaneTakeOff();
    clock.step();
    audio->PlaneTakeOff();  // overlaps the first: a second source, clip from the cache
    ASSERT_EQ(audio->effectAudioSources.size(), 2u);
    // The remembered take-off source must be updated on the cached path as well as after a load.
    // Otherwise StopEffect would reach for the first source while the newer sound kept playing.
    EXPECT_EQ(audio->planetakeof, audio->effectAudioSources[1]);
    audio->StopEffect();
    EXPECT_FALSE(audio->effectAudioSources[1]->isPlaying());
}

// An absent key and an empty one both read as "", so the getter alone cannot tell them apart.
// Clearing the store removes the keys, which is why the defaults return here but not in the
// empty-switch test.
TEST_F(AudioManagerTest, AfterTheStoreIsClearedTheNextEnableTurnsBothSwitchesOnAgain) {
    AudioManager* audio = makeService();
    store.store().deleteAll();
    EXPECT_EQ(Configuration::GetSound(), "");
    // Switching the object off and on runs the enable step again on the same service, without a
    // new start.
    audio->gameObject()->setActive(false);
    audio->gameObject()->setActive(true);
    EXPECT_EQ(Configuration::GetSound(), "on");
    EXPECT_EQ(Configuration::GetMusic(), "on");
}

TEST_F(AudioManagerTest, VolumesReachTheBackgroundAndEveryEffectSource) {
    AudioManager* audio = makeService();
    audio->PlayWinSound();
    audio->PlayLoseSound();
    // Set before any clock step, while both effects still wait for their files: the volume belongs
    // to the source and does not need a clip.
    audio->SetEffectVolume(0.25f);
    audio->SetBackgroundVolume(0.5f);
    for (const auto& s : audio->effectAudioSources) EXPECT_FLOAT_EQ(s->volume(), 0.25f);
    EXPECT_FLOAT_EQ(audio->bgAudioSource->volume(), 0.5f);
    audio->StopBackgroundAudio();
    EXPECT_FALSE(audio->bgAudioSource->isPlaying());
}

TEST_F(AudioManagerTest, ASecondServiceDestroysItselfAndTheFirstSurvivesSceneChanges) {
    AudioManager* audio = makeService();
    // Held by handle because the component destroys itself. A raw pointer would dangle after the
    // step, while the handle can still be asked whether its object exists.
    engine::Handle<AudioManager> second = testsupport::spawn<AudioManager>("AudioManager");
    clock.step();
    EXPECT_FALSE(second.exists());
    engine::SceneManager::addToBuild("Other", [](engine::Scene&) {});
    // The new scene is built empty, so a service and music that are still there afterwards can
    // only have been carried over from before the change.
    engine::SceneManager::loadScene("Other");
    clock.step();
    EXPECT_EQ(AudioManager::Instance.get(), audio);
    EXPECT_TRUE(audio->bgAudioSource->isPlaying());
}

TEST_F(AudioManagerTest, APoolWithoutATemplateMakesNothing) {
    // The component wakes as soon as it is added, when no template can have been assigned yet. It
    // still registers itself as the instance.
    auto* pool = testsupport::spawn<AudioSourcePool>("Pool");
    EXPECT_TRUE(pool->pool.empty());
    EXPECT_EQ(AudioSourcePool::Instance.get(), pool);
}

TEST_F(AudioManagerTest, ThePoolCopiesItsTemplateFiveTimes) {
    AudioSourcePool* pool = nullptr;
    {
        // Without the hold the pool would wake inside addComponent, before the template is
        // assigned, and stay empty as in the previous test. The waking happens when this block
        // ends, so the pool may be examined only after it.
        engine::AwakeHold hold;  // fields set before awake, as a scene builder does
        auto* prefab = engine::GameObject::create("Pooled")->addComponent<engine::AudioSource>();
        prefab->setVolume(0.3f);
        pool = engine::GameObject::create("Pool")->addComponent<AudioSourcePool>();
        pool->audioSourcePrefab = prefab;
    }
    ASSERT_EQ(pool->pool.size(), 5u);
    EXPECT_EQ(pool->transform()->childCount(), 5);
    // The copies hang under the pool and stay inactive until used. The volume of 0.3 was set on
    // the template alone, so finding it on each copy shows that settings are copied too.
    for (const auto& s : pool->pool) {
        ASSERT_TRUE(s);
        EXPECT_EQ(s->transform()->parent(), pool->transform());
        EXPECT_FALSE(s->gameObject()->activeSelf());
        EXPECT_FLOAT_EQ(s->volume(), 0.3f);
        EXPECT_FALSE(s->isPlaying());
    }
    // The second pool has no template, and it removes itself by the next frame without taking the
    // instance over from the first.
    engine::Handle<AudioSourcePool> second = engine::GameObject::create("Pool")->addComponent<AudioSourcePool>();
    clock.step();
    EXPECT_FALSE(second.exists());
    EXPECT_EQ(AudioSourcePool::Instance.get(), pool);
}

}  // namespace
