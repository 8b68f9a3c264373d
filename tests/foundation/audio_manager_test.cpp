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

class AudioManagerTest : public ::testing::Test {
protected:
    testsupport::ScopedDeviceStore store;
    engine::VirtualClock clock;
    engine::LogCapture log;
    std::string savedFiles = Configuration::FilesDir();

    void SetUp() override { AudioUtil::ClearCache(); }
    void TearDown() override {
        Configuration::SetFilesDir(savedFiles);
        AudioUtil::ClearCache();
    }

    AudioManager* makeService() {
        AudioManager* audio = testsupport::spawn<AudioManager>("AudioManager");
        clock.step();  // its first frame starts the music
        return audio;
    }

    // A copy of the shipped sound folder that a test may change.
    fs::path copyOfShippedFiles(const testsupport::TempFolder& folder) {
        fs::copy(fs::path(savedFiles) / "Audio", folder.path() / "Audio", fs::copy_options::recursive);
        Configuration::SetFilesDir(folder.path().string());
        return folder.path() / "Audio";
    }
};

TEST_F(AudioManagerTest, FirstStartTurnsBothSwitchesOnAndLoopsTheMusic) {
    AudioManager* audio = makeService();
    EXPECT_EQ(Configuration::GetMusic(), "on");
    EXPECT_EQ(Configuration::GetSound(), "on");
    EXPECT_FALSE(store.store().hasUnsavedChanges());
    ASSERT_TRUE(audio->bgAudioSource->clip());
    EXPECT_EQ(audio->bgAudioSource->clip()->name(), "background");
    EXPECT_TRUE(audio->bgAudioSource->loop());
    EXPECT_TRUE(audio->bgAudioSource->isPlaying());
    clock.advance(5.0f);
    EXPECT_TRUE(audio->bgAudioSource->isPlaying());
    EXPECT_FALSE(log.contains("Error loading audio file"));
}

TEST_F(AudioManagerTest, AnEmptySwitchIsKeptAndSilencesItsSide) {
    store.store().setString("sound", "");
    store.store().setString("music", "");
    AudioManager* audio = makeService();
    EXPECT_EQ(Configuration::GetSound(), "");
    EXPECT_EQ(Configuration::GetMusic(), "");
    EXPECT_FALSE(audio->bgAudioSource->isPlaying());

    audio->PlayWinSound();
    EXPECT_TRUE(log.contains("RES_Check Sound is off"));
    EXPECT_TRUE(audio->effectAudioSources.empty());
}

TEST_F(AudioManagerTest, MusicOffStopsBackgroundAndReelSpinEvenWithSoundOn) {
    store.store().setString("sound", "on");
    store.store().setString("music", "");
    AudioManager* audio = makeService();
    audio->PlayBackgroundAudio();
    EXPECT_FALSE(audio->bgAudioSource->isPlaying());
    audio->PlaySlotReelSpin();
    EXPECT_TRUE(audio->effectAudioSources.empty());

    store.store().setString("music", "on");
    audio->PlaySlotReelSpin();
    ASSERT_EQ(audio->effectAudioSources.size(), 1u);
    EXPECT_EQ(audio->effectAudioSources[0]->clip()->name(), "spin-sound-slot");
}

TEST_F(AudioManagerTest, OverlappingEffectsGetTheirOwnSourcesAndIdleOnesAreReused) {
    AudioManager* audio = makeService();
    audio->PlayWinSound();
    audio->PlayLoseSound();
    audio->PlayCardFlipSound();
    ASSERT_EQ(audio->effectAudioSources.size(), 3u);
    const auto first = audio->effectAudioSources[0];
    EXPECT_EQ(first->clip()->name(), "win");
    clock.advance(2.0f);  // every clip has ended
    audio->PlayCoinDrop();
    EXPECT_EQ(audio->effectAudioSources.size(), 3u);
    EXPECT_EQ(first->clip()->name(), "coin-drop-sound");
    EXPECT_TRUE(first->isPlaying());
    EXPECT_FALSE(first->loop());
}

TEST_F(AudioManagerTest, EveryEffectLoadsItsShippedFile) {
    AudioManager* audio = makeService();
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
        clock.advance(2.0f);  // every earlier effect has ended: the first source is reused
        play();
        const auto& source = audio->effectAudioSources.front();
        ASSERT_TRUE(source->clip());
        EXPECT_EQ(source->clip()->name(), clipName);
        EXPECT_EQ(source->clip()->lengthSource(), engine::ClipLengthSource::File);
        EXPECT_TRUE(source->isPlaying());
    }
    EXPECT_EQ(audio->effectAudioSources.size(), 1u);
    EXPECT_FALSE(log.contains("Error loading audio file"));
    EXPECT_TRUE(log.contains("RES_Check Button::button-click.wav"));
}

TEST_F(AudioManagerTest, TheSecondPlayOfAnEffectTakesItsClipFromTheCache) {
    testsupport::TempFolder folder;
    const fs::path audioDir = copyOfShippedFiles(folder);
    AudioManager* audio = makeService();
    audio->PlayDiceSound();
    const std::size_t cached = AudioUtil::CacheSize();
    fs::remove(audioDir / "dice.mp3");
    clock.advance(1.0f);
    audio->PlayDiceSound();
    EXPECT_EQ(AudioUtil::CacheSize(), cached);
    EXPECT_FALSE(log.contains("Error loading audio file"));
    EXPECT_TRUE(audio->effectAudioSources.front()->isPlaying());
}

