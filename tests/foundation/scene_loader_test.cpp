// The paced scene loader on the virtual clock: step count, pace bounds, the one-second hold,
// the loading popup hook and the helper that loads after a delay.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/text/format.h"
#include "foundation/scene_load_helper.h"
#include "foundation/scene_loader.h"
#include "tests/foundation/app_fixture.h"

namespace {

using Quillnet::SceneLoadHelper;
using Spinwell::SceneLoader;

// One progress report: the value passed to the callback and the engine time at which it came.
struct Step {
    float value;
    float time;
};

class SceneLoaderTest : public ::testing::Test {
protected:
    // Frames of 1 ms, because the gaps under test are only 8 to 10 ms long and a wait can end only
    // on a frame.
    engine::VirtualClock clock{0.001f};
    engine::LogCapture log;
    SceneLoader* loader = nullptr;
    float activatedAt = -1.0f;
    std::string activated;

    void SetUp() override {
        engine::SceneManager::setBuildScene(0, "First", [](engine::Scene&) {});
        engine::SceneManager::setBuildScene(1, "Second", [](engine::Scene&) {});
        engine::SceneManager::setBuildScene(2, "Lobby", [](engine::Scene&) {});
        engine::SceneManager::loadScene(0);
        // Added after the first scene is loaded, so activated stays empty until a test's own load
        // finishes; the reload test relies on this when it waits for "First".
        engine::SceneManager::addSceneLoadedListener([this](engine::Scene& s) {
            activated = s.name();
            activatedAt = engine::Time::time();
        });
        loader = testsupport::spawn<SceneLoader>("SceneLoader");
        // One frame lets the loader start up before a test uses it.
        clock.step();
    }

    // Loads `index`, recording every progress report, until the completion callback.
    std::vector<Step> loadRecording(int index, bool* completed) {
        // Shared with the callback, which the loader may still call after this function has
        // returned if the wait below times out. The completed flag is a plain pointer, so the
        // caller's variable must outlive the load.
        auto steps = std::make_shared<std::vector<Step>>();
        loader->LoadScene(
            index, [steps](float p) { steps->push_back({p, engine::Time::time()}); },
            [completed] { *completed = true; });
        // An EXPECT, since gtest's ASSERT macros can't be used in a function that returns a value.
        // The limit is in virtual seconds.
        EXPECT_TRUE(clock.runUntil([&] { return *completed; }, 600.0f));
        return *steps;
    }
};

TEST_F(SceneLoaderTest, AQuickSceneStillTakesTwentyFiveStepsAtTheBoundedPace) {
    bool completed = false;
    const std::vector<Step> steps = loadRecording(2, &completed);
    // 25 steps of 1/25 = 0.04 each, so index 0 reports 0.04 and index 24 reports 1.0.
    ASSERT_EQ(steps.size(), 25u);
    for (std::size_t i = 0; i < steps.size(); ++i)
        EXPECT_NEAR(steps[i].value, 0.04f * static_cast<float>(i + 1), 1e-5f) << "step " << i;
    EXPECT_FLOAT_EQ(steps.back().value, 1.0f);

    // First pace 0.25/25 s; falling by 1.1 per step once the engine is past half, never below 0.2/25.
    EXPECT_NEAR(steps[1].time - steps[0].time, 0.010f, 0.0015f);
    // Far above any real gap, so the first comparison passes and the following ones check that the
    // pace never slows.
    float previous = 1.0f;
    for (std::size_t i = 1; i < steps.size(); ++i) {
        const float gap = steps[i].time - steps[i - 1].time;
        // The floor is 0.2 / 25 = 0.008 s, less half a frame. The upper check allows one and a
        // half frames, as neighbouring waits may round to different frames.
        EXPECT_GE(gap, 0.008f - 0.0005f) << "step " << i;
        EXPECT_LE(gap, previous + 0.0015f) << "step " << i;
        previous = gap;
    }
    // From 0.010 s the gaps shrink to about 0.0091 and 0.0083; the next would be 0.0075, so the
    // floor of 0.008 s holds from there on.
    EXPECT_NEAR(steps.back().time - steps[steps.size() - 2].time, 0.008f, 0.0015f);

    EXPECT_EQ(activated, "Lobby");
    EXPECT_EQ(SceneLoader::GetCurrentSceneName(), "Lobby");
    EXPECT_EQ(SceneLoader::GetCurrentSceneBuildIndex(), 2);
    EXPECT_FALSE(loader->loading);
    EXPECT_TRUE(log.contains("------------->SceneActivation -  Load time: "));
}

TEST_F(SceneLoaderTest, TheLoggedLoadTimeIsTheSingleFloatSumOfTheStepGaps) {
    clock.setFrameLength(0.0007f);  // gaps that no float sums exactly
    bool completed = false;
    const std::vector<Step> steps = loadRecording(1, &completed);
    ASSERT_EQ(steps.size(), 25u);
    float loadTime = 0.0f;  // the time of the first step is where the stepping started
    // The line is compared as exact text, so the gaps must be added one by one in float.
    // Subtracting the first time from the last, or summing in double, can round to other digits.
    for (std::size_t i = 1; i < steps.size(); ++i) loadTime += steps[i].time - steps[i - 1].time;
    const std::string line = "------------->SceneActivation -  Load time: " + engine::toString(loadTime);
    EXPECT_THAT(log.texts(), ::testing::Contains(line));
    // The 24 gaps add up to roughly 0.2 s, so the text is a leading zero, the point and up to
    // seven digits: nine characters.
    EXPECT_LE(engine::toString(loadTime).size(), 9u);  // 7 significant digits at most
}

TEST_F(SceneLoaderTest, TheNewSceneShowsOnlyAfterAFullSecondAtOneHundredPercent) {
    bool completed = false;
    const std::vector<Step> steps = loadRecording(1, &completed);
    ASSERT_FALSE(steps.empty());
    const float full = steps.back().time;
    // Measured from the last report, which carries 1.0, and with no tolerance downwards: the hold
    // may run long but not short.
    EXPECT_GE(activatedAt - full, 1.0f);
    EXPECT_LE(activatedAt - full, 1.0f + 0.008f + 0.005f);  // the last step's wait, then the hold
}

TEST_F(SceneLoaderTest, TheHoldKeepsTheOldSceneUntilTheSecondHasPassed) {
    bool completed = false;
    loader->LoadScene(1, [&] { completed = true; });
    // 25 steps of at most about 0.010 s take some 0.25 s, which puts 0.5 s well inside the
    // one-second hold.
    clock.advance(0.5f);  // the bar is full by now
    EXPECT_FLOAT_EQ(loader->loadProgress, 1.0f);
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "First");
    EXPECT_TRUE(loader->loading);
    ASSERT_TRUE(clock.runUntil([&] { return completed; }, 5.0f));
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Second");
}

