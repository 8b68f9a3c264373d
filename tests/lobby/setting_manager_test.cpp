// The settings panel: the two stored switches, their effect on the music, the reset after
// logout, the links and the click sound, with each handler attached once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "foundation/audio_manager.h"
#include "lobby/setting_manager.h"
#include "tests/foundation/app_fixture.h"

namespace {

using namespace Quillnet;

// Builds the switches, buttons and panel by hand instead of loading a scene. The audio manager
// exists only where a test calls makeAudio, so the other tests also show that the panel works
// without one.
class SettingManagerTest : public ::testing::Test {
protected:
    testsupport::ScopedDeviceStore store;
    engine::VirtualClock clock;
    engine::LogCapture log;
    engine::Toggle* music = nullptr;
    engine::Toggle* sound = nullptr;
    engine::Button* privacy = nullptr;
    engine::Button* terms = nullptr;
    engine::Button* homeButton = nullptr;
    engine::GameObject* panel = nullptr;
    SettingManager* settings = nullptr;

    void SetUp() override {
        testsupport::resetDeviceServices();
        // Fixed hosts make the links predictable. Configuration is shared by the whole test
        // process, so TearDown puts the build's own hosts back.
        Configuration::Configure({"api.test", "socket.test"});
        music = testsupport::spawn<engine::Toggle>("Music");
        sound = testsupport::spawn<engine::Toggle>("Sound");
        privacy = testsupport::spawn<engine::Button>("Privacy");
        terms = testsupport::spawn<engine::Button>("Terms");
        homeButton = testsupport::spawn<engine::Button>("Deposit");
    }
    void TearDown() override { Configuration::Configure(Configuration::BuildHosts()); }