TEST_F(AudioManagerTest, AMissingFileLogsAndIsTriedAgainNextTime) {
    testsupport::TempFolder folder;
    const fs::path audioDir = copyOfShippedFiles(folder);
    fs::rename(audioDir / "win.mp3", folder.path() / "win.mp3");
    AudioManager* audio = makeService();
    audio->PlayWinSound();
    EXPECT_EQ(log.count("Error loading audio file: "), 1u);
    EXPECT_FALSE(audio->effectAudioSources.front()->isPlaying());

    fs::rename(folder.path() / "win.mp3", audioDir / "win.mp3");
    audio->PlayWinSound();
    EXPECT_EQ(log.count("Error loading audio file: "), 1u);
    EXPECT_TRUE(audio->effectAudioSources.front()->isPlaying());
}

TEST_F(AudioManagerTest, StopEffectStopsThePlaneTakeOffOrLogsWithoutOne) {
    AudioManager* audio = makeService();
    audio->StopEffect();
    EXPECT_TRUE(log.contains("Its Null"));
    audio->PlaneTakeOff();
    ASSERT_TRUE(audio->planetakeof);
    EXPECT_TRUE(audio->planetakeof->isPlaying());
    audio->StopEffect();
    EXPECT_FALSE(audio->planetakeof->isPlaying());
}

TEST_F(AudioManagerTest, TheTakeOffPlayedFromTheCacheIsTheOneStopped) {
    AudioManager* audio = makeService();
    audio->PlaneTakeOff();
    audio->PlaneTakeOff();  // overlaps the first: a second source, clip from the cache
    ASSERT_EQ(audio->effectAudioSources.size(), 2u);
    EXPECT_EQ(audio->planetakeof, audio->effectAudioSources[1]);
    audio->StopEffect();
    EXPECT_FALSE(audio->effectAudioSources[1]->isPlaying());
}

TEST_F(AudioManagerTest, AfterTheStoreIsClearedTheNextEnableTurnsBothSwitchesOnAgain) {
    AudioManager* audio = makeService();
    store.store().deleteAll();
    EXPECT_EQ(Configuration::GetSound(), "");
    audio->gameObject()->setActive(false);
    audio->gameObject()->setActive(true);
    EXPECT_EQ(Configuration::GetSound(), "on");
    EXPECT_EQ(Configuration::GetMusic(), "on");
}

TEST_F(AudioManagerTest, VolumesReachTheBackgroundAndEveryEffectSource) {
    AudioManager* audio = makeService();
    audio->PlayWinSound();
    audio->PlayLoseSound();
    audio->SetEffectVolume(0.25f);
    audio->SetBackgroundVolume(0.5f);
    for (const auto& s : audio->effectAudioSources) EXPECT_FLOAT_EQ(s->volume(), 0.25f);
    EXPECT_FLOAT_EQ(audio->bgAudioSource->volume(), 0.5f);
    audio->StopBackgroundAudio();
    EXPECT_FALSE(audio->bgAudioSource->isPlaying());
}

TEST_F(AudioManagerTest, ASecondServiceDestroysItselfAndTheFirstSurvivesSceneChanges) {
    AudioManager* audio = makeService();
    engine::Handle<AudioManager> second = testsupport::spawn<AudioManager>("AudioManager");
    clock.step();
    EXPECT_FALSE(second.exists());
    engine::SceneManager::addToBuild("Other", [](engine::Scene&) {});
    engine::SceneManager::loadScene("Other");
    clock.step();
    EXPECT_EQ(AudioManager::Instance.get(), audio);
    EXPECT_TRUE(audio->bgAudioSource->isPlaying());
}

TEST_F(AudioManagerTest, APoolWithoutATemplateMakesNothing) {
    auto* pool = testsupport::spawn<AudioSourcePool>("Pool");
    EXPECT_TRUE(pool->pool.empty());
    EXPECT_EQ(AudioSourcePool::Instance.get(), pool);
}

TEST_F(AudioManagerTest, ThePoolCopiesItsTemplateFiveTimes) {
    AudioSourcePool* pool = nullptr;
    {
        engine::AwakeHold hold;  // fields set before awake, as a scene builder does
        auto* prefab = engine::GameObject::create("Pooled")->addComponent<engine::AudioSource>();
        prefab->setVolume(0.3f);
        pool = engine::GameObject::create("Pool")->addComponent<AudioSourcePool>();
        pool->audioSourcePrefab = prefab;
    }
    ASSERT_EQ(pool->pool.size(), 5u);
    EXPECT_EQ(pool->transform()->childCount(), 5);
    for (const auto& s : pool->pool) {
        ASSERT_TRUE(s);
        EXPECT_EQ(s->transform()->parent(), pool->transform());
        EXPECT_FALSE(s->gameObject()->activeSelf());
        EXPECT_FLOAT_EQ(s->volume(), 0.3f);
        EXPECT_FALSE(s->isPlaying());
    }
    engine::Handle<AudioSourcePool> second = engine::GameObject::create("Pool")->addComponent<AudioSourcePool>();
    clock.step();
    EXPECT_FALSE(second.exists());
    EXPECT_EQ(AudioSourcePool::Instance.get(), pool);
}

}  // namespace
