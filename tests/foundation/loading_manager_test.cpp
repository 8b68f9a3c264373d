// The start-up screen on the virtual clock: the bar's fill over two seconds and the scene it
// opens by the stored user id.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/ui/slider.h"
#include "foundation/loader_util.h"
#include "foundation/loading_manager.h"
#include "foundation/sprite_atlas_util.h"
#include "tests/foundation/app_fixture.h"

namespace {

using namespace Quillnet;

// SetUp only registers builders, so slider stays null until start() has built scene 0. A test that
// needs another set of objects registers index 0 again before it calls start().
class LoadingManagerTest : public ::testing::Test {
protected:
    testsupport::ScopedDeviceStore store;
    // Frames of 0.1 s make one second ten frames, coarse enough that the end of the fill can land
    // a frame late.
    engine::VirtualClock clock{0.1f};
    engine::LogCapture log;
    engine::Slider* slider = nullptr;

    void SetUp() override {
        testsupport::resetDeviceServices();
        engine::SceneManager::setBuildScene(0, "Start", [this](engine::Scene&) {
            testsupport::spawn<LoaderUtil>("LoaderUtil");
            slider = testsupport::spawn<engine::Slider>("Bar");
            auto* manager = testsupport::spawn<LoadingManager>("LoadingManager");
            // The bar is handed over after the component exists, so the manager has no slider yet
            // while it is being created.
            manager->slider = slider;
        });
        engine::SceneManager::setBuildScene(1, "LoginRegister", [](engine::Scene&) {});
        engine::SceneManager::setBuildScene(2, "HomePage", [](engine::Scene&) {});
    }
    void start() { engine::SceneManager::loadScene(0); }
    const std::string& scene() const { return engine::SceneManager::activeSceneName(); }
};

TEST_F(LoadingManagerTest, AFreshInstallFillsTheBarAndOpensTheLoginScene) {
    start();
    EXPECT_EQ(engine::device::Screen::instance().orientation(), engine::device::ScreenOrientation::LandscapeLeft);
    clock.step();  // first frame: start time taken
    clock.advance(1.0f);
    // One second out of two is 1.0 / 2.0 = 0.5 on a slider with bounds 0 and 1.
    EXPECT_NEAR(slider->value(), 0.5f, 1e-4f);
    EXPECT_EQ(scene(), "Start");
    // This makes 1.9 s since the first frame, just short of the two seconds. The last stretch is
    // left to runUntil, so rounding in the summed 0.1 s frames can't fail the test.
    clock.advance(0.9f);
    EXPECT_EQ(scene(), "Start");
    ASSERT_TRUE(clock.runUntil([&] { return scene() == "LoginRegister"; }, 1.0f));
    EXPECT_TRUE(log.contains("RES_Check + name "));
}

TEST_F(LoadingManagerTest, AStoredIdOpensTheHomeSceneWhateverTheToken) {
    // No token is stored, so the home scene has to open on the id; the name only shows up in the
    // log line.
    store.store().setString("id", "42");
    store.store().setString("name", "Asha");
    start();
    ASSERT_TRUE(clock.runUntil([&] { return scene() == "HomePage"; }, 3.0f));
    EXPECT_TRUE(log.contains("RES_Check + name Asha"));
}

TEST_F(LoadingManagerTest, TheBarRunsBetweenTheSlidersOwnBounds) {
    engine::SceneManager::setBuildScene(0, "Start", [this](engine::Scene&) {
        testsupport::spawn<LoaderUtil>("LoaderUtil");
        slider = testsupport::spawn<engine::Slider>("Bar");
        // The maximum goes first: with an upper bound of 1, a minimum of 20 would lie above it.
        slider->setMaxValue(100.0f);
        slider->setMinValue(20.0f);
        testsupport::spawn<LoadingManager>("LoadingManager")->slider = slider;
    });
    start();
    clock.step();
    clock.advance(0.5f);
    // 0.5 s of 2 s is a quarter of the way, and 20 + 0.25 * (100 - 20) = 40.
    EXPECT_NEAR(slider->value(), 40.0f, 1e-3f);
}

TEST_F(LoadingManagerTest, ALateFrameFillsTheBarAndSwitchesAtOnce) {
    start();
    clock.step();
    // A value outside the slider's range, so the later check can't pass unless the listener ran.
    float lastSeen = -1;
    slider->onValueChanged.addListener([&](float v) { lastSeen = v; });
    // One frame of 5 s overshoots the two-second fill; the bar must stop at 1.0 and not report
    // 2.5.
    clock.stepFrame(5.0f);
    EXPECT_EQ(lastSeen, 1.0f);
    clock.step(5);
    EXPECT_EQ(scene(), "LoginRegister");
}

TEST_F(LoadingManagerTest, LeavingTheScreenClearsTheSharedSpriteCache) {
    engine::SpriteAtlas atlas("ui");
    auto texture = std::make_shared<engine::Texture2D>(4, 4);
    auto sprite = engine::Sprite::wholeTexture(texture);
    sprite->name = "logo";
    atlas.add(sprite);
    ASSERT_TRUE(SpriteAtlasUtil::LoadSprite(&atlas, "logo"));
    // Exactly one entry also shows that no earlier test left sprites in the shared cache.
    ASSERT_EQ(SpriteAtlasUtil::CacheSize(), 1u);
    start();
    ASSERT_TRUE(clock.runUntil([&] { return scene() == "LoginRegister"; }, 3.0f));
    EXPECT_EQ(SpriteAtlasUtil::CacheSize(), 0u);
    EXPECT_TRUE(log.contains("SpriteAtlasUtil: Cache cleared."));
}

TEST_F(LoadingManagerTest, WithoutTheLoaderServiceTheSwitchStillHappens) {
    // Scene 0 is registered again without a LoaderUtil; the manager logs the gap as an error and
    // must change the scene without that service.
    engine::SceneManager::setBuildScene(0, "Start", [this](engine::Scene&) {
        slider = testsupport::spawn<engine::Slider>("Bar");
        testsupport::spawn<LoadingManager>("LoadingManager")->slider = slider;
    });
    start();
    ASSERT_TRUE(clock.runUntil([&] { return scene() == "LoginRegister"; }, 3.0f));
    EXPECT_TRUE(log.contains("RES_Error LoaderUtil missing"));
}

}  // namespace
