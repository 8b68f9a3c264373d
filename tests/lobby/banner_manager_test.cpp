// The lobby's banner strip: one tile per cached banner picture on every enable, the scroll reset,
// and the welcome banner popup once per run.
#include "tests/lobby/home_lobby_fixture.h"

namespace {

using namespace testsupport::lobby_names;

// The strip component starts disabled in the lobby opened here, so each test decides when it is
// enabled and can change the cache beforehand.
class BannerManagerTest : public testsupport::HomeLobbyTest {
protected:
    void SetUp() override {
        HomeLobbyTest::SetUp();
        // No profile load: the strip is driven by hand here.
        sandbox.script("/api/User/profile", {{"status", 500}, {"times", -1}});
    }
    // Each sprite is a separate object and is compared by pointer, so equal lists mean the same
    // pictures in the same order, not just the same number.
    std::vector<SpriteManager::SpriteRef> sprites(int n) {
        std::vector<SpriteManager::SpriteRef> out;
        for (int i = 0; i < n; ++i) out.push_back(std::make_shared<engine::Sprite>());
        return out;
    }
    std::vector<SpriteManager::SpriteRef> tileSprites(const BannerManager& b) {
        std::vector<SpriteManager::SpriteRef> out;
        for (const auto& t : b.app_banner) out.push_back(t->getComponent<engine::Image>()->sprite());
        return out;
    }
    // Only active children count, so an inactive object under the parent is not taken for a tile.
    std::size_t tilesUnderParent(const BannerManager& b) {
        std::size_t n = 0;
        for (auto* child : b.bannerparent->children()) n += child->gameObject()->activeSelf() ? 1 : 0;
        return n;
    }
};

TEST_F(BannerManagerTest, EveryEnableRebuildsOneTilePerCachedBannerInOrder) {
    auto* cache = SpriteManager::Instance.get();
    cache->app_banner = sprites(2);
    auto& lobby = openLobby();
    BannerManager& b = *lobby.banners;
    EXPECT_EQ(tileSprites(b), cache->app_banner);  // made when created, though disabled

    // Going from two pictures to three must give three tiles; tiles added to the old ones would
    // make five.
    cache->app_banner = sprites(3);
    b.setEnabled(true);
    EXPECT_EQ(tileSprites(b), cache->app_banner);
    // The component's own list is right at once, but the children are counted a frame later, when
    // the old tiles have had time to leave the parent.
    clock.step();
    EXPECT_EQ(tilesUnderParent(b), 3u);

    // Switched off first so that switching on is a new enable. An emptied cache must also clear
    // the old tiles.
    b.setEnabled(false);
    cache->app_banner.clear();
    b.setEnabled(true);
    clock.step();
    EXPECT_TRUE(b.app_banner.empty());
    EXPECT_EQ(tilesUnderParent(b), 0u);
}

TEST_F(BannerManagerTest, TheScrollGoesBackToTheStartAfterAFifthOfASecond) {
    auto& lobby = openLobby();
    // The reset of the strip made when the component was created has passed.
    clock.advance(0.3f);
    EXPECT_EQ(lobby.bannerScroll->verticalNormalizedPosition(), 0.0f);
    // Moved away from the start by hand, otherwise the reset would have nothing visible to change.
    lobby.bannerScroll->setVerticalNormalizedPosition(1.0f);
    lobby.banners->setEnabled(true);
    // The delay is 0.2 seconds: at 0.15 the position is still untouched, and at 0.25 it has been
    // reset.
    clock.advance(0.15);
    EXPECT_EQ(lobby.bannerScroll->verticalNormalizedPosition(), 1.0f);
    clock.advance(0.1);
    EXPECT_EQ(lobby.bannerScroll->verticalNormalizedPosition(), 0.0f);
}

// The bannerloaded flag belongs to ImageUtil, not to the lobby, so it still holds when a second
// lobby is opened and the popup stays closed there.
TEST_F(BannerManagerTest, TheWelcomeBannerOpensAtTheFirstEnableOfARunOnly) {
    auto* cache = SpriteManager::Instance.get();
    cache->welcome_app_banner = std::make_shared<engine::Sprite>();
    auto& lobby = openLobby();
    // Building the strip at creation does not count as an enable: the flag is still unset, so the
    // popup remains available for the first real one.
    EXPECT_FALSE(ImageUtil::Instance()->bannerloaded);
    lobby.banners->setEnabled(true);
    EXPECT_TRUE(lobby.welcomePopup->activeSelf());
    EXPECT_EQ(lobby.banners->banner_img->sprite(), cache->welcome_app_banner);
    EXPECT_TRUE(ImageUtil::Instance()->bannerloaded);
    EXPECT_EQ(log.count("RES_check + banner open"), 1u);

    lobby.welcomePopup->setActive(false);
    lobby.banners->setEnabled(false);
    lobby.banners->setEnabled(true);
    EXPECT_FALSE(lobby.welcomePopup->activeSelf());

    // A return to the lobby rebuilds the strip only.
    auto& again = openLobby();
    again.banners->setEnabled(true);
    EXPECT_FALSE(again.welcomePopup->activeSelf());
    EXPECT_EQ(log.count("RES_check + banner open"), 1u);
}

// The pictures are cached after the lobby was created, so any tile could only come from this
// enable. The flag stays unset too, so the skipped enable does not use up the run's one welcome
// popup.
TEST_F(BannerManagerTest, WithIsEnableFalseEnablingDoesNothing) {
    auto* cache = SpriteManager::Instance.get();
    auto& lobby = openLobby();
    BannerManager& b = *lobby.banners;
    b.isEnableFalse = true;
    cache->app_banner = sprites(3);
    b.setEnabled(true);
    EXPECT_TRUE(b.app_banner.empty());
    EXPECT_FALSE(lobby.welcomePopup->activeSelf());
    EXPECT_FALSE(ImageUtil::Instance()->bannerloaded);
}

}  // namespace