TEST_F(SceneLoaderTest, ASlowSceneSlowsThePaceToItsBoundAndKeepsStepping) {
    clock.setFrameLength(0.02f);
    engine::SceneManager::setLoadFrames(3000);  // 0.5 after about 33 s, 0.9 after 60 s
    bool completed = false;
    const std::vector<Step> steps = loadRecording(1, &completed);
    ASSERT_GT(steps.size(), 25u);
    EXPECT_FLOAT_EQ(steps[24].value, 1.0f);
    // The bar is full after 25 steps while the engine is still loading, so the further reports
    // must repeat 1.0 and not climb to 1.04.
    for (std::size_t i = 25; i < steps.size(); ++i) EXPECT_FLOAT_EQ(steps[i].value, 1.0f);
    float widest = 0.0f;
    for (std::size_t i = 1; i < steps.size(); ++i) widest = std::max(widest, steps[i].time - steps[i - 1].time);
    // The tolerance is one frame of 0.02 s plus a little for rounding.
    EXPECT_NEAR(widest, 0.2f, 0.021f);  // 5 s / 25 at most, in 0.02 s frames
    // 3000 frames of 0.02 s are 60 s; a full bar must not bring the scene up before the engine is
    // done.
    EXPECT_GE(activatedAt, 60.0f);
}

TEST_F(SceneLoaderTest, LoadingByNameLogsTheLoadedIndexAndStillLoads) {
    loader->LoadScene(std::string("Second"));
    // The index is that of a loaded scene, so it is -1 while Second is not loaded, and this
    // doesn't stop the load. Once Second is active the same call logs 1.
    EXPECT_TRUE(log.contains("Scene name Second index -1"));
    ASSERT_TRUE(clock.runUntil([] { return engine::SceneManager::activeSceneName() == "Second"; }, 5.0f));

    log.clear();
    loader->LoadScene(std::string("Second"));
    EXPECT_TRUE(log.contains("Scene name Second index 1"));
}

TEST_F(SceneLoaderTest, ReloadingTheCurrentSceneBuildsItAgain) {
    bool completed = false;
    int builds = 0;
    // Registered after SetUp has built the scene once, so the counter sees the reload alone.
    engine::SceneManager::setBuildScene(0, "First", [&](engine::Scene&) { ++builds; });
    loader->ReLoadCurrentScene();
    ASSERT_TRUE(clock.runUntil([&] { return activated == "First"; }, 5.0f));
    (void)completed;
    EXPECT_EQ(builds, 1);
}

TEST_F(SceneLoaderTest, ASceneNotInTheBuildEndsTheLoadWithALogLine) {
    bool completed = false;
    // Only indices 0 to 2 are registered. The load must clear its loading flag, or the loader
    // would look busy for good, and it must not report completion.
    loader->LoadScene(7, [&] { completed = true; });
    clock.advance(3.0f);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(loader->loading);
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "First");
    EXPECT_TRUE(log.contains("SceneLoader: the scene could not be loaded"));
}

