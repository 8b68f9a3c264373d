// The image cache and its profile refresh against the sandbox: the start-up refresh, answer
// 411, the banner list, refused picture names and clearing a user's data.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/main_thread_queue.h"
#include "engine/net/http/http_client.h"
#include "foundation/api_manager.h"
#include "foundation/image_util.h"
#include "foundation/loader_util.h"
#include "foundation/main_thread_dispatcher.h"
#include "foundation/sprite_manager.h"
#include "tests/foundation/app_fixture.h"
#include "tests/support/http_pump.h"
#include "tests/support/secrets.h"

namespace {

using namespace Quillnet;
using nlohmann::json;
using testsupport::Sandbox;
using Field = std::pair<std::string, std::string>;

// Drives the image cache against a sandbox server that records requests and can script, hold or
// drop its answers. A refresh posts the profile, fetches the profile picture and then the welcome
// banner, and sends the settings request without waiting for it; the settings answer then fetches
// the banner list one picture at a time. The cache looks for a stored session when it starts, so
// calling storeSession before or after makeCache decides whether a refresh begins by itself. Most
// waiting is done by pumping the clock until a condition holds, with a few extra steps where
// something must not happen.
class SpriteManagerTest : public testsupport::SandboxTest {
protected:
    json user;

    void SetUp() override {
        // The scenes are empty because only their names matter: a test sees a forced return to
        // login as a change from "Start" to "LoginRegister".
        engine::SceneManager::setBuildScene(0, "Start", [](engine::Scene&) {});
        engine::SceneManager::setBuildScene(1, "LoginRegister", [](engine::Scene&) {});
        engine::SceneManager::setBuildScene(2, "HomePage", [](engine::Scene&) {});
        engine::SceneManager::loadScene(0);
        testsupport::spawn<APIManager>("APIManager");
        testsupport::spawn<ImageUtil>("ImageUtil");
        testsupport::spawn<LoaderUtil>("LoaderUtil");
        user = sandbox.seedUser({{"mobile", "9000000002"}, {"password", testsupport::randomHex(12)},
                                 {"name", "Cache Player"}});
        // Requests made while seeding the account are dropped, so the counts in each test cover
        // only its own traffic.
        sandbox.clearRequests();
    }
    // Runs after every test, so a session token written to the log on any tested path fails that
    // test even if it checks nothing about logging.
    void TearDown() override {
        testsupport::expectNoSecret(log, sandbox.token());
        testsupport::expectNoSecret(log, user["token"].get<std::string>());
    }

