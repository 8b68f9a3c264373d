// The lobby's game tiles: scene links through the scene loader, the Ludo scenes once per run, the
// coming-soon toast, and the category tab highlight.
#include "tests/lobby/home_lobby_fixture.h"

namespace {

using namespace testsupport::lobby_names;

// Taps the lobby's tiles and tabs by calling their handlers, then looks at the scene, toasts, log
// or images that result. The profile request is scripted to fail for the whole test, so the lobby
// is opened with openLobby, which does not wait for the profile load's log lines. ProfileManager
// is spawned in SetUp because the Ludo path keeps its once-per-run flag there.
class GameSelectionTest : public testsupport::HomeLobbyTest {
protected:
    void SetUp() override {
        HomeLobbyTest::SetUp();
        sandbox.script("/api/User/profile", {{"status", 500}, {"times", -1}});
        testsupport::spawn<ProfileManager>("ProfileManager");
    }
};

TEST_F(GameSelectionTest, ATileWhoseSceneIsNotInTheBuildLogsOneLineAndTheLobbyStays) {
    auto& lobby = openLobby();
    log.clear();
    lobby.launcher->loadscenebyname("AndarBahar");
    lobby.launcher->loadscene(7);
    // Enough frames for a wrongly started load to show, before the scene and the log are checked.
    clock.step(30);
    EXPECT_TRUE(inScene("HomePage"));
    EXPECT_EQ(log.count("Game scene AndarBahar is not in the build: the lobby stays"), 1u);
    EXPECT_EQ(log.count("Game scene 7 is not in the build: the lobby stays"), 1u);
    // Nothing else may be logged: the two lines above are the whole log since it was cleared.
    EXPECT_EQ(log.texts().size(), 2u);
}

TEST_F(GameSelectionTest, ATileWhoseSceneIsInTheBuildOpensItThroughTheSceneLoader) {
    engine::SceneManager::setBuildScene(3, "AndarBahar", [](engine::Scene&) {});
    auto& lobby = openLobby();
    lobby.launcher->loadscenebyname("AndarBahar");
    EXPECT_TRUE(log.contains("Scene name AndarBahar index -1"));
    ASSERT_TRUE(until([&] { return inScene("AndarBahar"); }));
    // Going back to the lobby first matters twice: it gives a launcher from the rebuilt scene, and
    // without it the next check would already be true from the first load.
    openLobby().launcher->loadscene(3);
    ASSERT_TRUE(until([&] { return inScene("AndarBahar"); }));
}

TEST_F(GameSelectionTest, LudoGoesThroughTheSplashSceneOnceThenStraightToTheMenu) {
    engine::SceneManager::setBuildScene(3, "LoginSplash", [](engine::Scene&) {});
    engine::SceneManager::setBuildScene(4, "MenuScene", [](engine::Scene&) {});
    openLobby().launcher->OpenLudo();
    EXPECT_THAT(toasts(), ElementsAre("Loading..."));
    // The flag is set within the call, before the splash scene has opened. It outlives the lobby,
    // which is how the second tap knows to go to MenuScene.
    EXPECT_TRUE(ProfileManager::instance->ludoloaded);
    ASSERT_TRUE(until([&] { return inScene("LoginSplash"); }));
    openLobby().launcher->OpenLudo();
    ASSERT_TRUE(until([&] { return inScene("MenuScene"); }));
    EXPECT_THAT(toasts(), ElementsAre("Loading..."));
}

TEST_F(GameSelectionTest, ASecondProfileManagerGoesAtOnce) {
    ProfileManager* first = ProfileManager::instance.get();
    testsupport::spawn<ProfileManager>("ProfileManager2");  // destroys itself: only its name is looked at
    // Gives the duplicate's destruction a frame to take effect before it is searched for.
    clock.step();
    EXPECT_EQ(ProfileManager::instance.get(), first);
    EXPECT_EQ(engine::GameObject::find("ProfileManager2"), nullptr);
}

TEST_F(GameSelectionTest, ComingSoonOnlyShowsTheToast) {
    auto& lobby = openLobby();
    lobby.launcher->ShowComingSoon();
    clock.step(5);
    EXPECT_THAT(toasts(), ElementsAre("Coming Soon"));
    EXPECT_TRUE(inScene("HomePage"));
}

TEST_F(GameSelectionTest, TheTappedTabsHighlightOnlyIsShown) {
    auto& lobby = openLobby();
    auto* tabs = engine::widgets::panel("Tabs", lobby.profile->gameObject());
    std::vector<engine::Image*> images;
    for (const char* name : {"AllGames", "RummyGames", "SmallGames", "RummyGames"}) {
        images.push_back(engine::widgets::image(name, tabs));
        lobby.tabs->images.emplace_back(images.back());
    }
    // A separate object that shares only its name with two of the images, so the match has to be
    // by name and not by identity.
    auto* rummyPanel = engine::widgets::panel("RummyGames", tabs);
    lobby.tabs->ClickAllButton(rummyPanel);
    EXPECT_FALSE(images[0]->enabled());
    EXPECT_TRUE(images[1]->enabled());
    EXPECT_FALSE(images[2]->enabled());
    EXPECT_TRUE(images[3]->enabled());  // every image of that name
    // A name that matches no image still switches the earlier highlight off, leaving none shown.
    lobby.tabs->ClickAllButton(engine::widgets::panel("Unknown", tabs));
    for (auto* image : images) EXPECT_FALSE(image->enabled());
}

}  // namespace