    // The panel starts hidden, as in the lobby; the scene fills its fields.
    void makePanel() {
        panel = engine::GameObject::create("SettingsPanel");
        // Hidden before the component is added, so that its first enable comes after the fields
        // are filled.
        panel->setActive(false);
        settings = panel->addComponent<SettingManager>();
        settings->musicToggle = music;
        settings->soundToggle = sound;
        settings->PrivacyButton = privacy;
        settings->TurmsConditionButton = terms;
        settings->AllHomeScreenButtons = {homeButton};
    }
    // The panel reads the stored switches when it is enabled, so hiding and showing it makes it
    // read them again.
    void reopen() {
        panel->setActive(false);
        panel->setActive(true);
    }
    AudioManager* makeAudio() {
        // Besides starting the music, this leaves both switches on in a store that had no keys: in
        // the tests that use it, the first click on either one turns it off. Call it before the
        // panel is opened.
        auto* audio = testsupport::spawn<AudioManager>("AudioManager");
        clock.step(2);  // its first frame asks for the music, which plays once the file is read
        return audio;
    }
};

TEST_F(SettingManagerTest, EnablingShowsTheStoredSwitches) {
    store.store().setString("music", "on");
    store.store().setString("sound", "");
    makePanel();
    panel->setActive(true);
    EXPECT_TRUE(music->isOn());
    EXPECT_FALSE(sound->isOn());
    EXPECT_EQ(Configuration::GetSound(), "");  // showing a state writes nothing
}

TEST_F(SettingManagerTest, MissingKeysShowAsOff) {
    makePanel();
    panel->setActive(true);
    EXPECT_FALSE(music->isOn());
    EXPECT_FALSE(sound->isOn());
    // Showing a missing key as off does not create it. The key stays missing, which is what
    // ResetSettingButtons later takes as a reason to write "on".
    EXPECT_FALSE(store.store().hasKey("music"));
}

TEST_F(SettingManagerTest, TheMusicSwitchStoresSavesAndStartsOrStopsTheMusic) {
    AudioManager* audio = makeAudio();
    ASSERT_TRUE(audio->bgAudioSource->isPlaying());
    makePanel();
    panel->setActive(true);
    music->click();
    EXPECT_EQ(Configuration::GetMusic(), "");
    // Switching off keeps the key. A reset can therefore tell a switch the player turned off from
    // one that was never stored.
    EXPECT_TRUE(store.store().hasKey("music"));
    EXPECT_FALSE(store.store().hasUnsavedChanges());
    EXPECT_FALSE(audio->bgAudioSource->isPlaying());
    EXPECT_TRUE(log.contains("Music: False"));

    music->click();
    EXPECT_EQ(Configuration::GetMusic(), "on");
    EXPECT_TRUE(audio->bgAudioSource->isPlaying());
    EXPECT_TRUE(log.contains("Music: True"));
}

TEST_F(SettingManagerTest, TheSoundSwitchOnlyStoresTheKey) {
    AudioManager* audio = makeAudio();
    makePanel();
    panel->setActive(true);
    sound->click();
    EXPECT_EQ(Configuration::GetSound(), "");
    EXPECT_TRUE(log.contains("Sound: False"));
    EXPECT_TRUE(audio->bgAudioSource->isPlaying());
    // The stored switch is looked at when an effect is requested; switching it off leaves the
    // music alone.
    audio->PlayWinSound();
    EXPECT_TRUE(log.contains("RES_Check Sound is off"));
}

TEST_F(SettingManagerTest, HandlersAreAttachedOnceHoweverOftenThePanelOpens) {
    makePanel();
    panel->setActive(true);
    reopen();
    reopen();
    // By now the panel has been enabled three times, and the reset is one more path that could
    // attach handlers. Doing so on each enable would make the counts below at least 3 instead of
    // 1.
    settings->ResetSettingButtons();
    log.clear();
    music->click();
    EXPECT_EQ(log.count("Music: "), 1u);
    homeButton->click();
    EXPECT_EQ(log.count("RES_Check Check Listern"), 1u);
    privacy->click();
    terms->click();
    EXPECT_THAT(engine::device::UrlOpener::instance().opened(),
                ::testing::ElementsAre("https://api.test/privacy-policy", "https://api.test/terms-conditions"));
}

TEST_F(SettingManagerTest, TheClickSoundGoesThroughTheSoundService) {
    AudioManager* audio = makeAudio();
    makePanel();
    panel->setActive(true);
    homeButton->click();
    EXPECT_TRUE(log.contains("RES_Check Check Listern"));
    EXPECT_TRUE(log.contains("RES_Check Button::button-click.wav"));
    // One step lets the requested clip reach an effect source before the source is examined.
    clock.step();
    ASSERT_EQ(audio->effectAudioSources.size(), 1u);
    ASSERT_TRUE(audio->effectAudioSources[0]->clip());
    EXPECT_EQ(audio->effectAudioSources[0]->clip()->name(), "button-click");
}

TEST_F(SettingManagerTest, ResetAfterLogoutTurnsBothSwitchesOn) {
    store.store().setString("music", "");
    makePanel();
    panel->setActive(true);
    // This removes the keys altogether, unlike a click that turns a switch off, so the reset finds
    // both missing and writes "on" for each.
    store.store().deleteAll();  // the home screen's logout
    settings->ResetSettingButtons();
    EXPECT_EQ(Configuration::GetMusic(), "on");
    EXPECT_EQ(Configuration::GetSound(), "on");
    EXPECT_FALSE(store.store().hasUnsavedChanges());
    EXPECT_TRUE(music->isOn());
    EXPECT_TRUE(sound->isOn());
}

TEST_F(SettingManagerTest, ResetAfterLogoutStartsTheMusicThatWasSwitchedOff) {
    AudioManager* audio = makeAudio();
    makePanel();
    panel->setActive(true);
    music->click();  // the player turns the music off
    sound->click();
    // Without this precondition, music still playing at the end would not show that the reset had
    // started it.
    ASSERT_FALSE(audio->bgAudioSource->isPlaying());
    log.clear();
    store.store().deleteAll();  // the home screen's logout
    settings->ResetSettingButtons();
    EXPECT_TRUE(music->isOn());
    EXPECT_TRUE(sound->isOn());
    // These are all the lines since the log was cleared, so each handler ran once, the music's
    // first.
    EXPECT_THAT(log.texts(), ::testing::ElementsAre("Music: True", "Sound: True"));
    EXPECT_TRUE(audio->bgAudioSource->isPlaying());
    EXPECT_FALSE(store.store().hasUnsavedChanges());
}

TEST_F(SettingManagerTest, ReopeningShowsAStateChangedElsewhereAndTheMusicFollowsIt) {
    AudioManager* audio = makeAudio();
    makePanel();
    panel->setActive(true);
    panel->setActive(false);
    store.store().setString("music", "");  // another screen's switch
    log.clear();
    // The music toggle was on and now has to follow the store, so its handler runs, logs and stops
    // the music. The sound toggle already matches, so its handler stays quiet.
    panel->setActive(true);
    EXPECT_FALSE(music->isOn());
    EXPECT_TRUE(sound->isOn());
    EXPECT_EQ(log.count("Music: False"), 1u);
    EXPECT_FALSE(log.contains("Sound: "));
    EXPECT_FALSE(audio->bgAudioSource->isPlaying());
}

TEST_F(SettingManagerTest, ResetKeepsAnEmptySwitchOff) {
    store.store().setString("sound", "");
    makePanel();
    // The panel has never been opened here, so the reset must work without an earlier enable. The
    // stored sound key is respected, while the missing music key becomes "on".
    settings->ResetSettingButtons();
    EXPECT_EQ(Configuration::GetSound(), "");
    EXPECT_FALSE(sound->isOn());
    EXPECT_EQ(Configuration::GetMusic(), "on");
    EXPECT_TRUE(music->isOn());
}

TEST_F(SettingManagerTest, ADestroyedHomeButtonIsDroppedOnTheNextEnable) {
    makePanel();
    engine::Button* second = testsupport::spawn<engine::Button>("Withdraw");
    settings->AllHomeScreenButtons.push_back(second);
    settings->AllHomeScreenButtons.push_back(nullptr);
    // The list has three entries at this point: homeButton, second and a null. After the destroy
    // and the reopening, only second may remain.
    panel->setActive(true);
    engine::destroy(homeButton->gameObject());
    clock.step();
    reopen();
    ASSERT_EQ(settings->AllHomeScreenButtons.size(), 1u);
    EXPECT_EQ(settings->AllHomeScreenButtons[0].get(), second);
    // The remaining button went through two enables and moved within the list, yet its click is
    // still handled once.
    second->click();
    EXPECT_EQ(log.count("RES_Check Check Listern"), 1u);
}

}  // namespace
