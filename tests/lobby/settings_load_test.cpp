// The home screen's settings load: banner, welcome banner, profile and avatar pictures one at a
// time in reply order, the banner strip enabled afterwards, and what failures leave behind.
#include "tests/lobby/home_lobby_fixture.h"

namespace {

using namespace testsupport::lobby_names;
using ::testing::ElementsAreArray;

// The picture cache is a single shared instance. Tests put entries into its lists beforehand to
// see whether a load replaces them or leaves them alone.
class SettingsLoadTest : public testsupport::HomeLobbyTest {
protected:
    SpriteManager& cache() { return *SpriteManager::Instance.get(); }

    // Banner rows get ids counting from "1" in the order given, while avatars are plain names. The
    // notification_image is there as a decoy: no load may fetch it from this reply.
    static json settingsReply(const std::vector<std::string>& banners, const std::vector<std::string>& avatars,
                              int code = 200) {
        json rows = json::array();
        for (std::size_t i = 0; i < banners.size(); ++i)
            rows.push_back({{"id", std::to_string(i + 1)}, {"banner", banners[i]}});
        return {{"message", code == 200 ? "Success" : "Refused"}, {"notification_image", "settings-only.png"},
                {"app_banner", rows}, {"avatar", avatars}, {"code", code}};
    }
    // Makes the sandbox serve a picture at this path. No content is sent along, so the sandbox
    // supplies its own.
    void addPicture(const std::string& path) { sandbox.control("POST", "images", {{"path", path}}); }
    // The cache's lists as something to compare: one flag per entry (picture or empty).
    static std::vector<bool> filled(const std::vector<SpriteManager::SpriteRef>& list) {
        std::vector<bool> out;
        for (const auto& s : list) out.push_back(s != nullptr);
        return out;
    }
};

TEST_F(SettingsLoadTest, ThreeBannersAndTwoAvatarsDownloadOneAfterAnotherInReplyOrder) {
    // Neither list is in alphabetical order, so a load that sorted the names would not pass for
    // one that follows the reply.
    for (const char* b : {"/uploads/banner/c.png", "/uploads/banner/a.png", "/uploads/banner/b.png"}) addPicture(b);
    for (const char* a : {"/data/post/av2.png", "/data/post/av1.png"}) addPicture(a);
    sandbox.script("/api/user/setting", {{"json", settingsReply({"c.png", "a.png", "b.png"}, {"av2.png", "av1.png"})}});
    auto& lobby = loadLobby();

    // The full sequence is three banners, the welcome banner, the profile picture and two avatars,
    // seven requests in all. A missing, repeated or reordered download fails here.
    EXPECT_THAT(pictureRequests(),
                ElementsAreArray({"/uploads/banner/c.png", "/uploads/banner/a.png", "/uploads/banner/b.png",
                                  "/uploads/images/welcome.png", "/data/post/default.png", "/data/post/av2.png",
                                  "/data/post/av1.png"}));
    ASSERT_EQ(cache().app_banner.size(), 3u);
    EXPECT_EQ(cache().app_banner[0]->texture()->width(), 16);
    EXPECT_THAT(filled(cache().app_banner), ElementsAre(true, true, true));
    EXPECT_THAT(filled(cache().avatar), ElementsAre(true, true));
    EXPECT_TRUE(cache().welcome_app_banner);
    EXPECT_TRUE(cache().profile_image);
    EXPECT_TRUE(lobby.banners->enabled());
    // The strip shows the three banners, in the cache's order.
    ASSERT_EQ(lobby.banners->app_banner.size(), 3u);
    // Compares the sprite objects themselves, so the strip has to show the cache's own pictures
    // and not equal-looking ones loaded again.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(lobby.banners->app_banner[i]->getComponent<engine::Image>()->sprite(), cache().app_banner[i]);

    EXPECT_TRUE(log.contains("RES+Message: Success\nRES+Code: 200"));
    EXPECT_EQ(log.count("RES_Check + getting images"), 4u);
    const std::string avatarUrl = sandbox.url("/data/post/av2.png");
    EXPECT_TRUE(log.contains("RES_check + avatar image download 3 " + avatarUrl));
    EXPECT_TRUE(log.contains("RES_check + Avatar " + avatarUrl));
    EXPECT_EQ(log.count("RES_check + Avatar image download 3"), 2u);
    EXPECT_TRUE(log.contains("RES_check + Profile image download 3 " + sandbox.url("/data/post/default.png")));
}

TEST_F(SettingsLoadTest, EmptyListsStillFetchTheWelcomeBannerAndProfilePicture) {
    // The old entries are needed: an empty list at the end then shows that the load replaced them,
    // not that nothing was ever there.
    cache().app_banner = {nullptr, nullptr};
    cache().avatar = {nullptr};
    sandbox.script("/api/user/setting", {{"json", settingsReply({}, {})}});
    auto& lobby = loadLobby();
    EXPECT_TRUE(cache().app_banner.empty());
    EXPECT_TRUE(cache().avatar.empty());
    EXPECT_THAT(pictureRequests(), ElementsAre("/uploads/images/welcome.png", "/data/post/default.png"));
    // The strip is enabled even with no banner to show, because its enabling does not depend on
    // the number of pictures.
    EXPECT_TRUE(lobby.banners->enabled());
    EXPECT_TRUE(lobby.banners->app_banner.empty());
}

TEST_F(SettingsLoadTest, AReplyWithoutListsCountsAsEmptyAndARefusalIsProcessedLikeAnyOther) {
    cache().app_banner = {nullptr};
    // The 500 is a code inside a reply that arrived normally, so it is processed and clears the
    // old banner. A request that fails with HTTP status 500 is a different case, tested further
    // down.
    sandbox.script("/api/user/setting", {{"json", {{"message", "Refused"}, {"code", 500}}}});
    loadLobby();
    EXPECT_TRUE(log.contains("RES+Message: Refused\nRES+Code: 500"));
    EXPECT_TRUE(cache().app_banner.empty());
    EXPECT_THAT(pictureRequests(), ElementsAre("/uploads/images/welcome.png", "/data/post/default.png"));
}

TEST_F(SettingsLoadTest, TheWelcomeBannerComesFromTheProfileReplyNotTheSettingsReply) {
    sandbox.script("/api/user/setting", {{"json", settingsReply({"banner1.png"}, {})}});
    loadLobby();
    // The settings reply does name this picture as its notification_image, so a load that took the
    // welcome banner from there would request it.
    EXPECT_EQ(sandbox.requests("/uploads/images/settings-only.png").size(), 0u);
    EXPECT_EQ(sandbox.requests("/uploads/images/welcome.png").size(), 1u);
}

TEST_F(SettingsLoadTest, FailedPicturesLeaveEmptyEntriesAndTheLoadGoesOn) {
    // One banner that is not a picture, one missing avatar, and a welcome banner that is not there.
    sandbox.control("POST", "images", {{"path", "/uploads/banner/broken.png"}, {"base64", "bm90IGEgcGljdHVyZQ=="}});
    sandbox.script("/uploads/images/welcome.png", {{"status", 404}});
    // In both lists the bad picture comes first, so the good one behind it shows that the load
    // carried on.
    sandbox.script("/api/user/setting",
                   {{"json", settingsReply({"broken.png", "banner2.png"}, {"missing.png", "avatar1.png"})}});
    auto& lobby = loadLobby();
    // A failed picture keeps its place as an empty entry. Dropping it would move banner2.png to
    // the front and break the match with the reply's order.
    EXPECT_THAT(filled(cache().app_banner), ElementsAre(false, true));
    EXPECT_THAT(filled(cache().avatar), ElementsAre(false, true));
    EXPECT_FALSE(cache().welcome_app_banner);
    // Enabled after the welcome banner's download, also when it failed.
    EXPECT_TRUE(lobby.banners->enabled());
    // The popup opens even though its picture could not be fetched.
    EXPECT_TRUE(lobby.welcomePopup->activeSelf());
    EXPECT_TRUE(log.contains("Error downloading image from "));
}

TEST_F(SettingsLoadTest, AFailedSettingsRequestChangesNothing) {
    // An HTTP error, a body that cannot be read and a cut connection must all end the same way,
    // with the cache untouched.
    const json failures[] = {{{"status", 500}}, {{"malformed", true}}, {{"drop", true}}};
    for (const json& failure : failures) {
        SCOPED_TRACE(failure.dump());
        // Leaves the home scene of the previous round. The requests are cleared as well, so the
        // wait for exactly one settings request counts this round alone.
        engine::SceneManager::loadScene("Start");
        clock.step();
        sandbox.clearRequests();
        // Serves as a marker: finding this very sprite in the list afterwards shows that the list
        // was not rebuilt.
        const auto banner = std::make_shared<engine::Sprite>();
        cache().app_banner = {banner};
        cache().avatar = {banner, banner};
        log.clear();
        sandbox.script("/api/user/setting", failure);
        openHome();
        ASSERT_TRUE(until([&] { return sandbox.requests("/api/user/setting").size() == 1; }));
        settle();
        // Such a line with an empty message would mean that the failed request had been processed
        // as an empty reply.
        EXPECT_FALSE(log.contains("RES+Message: \nRES+Code"));
        EXPECT_TRUE(pictureRequests().empty());
        EXPECT_EQ(cache().app_banner, std::vector<SpriteManager::SpriteRef>{banner});
        EXPECT_EQ(cache().avatar.size(), 2u);
        // The strip is enabled in the course of a load that got its reply, so here it has to stay
        // disabled.
        EXPECT_FALSE(testsupport::gLobby->banners->enabled());
    }
}

TEST_F(SettingsLoadTest, OverlappingLoadsNeverMixTheirLists) {
    // The first load's first banner answers late; the second load runs to its end meanwhile.
    sandbox.scriptAnswers("/api/user/setting",
                          json::array({{{"json", settingsReply({"banner1.png", "banner2.png", "banner3.png"},
                                                               {"avatar1.png", "avatar2.png"})}},
                                       {{"json", settingsReply({"banner2.png"}, {"avatar3.png"})}}}));
    // Only the picture is held, not the settings reply. The first load thus already has its three
    // banners and two avatars to fetch when the second load starts and gets the next scripted
    // reply.
    sandbox.hold("banner1", "/uploads/banner/banner1.png");
    auto& home = openHome();
    ASSERT_TRUE(until([&] { return sandbox.requests("/uploads/banner/banner1.png").size() == 1; }));
    sandbox.waitUntilArrived("banner1", clock);
    // A second enable of the home screen starts a second load, which ends while the first is held.
    home.profile->gameObject()->setActive(false);
    home.profile->gameObject()->setActive(true);
    // This avatar is named in the second reply alone and is the last picture of that load, so its
    // request shows the second load nearly done.
    ASSERT_TRUE(until([&] { return sandbox.requests("/data/post/avatar3.png").size() == 1; }));
    // The second load's lists, one entry each, must be in the cache before the first load is
    // released, or the order of finishing would be left to chance.
    ASSERT_TRUE(until([&] { return cache().app_banner.size() == 1 && cache().avatar.size() == 1; }));
    sandbox.release("banner1");
    settle();
    // The last picture of the first load, which now finishes after the second.
    ASSERT_TRUE(until([&] { return sandbox.requests("/data/post/avatar2.png").size() == 1; }));
    settle();
    // The lists are whole lists of the load that finished last, never a blend.
    EXPECT_EQ(cache().app_banner.size(), 3u);
    EXPECT_EQ(cache().avatar.size(), 2u);
}

TEST_F(SettingsLoadTest, TheImageCachesOwnSettingsRequestAndTheHomeScreensDoNotMixBanners) {
    sandbox.scriptAnswers("/api/user/setting",
                          json::array({{{"json", settingsReply({"banner1.png", "banner2.png"}, {})}},
                                       {{"json", settingsReply({"banner3.png", "banner1.png", "banner2.png"}, {})}}}));
    sandbox.hold("banner1", "/uploads/banner/banner1.png");
    // Sent first, so the cache's own request gets the reply with two banners and the home screen's
    // gets the one with three.
    cache().PostUserSetting(Configuration::Usersetting);
    ASSERT_TRUE(until([&] { return sandbox.requests("/uploads/banner/banner1.png").size() == 1; }));
    sandbox.waitUntilArrived("banner1", clock);
    openHome();
    // Both replies have to be read before the held banner is released, otherwise the loads would
    // run one after the other and the test would show nothing.
    EXPECT_TRUE(until([&] { return log.count("RES+Message:") >= 2; }));
    sandbox.release("banner1");
    settle();
    // banner2.png is the last banner in both replies, so a second request for it means that both
    // loads have got through their lists that far.
    ASSERT_TRUE(until([&] { return sandbox.requests("/uploads/banner/banner2.png").size() == 2; }));
    settle();
    // Two banners (the cache's load, finished last) or three (the home screen's), never five.
    EXPECT_TRUE(cache().app_banner.size() == 2u || cache().app_banner.size() == 3u) << cache().app_banner.size();
}

TEST_F(SettingsLoadTest, GetProfileImageDownloadsTheNamedPictureIntoTheCache) {
    auto& lobby = loadLobby();
    // The lobby load has already put a profile picture here. Without the reset, the wait below
    // would end at once on the old one.
    cache().profile_image.reset();
    lobby.profile->GetProfileImage("bot1.png");
    ASSERT_TRUE(until([&] { return cache().profile_image != nullptr; }));
    // The caller passes the bare file name; the request goes to the same folder as the avatars.
    EXPECT_EQ(sandbox.requests("/data/post/bot1.png").size(), 1u);
}

}  // namespace