// A popup that finishes opening a few frames after it is asked for.
class FakeWindow : public Spinwell::LoadingWindow {
public:
    bool slider = true;
    bool open = true;
    std::vector<float> fills;
    // Tied to open, so the window stops existing for the loader as soon as CloseWindow has run.
    bool Exists() const override { return open; }
    bool HasSlider() const override { return slider; }
    void SetFillAmount(float amount) override { fills.push_back(amount); }
    void CloseWindow() override { open = false; }
};

TEST_F(SceneLoaderTest, TheLoadWaitsForThePopupToOpenAndFillsItsSlider) {
    auto window = std::make_shared<FakeWindow>();
    std::function<void()> opened;
    loader->loadingPopup = [&](std::function<void()> done) {
        // The callback is kept instead of called, which lets the test decide when the popup counts
        // as open.
        opened = std::move(done);
        return window;
    };
    bool completed = false;
    loader->LoadScene(1, [&] { completed = true; });
    clock.advance(2.0f);
    EXPECT_THAT(window->fills, ::testing::ElementsAre(0.0f));  // nothing loads before the popup is open
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "First");

    ASSERT_TRUE(opened);
    opened();
    ASSERT_TRUE(clock.runUntil([&] { return completed; }, 5.0f));
    // The zero set while the popup was opening plus one fill for each of the 25 steps.
    ASSERT_EQ(window->fills.size(), 26u);
    EXPECT_FLOAT_EQ(window->fills.back(), 1.0f);
    EXPECT_FALSE(window->open);
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Second");
}

TEST_F(SceneLoaderTest, APopupWithoutASliderStillLoads) {
    auto window = std::make_shared<FakeWindow>();
    window->slider = false;
    loader->loadingPopup = [&](std::function<void()> done) {
        // Called before the window is returned, so the loader learns that the popup is open before
        // it holds the pointer to it.
        done();
        return window;
    };
    bool completed = false;
    loader->LoadScene(1, [&] { completed = true; });
    ASSERT_TRUE(clock.runUntil([&] { return completed; }, 5.0f));
    // HasSlider is false, so no fill may be sent, yet the window still has to be closed at the
    // end.
    EXPECT_TRUE(window->fills.empty());
    EXPECT_FALSE(window->open);
}

TEST_F(SceneLoaderTest, DestroyingTheLoaderDuringTheHoldLetsTheSceneActivate) {
    loader->LoadScene(1);
    clock.advance(0.5f);
    ASSERT_EQ(engine::SceneManager::activeSceneName(), "First");
    // The loader is what holds the finished scene back. If its destruction didn't release the
    // hold, the old scene would stay up for good.
    engine::destroy(loader->gameObject());
    ASSERT_TRUE(clock.runUntil([] { return engine::SceneManager::activeSceneName() == "Second"; }, 2.0f));
}

TEST_F(SceneLoaderTest, ASecondLoaderDestroysItselfAndTheFirstSurvivesSceneChanges) {
    // A handle and not a raw pointer, because the object is about to destroy itself and the test
    // has to ask afterwards whether it exists.
    engine::Handle<SceneLoader> second = testsupport::spawn<SceneLoader>("SceneLoader");
    clock.step();
    EXPECT_EQ(SceneLoader::Instance.get(), loader);
    EXPECT_FALSE(second.exists());
    bool completed = false;
    // Changes the scene, which would take the loader with it if it belonged to the scene.
    loadRecording(1, &completed);
    EXPECT_EQ(SceneLoader::Instance.get(), loader);
}

TEST_F(SceneLoaderTest, TheHelperLoadsItsSceneAfterItsDelay) {
    auto* helper = testsupport::spawn<SceneLoadHelper>("Helper");
    helper->autoLoad = true;
    helper->autoLoadDelay = 1.5f;
    helper->autoLoadSceneIndex = 2;
    // 1.4 s is just short of the 1.5 s delay and the next 0.2 s carry the clock past it. The
    // loading flag shows the start of the load, well before the scene appears.
    clock.advance(1.4f);
    EXPECT_FALSE(loader->loading);
    clock.advance(0.2f);
    EXPECT_TRUE(loader->loading);
    ASSERT_TRUE(clock.runUntil([&] { return activated == "Lobby"; }, 5.0f));
}

TEST_F(SceneLoaderTest, TheHelperDoesNothingWithoutASceneLoader) {
    engine::destroy(loader->gameObject());
    // Destruction takes effect with the frame, so step once before SL() is expected to be null.
    clock.step();
    auto* helper = testsupport::spawn<SceneLoadHelper>("Helper");
    EXPECT_EQ(SceneLoadHelper::SL(), nullptr);
    helper->LoadSceneByIndex(1);
    clock.advance(3.0f);
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "First");
}

}  // namespace
