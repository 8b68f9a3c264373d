// The scene loader's loading popup as a kit window: opened through the scene's window layer, its
// slider filled step by step, gone with the scene it opened in.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/scene_loader.h"
#include "slot/toolkit/kit_loading_popup.h"
#include "slot/toolkit/p_slider.h"
#include "tests/slot/toolkit/window_fixture.h"

namespace {

using namespace windowtest;

// Scene 0 holds the window layer and scene 1 is empty. The loader is made after scene 0 has
// loaded, and the tests read it again after the switch to scene 1, so it must outlive the scene
// change.
class LoadingPopupTest : public ::testing::Test {
protected:
    engine::VirtualClock clock{0.001f};
    engine::LogCapture log;
    SceneLoader* loader = nullptr;
    engine::Handle<PopUpsController> popupTemplate;
    std::vector<float> fills;

    void SetUp() override {
        engine::SceneManager::setBuildScene(0, "First", [](engine::Scene&) {
            engine::GameObject* go = engine::GameObject::create("Windows");
            rectOf(go, {800, 600});
            go->addComponent<GuiController>();
        });
        engine::SceneManager::setBuildScene(1, "Second", [](engine::Scene&) {});
        engine::SceneManager::loadScene(0);
        loader = engine::GameObject::create("SceneLoader")->addComponent<SceneLoader>();

        engine::GameObject* root = engine::GameObject::create("LoadingPopup", loader->gameObject());
        rectOf(root, {800, 600});
        engine::GameObject* panel = child("Panel", root, {400, 100});
        engine::GameObject* bar = child("Bar", panel, {300, 20});
        auto* slider = bar->addComponent<SimpleSlider>();
        slider->fillImage = bar->addComponent<engine::Image>();
        auto* fader = root->addComponent<GuiFader_v2>();
        fader->winOptions = fadeOptions();
        fader->guiPanel = panel->getComponent<engine::RectTransform>();
        popupTemplate = root->addComponent<PopUpsController>();
        // The template stays inactive under the loader, and the popup on screen is a separate
        // object under the window layer. The test later checks that the template is still there
        // and still inactive.
        root->setActive(false);
        loader->loadingPopup = KitLoadingPopup(popupTemplate);
        clock.step();
    }
};

TEST_F(LoadingPopupTest, ThePopupOpensFillsItsBarAndGoesWithTheSceneItOpenedIn) {
    GuiController* gui = GuiController::Instance.get();
    ASSERT_NE(gui, nullptr);
    bool completed = false;
    // -1 marks "no progress yet", since an elapsed time cannot be below 0. Later progress calls
    // therefore leave the first time as it was.
    float firstProgressAt = -1.0f;
    const float start = engine::Time::time();
    loader->LoadScene(1, [&](float) {
        if (firstProgressAt < 0.0f) firstProgressAt = engine::Time::time() - start;
    }, [&] { completed = true; });
    ASSERT_TRUE(loader->LoadGroup);
    EXPECT_TRUE(loader->LoadGroup->HasSlider());
    std::vector<PopUpsController*> windows = gui->gameObject()->getComponentsInChildren<PopUpsController>();
    // The template hangs under the loader, not under the window layer, so this search finds the
    // opened window alone.
    ASSERT_EQ(windows.size(), 1u);
    auto* slider = windows[0]->gameObject()->getComponentInChildren<PSlider>();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->FillAmount(), 0.0f);
    // The listener can be added this late because the fill is still 0 when LoadScene returns, so
    // the 25 values counted below are the complete run up to 1.
    slider->OnValueChanged.addListener([this](float v) { fills.push_back(v); });

    ASSERT_TRUE(clock.runUntil([&] { return completed; }, 60.0f));
    EXPECT_GE(firstProgressAt, 0.2f) << "the load waits for the popup's opening animation";
    ASSERT_EQ(fills.size(), 25u);
    EXPECT_FLOAT_EQ(fills.back(), 1.0f);
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Second");
    // The window lived in scene First and went with it, yet the loader still holds its LoadGroup
    // and can be asked about it.
    EXPECT_FALSE(loader->LoadGroup->Exists());
    EXPECT_FALSE(popupTemplate->gameObject()->activeSelf());
    EXPECT_TRUE(popupTemplate) << "the template stays with the loader";
}

TEST_F(LoadingPopupTest, WithoutAWindowLayerTheLoadRunsWithoutADisplay) {
    // With the layer gone before the load starts, LoadGroup stays unset. The load must still make
    // its 25 progress calls, as many as the bar gets fills in the test above, and then complete.
    engine::destroyImmediate(GuiController::Instance->gameObject());
    bool completed = false;
    int steps = 0;
    loader->LoadScene(1, [&](float) { ++steps; }, [&] { completed = true; });
    EXPECT_FALSE(loader->LoadGroup);
    ASSERT_TRUE(clock.runUntil([&] { return completed; }, 60.0f));
    EXPECT_EQ(steps, 25);
}

}  // namespace