    std::string id() const { return user["id"].get<std::string>(); }
    std::string token() const { return user["token"].get<std::string>(); }
    // Only writes the three stored values. A cache that is already running does not react to them;
    // UpdateData has to be called for it.
    void storeSession(const std::string& profilePic = "default.png") {
        store.store().setString("id", id());
        store.store().setString("token", token());
        store.store().setString("profile_pic", profilePic);
    }
    // The cache is not spawned in SetUp, because each test must first decide what the store holds
    // at that moment.
    SpriteManager* makeCache() { return testsupport::spawn<SpriteManager>("SpriteManager"); }
};

TEST_F(SpriteManagerTest, AFreshStoreSendsNothing) {
    makeCache();
    // The ten steps give a late request time to show up before the record is expected to be empty.
    clock.step(10);
    EXPECT_TRUE(log.contains("CHECK SAVE OR NOT::"));
    EXPECT_TRUE(log.contains("RES_Check New User!"));
    EXPECT_TRUE(sandbox.requests().empty());
}

TEST_F(SpriteManagerTest, AStoredSessionRefreshesProfilePictureBannerAndBannerList) {
    storeSession();
    SpriteManager* cache = makeCache();
    // The settings code is logged before the banners are downloaded, so the list size is awaited
    // as well.
    ASSERT_TRUE(clock.pumpUntil([&] { return cache->app_banner.size() == 3 && log.contains("RES+Code"); },
                                std::chrono::seconds(20)));
    clock.pumpUntil([&] { return sandbox.requests("/uploads/banner/banner3.png").size() == 1; });
    clock.step(5);

    EXPECT_TRUE(log.contains("CHECK SAVE OR NOT::" + id()));
    EXPECT_TRUE(log.contains("RES_Check + API-Call + UPDATE Data"));
    // ElementsAre checks order and completeness, so an added, missing or moved form field fails.
    // With no messaging token stored, the fcm field is still sent, but empty.
    EXPECT_THAT(Sandbox::fields(sandbox.lastRequest("/api/User/profile")),
                ::testing::ElementsAre(Field{"fcm", ""}, Field{"app_version", "1"}, Field{"id", id()},
                                       Field{"token", token()}));
    EXPECT_EQ(cache->LogInOutput.code, 200);
    ASSERT_TRUE(cache->profile_image);
    ASSERT_TRUE(cache->welcome_app_banner);
    EXPECT_EQ(cache->welcome_app_banner->texture()->width(), 64);
    const std::string address = Configuration::ProfileImage + "default.png";
    EXPECT_TRUE(log.contains("RES_check + Profile image download 3 " + address));
    EXPECT_TRUE(log.contains("RES_check + Avatar " + address));

    // This request names the account user_id, where the profile request calls it id.
    EXPECT_THAT(Sandbox::fields(sandbox.lastRequest("/api/user/setting")),
                ::testing::ElementsAre(Field{"user_id", id()}, Field{"token", token()}));
    EXPECT_TRUE(log.contains("RES+Message: Success\nRES+Code: 200"));
    ASSERT_EQ(cache->app_banner.size(), 3u);
    for (const auto& banner : cache->app_banner) EXPECT_TRUE(banner);
    EXPECT_EQ(log.count("RES_Check + getting images"), 3u);
}

TEST_F(SpriteManagerTest, TheLoginFlowAwaitsTheRefreshAndItsFailureReachesIt) {
    SpriteManager* cache = makeCache();  // made before the login stores the session
    storeSession();
    // At start-up the cache found no session, so this direct call is what causes the refresh. Once
    // run returns, both awaited pictures are in place, but the banner list may still be loading
    // and is pumped for separately.
    clock.run(cache->UpdateData(id(), token()), std::chrono::seconds(20));
    EXPECT_TRUE(cache->profile_image);
    EXPECT_TRUE(cache->welcome_app_banner);
    ASSERT_TRUE(clock.pumpUntil([&] { return cache->app_banner.size() == 3; }, std::chrono::seconds(20)));

    sandbox.script("/api/User/profile", {{"status", 500}});
    sandbox.clearRequests();
    // The server error travels through the awaited task to the caller. The reply of the earlier,
    // successful refresh is not kept: the code is back at 0, and neither the picture nor the
    // settings are requested.
    EXPECT_THROW(clock.run(cache->UpdateData(id(), token())), RequestFailed);
    EXPECT_EQ(cache->LogInOutput.code, 0);
    clock.step(5);
    EXPECT_TRUE(sandbox.requests("/data/post/default.png").empty());
    EXPECT_TRUE(sandbox.requests("/api/user/setting").empty());
}

// Lets a test start a refresh without blocking on it and see when a caller awaiting it would
// continue. The strings are taken by value because the coroutine outlives the call that starts it,
// and the flag must live until the task ends. If UpdateData throws, the flag stays false.
engine::Task<void> refreshThenMark(SpriteManager* cache, std::string id, std::string token, bool* done) {
    co_await cache->UpdateData(std::move(id), std::move(token));
    *done = true;
}

TEST_F(SpriteManagerTest, TheRefreshWaitsForEachPictureInTurnButNotForTheSettings) {
    SpriteManager* cache = makeCache();
    storeSession();
    // Three answers are held back so that the chain can be inspected at each stop: during the
    // profile picture, after the welcome banner and during the first banner of the list.
    sandbox.hold("picture", "/data/post/default.png");
    sandbox.hold("settings", "/api/user/setting");
    sandbox.hold("banner1", "/uploads/banner/banner1.png");
    bool done = false;
    engine::startTask(refreshThenMark(cache, id(), token(), &done));
    ASSERT_TRUE(clock.pumpUntil([&] { return sandbox.requests("/data/post/default.png").size() == 1; }));
    sandbox.waitUntilArrived("picture", clock);
    clock.step(10);
    EXPECT_FALSE(done);
    EXPECT_FALSE(cache->profile_image);
    EXPECT_EQ(sandbox.requests().size(), 2u);  // the welcome banner waits for the profile picture

    sandbox.release("picture");
    // The refresh completes while the settings answer is still held, which shows that nobody waits
    // for it.
    ASSERT_TRUE(clock.pumpUntil([&] { return done; }, std::chrono::seconds(20)));
    EXPECT_TRUE(cache->profile_image);
    EXPECT_TRUE(cache->welcome_app_banner);
    sandbox.waitUntilArrived("settings", clock);
    EXPECT_FALSE(log.contains("RES+Code"));  // the settings request is still on its way
    EXPECT_TRUE(cache->app_banner.empty());

    // The banners come one at a time.
    sandbox.release("settings");
    ASSERT_TRUE(clock.pumpUntil([&] { return sandbox.requests("/uploads/banner/banner1.png").size() == 1; },
                                std::chrono::seconds(20)));
    sandbox.waitUntilArrived("banner1", clock);
    clock.step(10);
    // The five are the profile, the profile picture, the welcome banner, the settings and the
    // first banner. Banners 2 and 3 would make it seven if they were fetched in parallel.
    EXPECT_EQ(sandbox.requests().size(), 5u);
    EXPECT_TRUE(cache->app_banner.empty());
    sandbox.release("banner1");

    ASSERT_TRUE(clock.pumpUntil([&] { return cache->app_banner.size() == 3; }, std::chrono::seconds(20)));
    std::vector<std::string> paths;
    for (const auto& r : sandbox.requests()) paths.push_back(r["path"].get<std::string>());
    ASSERT_EQ(paths.size(), 7u);
    EXPECT_EQ(paths[0], "/api/User/profile");
    EXPECT_EQ(paths[1], "/data/post/default.png");
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. The file name comes from the profile reply and is not fixed here.
    EXPECT_EQ(paths[2].rfind("/uploads/images/", 0), 0u) << paths[2];
    EXPECT_EQ(paths[3], "/api/user/setting");
    for (std::size_t i = 4; i < paths.size(); ++i) EXPECT_EQ(paths[i].rfind("/uploads/banner/", 0), 0u) << paths[i];
}

TEST_F(SpriteManagerTest, APictureArrivingAfterALogoutIsNotKept) {
    SpriteManager* cache = makeCache();
    storeSession();
    sandbox.hold("picture", "/data/post/default.png");
    bool done = false;
    engine::startTask(refreshThenMark(cache, id(), token(), &done));
    ASSERT_TRUE(clock.pumpUntil([&] { return sandbox.requests("/data/post/default.png").size() == 1; }));
    sandbox.waitUntilArrived("picture", clock);
    // By now the profile reply has been accepted and only the picture is outstanding. Logging out
    // empties the store and the cache, and the late picture must fill neither.
    store.store().deleteAll();  // the logout
    cache->ClearUserData();
    sandbox.release("picture");
    ASSERT_TRUE(clock.pumpUntil([&] { return done; }, std::chrono::seconds(20)));
    // The finished task alone is not enough: outstanding replies and three more steps get a chance
    // to write the picture before its absence is checked.
    ASSERT_TRUE(clock.pumpUntil([] { return testsupport::repliesHandled(); }));
    clock.step(3);
    EXPECT_FALSE(cache->profile_image);
    EXPECT_EQ(cache->LogInOutput.code, 0);
    // The refresh also stops there, so no settings request goes out for the session that ended.
    EXPECT_TRUE(sandbox.requests("/api/user/setting").empty());
}

TEST_F(SpriteManagerTest, AnAnswerForASessionThatEndedMeanwhileIsDropped) {
    SpriteManager* cache = makeCache();
    storeSession();
    // The second login makes the stored token out of date, so the held profile request will be
    // answered with 411.
    sandbox.control("POST", "login", {{"id", id()}});  // this session is answered 411
    sandbox.hold("profile", "/api/User/profile");
    bool done = false;
    engine::startTask(refreshThenMark(cache, id(), token(), &done));
    ASSERT_TRUE(clock.pumpUntil([&] { return sandbox.requests("/api/User/profile").size() == 1; }));
    sandbox.waitUntilArrived("profile", clock);
    // The store is left as it is on purpose: the answer has to be dropped because the cache was
    // cleared, not because the stored session is gone.
    cache->ClearUserData();  // logged out, and someone else may sign in now
    sandbox.release("profile");
    ASSERT_TRUE(clock.pumpUntil([&] { return done; }, std::chrono::seconds(20)));
    clock.step(5);
    // A 411 for a live session loads "LoginRegister". Staying on "Start" shows that the late
    // answer did not throw out whoever is signed in by then.
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Start");
    EXPECT_FALSE(log.contains("Already Login Somewhere Devices"));
    EXPECT_EQ(cache->LogInOutput.code, 0);
}

TEST_F(SpriteManagerTest, Answer411GoesToLoginKeepsTheStoreAndClearsTheUsersPictures) {
    storeSession();
    sandbox.control("POST", "login", {{"id", id()}});  // the account signs in on another device
    SpriteManager* cache = makeCache();
    // The clock has not moved since the spawn, so these values are set before the 411 can be
    // handled and their disappearance is due to it.
    cache->base64forimgpan = "picked earlier";
    cache->base64forimgticket = "ticket photo";
    cache->passbook_image = std::make_shared<engine::Sprite>();
    ASSERT_TRUE(clock.pumpUntil([] { return engine::SceneManager::activeSceneName() == "LoginRegister"; },
                                std::chrono::seconds(20)));
    EXPECT_TRUE(log.contains("RES_Check Already Login Somewhere Devices"));
    // The id and token stay in the store although the user is sent to login; only the data held in
    // memory is cleared.
    EXPECT_EQ(Configuration::GetId(), id());
    EXPECT_EQ(Configuration::GetToken(), token());
    EXPECT_EQ(cache->base64forimgpan, "");
    EXPECT_EQ(cache->base64forimgticket, "");
    EXPECT_FALSE(cache->passbook_image);
    EXPECT_EQ(cache->LogInOutput.code, 0);
    EXPECT_TRUE(sandbox.requests("/api/user/setting").empty());
}

TEST_F(SpriteManagerTest, AnEmptyWelcomeBannerNameAsksForTheBareFolderAndLeavesNoPicture) {
    SpriteManager* cache = makeCache();
    // An old picture is put in place first, so that an empty field at the end proves it was
    // removed and not merely never loaded.
    cache->welcome_app_banner = std::make_shared<engine::Sprite>();
    store.store().setString("profile_pic", "default.png");
    sandbox.script("/api/User/profile", {{"json", {{"message", "OK"}, {"notification_image", ""}, {"code", 200}}}});
    clock.run(cache->UpdateData(id(), token()), std::chrono::seconds(20));
    // The address is the folder plus the name, so an empty name still sends one request, for the
    // folder itself. That yields no picture, and the field ends up empty.
    EXPECT_EQ(sandbox.requests("/uploads/images/").size(), 1u);
    EXPECT_FALSE(cache->welcome_app_banner);
}

TEST_F(SpriteManagerTest, ABannerThatFailsLeavesAnEmptyEntryInItsPlace) {
    SpriteManager* cache = makeCache();
    sandbox.script("/api/user/setting",
                   {{"json",
                     {{"message", "partial"},
                      {"app_banner", json::array({{{"banner", "banner1.png"}}, {{"banner", "missing.png"}},
                                                  {{"banner", "banner3.png"}}})},
                      {"code", 500}}}});
    // The call returns at once and gives nothing to await, so the test watches the requests and
    // the list instead.
    cache->PostUserSetting(Configuration::Usersetting);
    ASSERT_TRUE(clock.pumpUntil([&] { return sandbox.requests("/uploads/banner/banner3.png").size() == 1; },
                                std::chrono::seconds(20)));
    clock.pumpUntil([&] { return cache->app_banner.size() == 3; });
    // Entries keep the positions of the reply: banner1 at 0, an empty entry for the missing file
    // at 1, banner3 at 2. Code that uses the list must therefore expect empty entries.
    ASSERT_EQ(cache->app_banner.size(), 3u);
    EXPECT_TRUE(cache->app_banner[0]);
    EXPECT_FALSE(cache->app_banner[1]);
    EXPECT_TRUE(cache->app_banner[2]);
    EXPECT_TRUE(log.contains("RES+Message: partial\nRES+Code: 500"));  // the code is not tested
}

TEST_F(SpriteManagerTest, AFailedSettingsRequestKeepsTheBannerList) {
    SpriteManager* cache = makeCache();
    const auto kept = std::make_shared<engine::Sprite>();
    cache->app_banner = {kept};
    // The connection is cut without an answer. The old list is not emptied when the request is
    // sent, so the failure leaves the very same sprite in it.
    sandbox.script("/api/user/setting", {{"drop", true}});
    cache->PostUserSetting(Configuration::Usersetting);
    ASSERT_TRUE(clock.pumpUntil([&] { return log.contains("Request finished with error! Error: "); }));
    clock.step(3);
    ASSERT_EQ(cache->app_banner.size(), 1u);
    EXPECT_EQ(cache->app_banner[0], kept);
}

TEST_F(SpriteManagerTest, OnlyTheNewestSettingsAnswerFillsTheBannerList) {
    SpriteManager* cache = makeCache();
    storeSession();
    cache->PostUserSetting(Configuration::Usersetting);
    cache->PostUserSetting(Configuration::Usersetting);
    // Both answers are logged, so the older one does arrive; only its banners are ignored. If both
    // filled the list, it would hold six entries.
    ASSERT_TRUE(clock.pumpUntil([&] { return log.count("RES+Code: 200") == 2; }, std::chrono::seconds(20)));
    clock.pumpUntil([&] { return cache->app_banner.size() >= 3; });
    // Reaching three entries is not proof enough, since a surplus banner could still follow. The
    // remaining replies are handled before the exact size is checked.
    ASSERT_TRUE(clock.pumpUntil([] { return testsupport::repliesHandled(); }));
    clock.step(3);
    EXPECT_EQ(cache->app_banner.size(), 3u);
}

TEST_F(SpriteManagerTest, AStoredAvatarTextIsNotUsedAsAPictureName) {
    SpriteManager* cache = makeCache();
    const auto avatar = std::make_shared<engine::Sprite>();
    cache->profile_image = avatar;
    // The stored text contains slashes and so is not a plain file name. It is refused before a
    // request is made, and the picture already shown stays.
    store.store().setString("profile_pic", "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z/C/HgAGgwJ/lK3Q6wAAAABJRU5ErkJggg==");
    clock.run(cache->DownloadProfileImage());
    EXPECT_EQ(cache->profile_image, avatar);
    EXPECT_TRUE(log.contains("RES_Error Image name is not a plain file name; not downloaded: "));
    EXPECT_FALSE(log.contains("RES_check + Profile image download 3"));
    EXPECT_TRUE(sandbox.requests().empty());
}

TEST_F(SpriteManagerTest, BackendNamesAreOneEncodedSegmentAndPathNamesAreNotFetched) {
    SpriteManager* cache = makeCache();
    // The image is registered under the encoded path, so it is found only if the space in "my
    // pic.png" is sent as %20.
    sandbox.control("POST", "images", {{"path", "/data/post/my%20pic.png"}, {"width", 2}, {"height", 2},
                                      {"rgba", json::array({1, 2, 3, 255})}});
    store.store().setString("profile_pic", "my pic.png");
    clock.run(cache->DownloadProfileImage(), std::chrono::seconds(20));
    EXPECT_TRUE(cache->profile_image);
    EXPECT_EQ(sandbox.requests("/data/post/my%20pic.png").size(), 1u);

    sandbox.script("/api/user/setting",
                   {{"json",
                     {{"message", "OK"},
                      {"app_banner", json::array({{{"banner", "../../api/User/login"}}, {{"banner", "banner2.png"}}})},
                      {"code", 200}}}});
    sandbox.clearRequests();
    cache->PostUserSetting(Configuration::Usersetting);
    ASSERT_TRUE(clock.pumpUntil([&] { return cache->app_banner.size() == 2; }, std::chrono::seconds(20)));
    EXPECT_FALSE(cache->app_banner[0]);
    EXPECT_TRUE(cache->app_banner[1]);
    for (const auto& r : sandbox.requests()) EXPECT_EQ(r["path"].get<std::string>().find(".."), std::string::npos);
    // Dots in a path can be resolved before sending, in which case the search for ".." would find
    // nothing. This check covers the resolved form.
    EXPECT_TRUE(sandbox.requests("/api/User/login").empty());
}

TEST_F(SpriteManagerTest, TheSettingsRowsSecretsNeverReachTheLog) {
    SpriteManager* cache = makeCache();
    // Random values cannot turn up in the log by chance, so a match means that the reply's content
    // was written there.
    const std::string password = testsupport::randomHex(20), serverKey = testsupport::randomHex(24),
                      salt = testsupport::randomHex(16);
    sandbox.script("/api/user/setting",
                   {{"json",
                     {{"message", "OK"},
                      {"app_banner", json::array()},
                      {"setting", {{"password", password}, {"server_key", serverKey}, {"payumoney_salt", salt},
                                   {"default_otp", "4321"}, {"upi_id", "shown@upi"}}},
                      {"code", 200}}}});
    // The banner list is empty, so no download follows and the logged code marks the end of the
    // handling.
    cache->PostUserSetting(Configuration::Usersetting);
    ASSERT_TRUE(clock.pumpUntil([&] { return log.contains("RES+Code: 200"); }, std::chrono::seconds(20)));
    for (const std::string& secret : {password, serverKey, salt}) testsupport::expectNoSecret(log, secret);
    // The settings row must not be copied into the saved preferences either; the server key stands
    // for it here.
    for (const auto& [key, value] : store.store().snapshot()) EXPECT_NE(key, "server_key");
}

TEST_F(SpriteManagerTest, ClearingTheUserDataForgetsTextsPicturesAndTheLastReply) {
    SpriteManager* cache = makeCache();
    // Each text and picture gets a value first, since a field that was empty all along would pass
    // the checks below without being cleared.
    for (std::string* text : {&cache->base64forimgpassbook, &cache->base64forimgcrypto, &cache->base64forimgmanualss,
                              &cache->base64forimgrofile, &cache->base64forimgpan, &cache->base64forimgaadhar,
                              &cache->base64forimgeforusdt, &cache->base64forimgticket})
        *text = "a photo";
    for (auto* sprite : {&cache->profile_image, &cache->passbook_image, &cache->crypto_image, &cache->aadhar_image,
                         &cache->pan_image})
        *sprite = std::make_shared<engine::Sprite>();
    const auto banner = std::make_shared<engine::Sprite>();
    cache->app_banner = {banner};
    cache->LogInOutput.code = 200;
    // The user data is optional, so after clearing it must be absent altogether and not just an
    // empty list.
    cache->LogInOutput.user_data = std::vector<UserDatum>{UserDatum{}};

    cache->ClearUserData();
    for (std::string* text : {&cache->base64forimgpassbook, &cache->base64forimgcrypto, &cache->base64forimgmanualss,
                              &cache->base64forimgrofile, &cache->base64forimgpan, &cache->base64forimgaadhar,
                              &cache->base64forimgeforusdt, &cache->base64forimgticket})
        EXPECT_EQ(*text, "");
    for (auto* sprite : {&cache->profile_image, &cache->passbook_image, &cache->crypto_image, &cache->aadhar_image,
                         &cache->pan_image})
        EXPECT_FALSE(*sprite);
    EXPECT_EQ(cache->LogInOutput.code, 0);
    EXPECT_FALSE(cache->LogInOutput.user_data);
    ASSERT_EQ(cache->app_banner.size(), 1u);  // the platform's banners are nobody's data
}

TEST_F(SpriteManagerTest, ASecondCacheDestroysItselfWithoutARefreshOfItsOwn) {
    // The session is stored before both caches are made, so the second would have everything it
    // needs to send a profile request of its own.
    storeSession();
    SpriteManager* cache = makeCache();
    ASSERT_TRUE(clock.pumpUntil([&] { return sandbox.requests("/api/User/profile").size() == 1; }));
    // A handle is used because the object destroys itself: it can still be asked whether its
    // target exists, where a raw pointer would dangle.
    engine::Handle<SpriteManager> second = makeCache();
    ASSERT_TRUE(clock.pumpUntil([&] { return !second.exists(); }));
    // The first cache's refresh runs to its end: a refresh of the second's would be among its requests.
    ASSERT_TRUE(clock.pumpUntil([] { return testsupport::repliesHandled(); }, std::chrono::seconds(20)));
    clock.step(3);
    EXPECT_FALSE(second.exists());
    // The shared instance still points to the first cache, so the second one's removal did not
    // replace or reset it.
    EXPECT_EQ(SpriteManager::Instance.get(), cache);
    EXPECT_EQ(sandbox.requests("/api/User/profile").size(), 1u);
}

}  // namespace
