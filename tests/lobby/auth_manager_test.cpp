// The account screen's login, guest entry, logout, links and panel animation against the sandbox.
#include "tests/lobby/lobby_fixture.h"

#include "engine/device/android_bridge.h"
#include "engine/device/system.h"
#include "engine/tween/tween.h"

namespace {

using namespace testsupport::lobby_names;

// Every test starts on a freshly opened login screen and taps by calling the handlers directly.
// Replies arrive only while the clock is stepped, so the tests wait with until or requestsMade
// before they check results.
class AuthTest : public testsupport::LobbyTest {
protected:
    // The screen opened in SetUp. Tests that go on to the lobby and come back use the screen
    // returned by the new openLogin call, not auth().
    testsupport::LoginScreen* screen = nullptr;

    void SetUp() override {
        LobbyTest::SetUp();
        screen = &openLogin();
    }
    AuthManager& auth() { return *screen->auth; }

    // Fills in the form without tapping, so each test decides how often and when OnClickLogIn
    // runs.
    void fillLogin(const std::string& m, const std::string& p, bool terms) {
        auth().LogInDetail.MobileInputfield->setText(m);
        auth().LogInDetail.PasswordInputfield->setText(p);
        auth().logintoggle->setIsOn(terms);
    }
};

TEST_F(AuthTest, EachLoginCheckShowsItsToastAndSendsNothing) {
    struct Case {
        std::string mobile, password;
        bool terms;
        std::string toast;
    };
    // The last row has working credentials, so only the unticked terms can hold it back.
    const Case cases[] = {
        {"", "", true, "Please Enter Your Mobile"},
        {"1234", "x", true, "Please Enter Valid Mobile"},
        {"12345", "", true, "Please Enter Your Password"},
        {mobile, password, false, "Please agree with our terms & conditions to continue"},
    };
    for (const auto& c : cases) {
        fillLogin(c.mobile, c.password, c.terms);
        auth().OnClickLogIn();
        EXPECT_EQ(lastToast(), c.toast);
    }
    // A few frames give a wrongly started request the time to reach the sandbox; without them the
    // empty list would prove little. Four taps must have made exactly four toasts.
    clock.step(5);
    EXPECT_TRUE(sandbox.requests("/api/User/login").empty());
    EXPECT_EQ(toasts().size(), 4u);
}

// Follows one login from tap to lobby: the reply is stored and saved, the form is hidden and
// emptied, and after that the scene changes.
TEST_F(AuthTest, ASuccessfulLoginStoresSixKeysSavesThemAndThenOpensTheLobby) {
    fillLogin(mobile, password, true);
    auth().OnClickLogIn();
    EXPECT_EQ(auth().Mobile, mobile);
    // The id appears once the reply has been handled, which is before the scene changes, so the
    // checks up to the next wait see the state in between.
    ASSERT_TRUE(until([&] { return !store().getString("id").empty(); }));

    const json now = sandbox.user(userId());
    std::vector<std::string> keys;
    for (const auto& [key, value] : store().snapshot()) keys.push_back(key);
    // The snapshot lists keys in sorted order, capital M first, and not in the order they were
    // written. Exactly six keys also means that nothing from the profile refresh, such as
    // "mobile", is stored yet.
    EXPECT_THAT(keys, ElementsAre("MyEmail", "id", "name", "profile_pic", "token", "wallet"));
    EXPECT_EQ(store().getString("id"), userId());
    EXPECT_EQ(store().getString("token"), now["token"].get<std::string>());
    EXPECT_EQ(store().getString("wallet"), now["wallet"].get<std::string>());
    EXPECT_EQ(store().getString("name"), "Asha");
    EXPECT_EQ(store().getString("MyEmail"), "asha@example.test");
    // The session is already saved at this point, so it does not depend on a later save by the
    // lobby.
    EXPECT_FALSE(store().hasUnsavedChanges());
    EXPECT_FALSE(auth().LogInDetail.LogInPnl->activeSelf());
    EXPECT_TRUE(auth().LogInDetail.MobileInputfield->text().empty());
    EXPECT_TRUE(auth().LogInDetail.PasswordInputfield->text().empty());

    ASSERT_TRUE(until([&] { return engine::SceneManager::activeSceneBuildIndex() == 2; }));
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "HomePage");
    // The sandbox token travels as a header, while the mobile and password are the only two
    // fields, in this order.
    const json request = sandbox.lastRequest("/api/User/login");
    EXPECT_EQ(Sandbox::header(request, "Token"), sandbox.token());
    EXPECT_THAT(Sandbox::fields(request), ElementsAre(Field{"mobile", mobile}, Field{"password", password}));
    EXPECT_TRUE(toasts().empty());
    settle();
}

// Holding back the profile reply stretches the gap between login and scene change, so the order
// can be observed instead of depending on timing.
TEST_F(AuthTest, TheLobbyIsAskedForOnlyAfterTheCachedProfileRefreshHasFinished) {
    sandbox.hold("profile", "/api/User/profile");
    fillLogin(mobile, password, true);
    auth().OnClickLogIn();
    ASSERT_TRUE(requestsMade("/api/User/profile", 1));
    // Waiting for the arrival matters: from here on only the held reply is outstanding, so the
    // five idle frames show that the lobby really waits for it.
    sandbox.waitUntilArrived("profile", clock);
    clock.step(5);
    EXPECT_FALSE(SceneLoader::Instance->loading);
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "LoginRegister");
    sandbox.release("profile");
    ASSERT_TRUE(until([&] { return engine::SceneManager::activeSceneBuildIndex() == 2; }));
    const json profile = sandbox.requests("/api/User/profile").at(0);
    // The refresh already uses the new session: its id and token are those the login reply has
    // just put into the store.
    EXPECT_THAT(Sandbox::fields(profile), ElementsAre(Field{"fcm", ""}, Field{"app_version", "1"},
                                                      Field{"id", userId()},
                                                      Field{"token", store().getString("token")}));
    settle();
}

// The login itself succeeded, so its id and token stay stored although the refresh failed. Only
// the scene change is dropped, and the panel hidden after login comes back so the player can try
// again.
TEST_F(AuthTest, AFailedProfileRefreshAfterLoginShowsTheLoginPanelAgainAndKeepsTheSession) {
    sandbox.script("/api/User/profile", {{"status", 500}});
    fillLogin(mobile, password, true);
    auth().OnClickLogIn();
    ASSERT_TRUE(until([&] { return log.contains("Profile refresh after login failed"); }));
    EXPECT_TRUE(auth().LogInDetail.LogInPnl->activeSelf());
    // Three seconds leave room for a delayed scene change to show itself.
    clock.advance(3.0f);
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "LoginRegister");
    EXPECT_FALSE(SceneLoader::Instance->loading);
    EXPECT_EQ(store().getString("id"), userId());
    EXPECT_FALSE(store().getString("token").empty());
    EXPECT_TRUE(toasts().empty());
}

// Unlike the status 500 case above, code 411 in the reply body ends the session: the id and token
// that login had just stored are removed again, the removal is saved, and the reply's message is
// shown.
TEST_F(AuthTest, ALoginWhoseOwnRefreshAnswersFourElevenStaysOnTheLoginScreenWithTheMessageAndNoSession) {
    sandbox.script("/api/User/profile", {{"json", {{"message", "Logged in on another device"}, {"code", 411}}}});
    fillLogin(mobile, password, true);
    auth().OnClickLogIn();
    ASSERT_TRUE(until([&] { return !toasts().empty(); }));
    EXPECT_EQ(lastToast(), "Logged in on another device");
    settle();
    EXPECT_FALSE(SceneLoader::Instance->loading);
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "LoginRegister");
    EXPECT_TRUE(store().snapshot().empty());
    EXPECT_FALSE(store().hasUnsavedChanges());
    EXPECT_TRUE(auth().LogInDetail.LogInPnl->activeSelf());
}

// Taps twice in the same frame and once more while the sandbox holds the request, so the lock must
// be set at the first tap and last until the reply. The guest button gets the same treatment.
TEST_F(AuthTest, ASecondTapWhileTheLoginOrGuestRequestIsOpenIsIgnored) {
    sandbox.hold("login", "/api/User/login");
    fillLogin(mobile, password, true);
    auth().OnClickLogIn();
    auth().OnClickLogIn();
    sandbox.waitUntilArrived("login", clock);
    auth().OnClickLogIn();
    clock.step(3);
    EXPECT_EQ(sandbox.requests("/api/User/login").size(), 1u);
    sandbox.release("login");
    ASSERT_TRUE(until([&] { return engine::SceneManager::activeSceneBuildIndex() == 2; }));
    settle();
    // Counted again after everything has finished, because an ignored tap must not be kept and
    // sent later.
    EXPECT_EQ(sandbox.requests("/api/User/login").size(), 1u);
    // The stored token is compared with the one the sandbox now holds for this user, so the
    // session in use is the current one.
    EXPECT_EQ(store().getString("token"), sandbox.user(userId())["token"].get<std::string>());
    EXPECT_TRUE(toasts().empty());

    // The scene has changed since SetUp, so the guest half needs a newly opened login screen and
    // its own manager.
    AuthManager& again = *openLogin().auth;
    sandbox.hold("guest", "/api/user/guest_register");
    again.OnClickGuest();
    again.OnClickGuest();
    sandbox.waitUntilArrived("guest", clock);
    again.OnClickGuest();
    clock.step(3);
    EXPECT_EQ(sandbox.requests("/api/user/guest_register").size(), 1u);
    sandbox.release("guest");
    ASSERT_TRUE(until([&] { return engine::SceneManager::activeSceneBuildIndex() == 2; }));
    settle();
    EXPECT_EQ(sandbox.requests("/api/user/guest_register").size(), 1u);
}

// The counterpart of the test above: a refusal must release the lock too, or a player who mistyped
// could not try again on this screen.
TEST_F(AuthTest, AFinishedLoginLetsTheNextTapThrough) {
    sandbox.script("/api/User/login", {{"json", {{"message", "Account blocked"}, {"code", 401}}}});
    fillLogin(mobile, password, true);
    auth().OnClickLogIn();
    ASSERT_TRUE(until([&] { return !toasts().empty(); }));
    auth().OnClickLogIn();
    ASSERT_TRUE(requestsMade("/api/User/login", 2));
    settle();
}

// A reply of about 2 MB whose rows all have the wrong type. Each row is dropped, so login ends as
// if no user row had come, and the warnings are folded into one line with a count instead of a
// million lines.
TEST_F(AuthTest, AHostileLoginReplyOfAMillionBadRowsEndsWithOneWarningLineAndNothingStored) {
    // These first 26 characters already hold one row, and every ",1" adds another until the text
    // reaches 2097152 characters.
    std::string body = R"({"code":200,"user_data":[1)";
    while (body.size() < 2u * 1024u * 1024u) body += ",1";
    body += "]}";
    sandbox.script("/api/User/login", {{"body", body}});
    fillLogin(mobile, password, true);
    auth().OnClickLogIn();
    ASSERT_TRUE(until([&] { return log.contains("Login reply without a user row"); }));
    EXPECT_EQ(log.count("JSON: "), 1u);
    // The count is worked out from the length: 26 opening and 2 closing characters make 28, each
    // further row takes 2, and the first row adds 1. Here (2097154 - 28) / 2 + 1 = 1048564.
    EXPECT_TRUE(log.contains("JSON: newLogInOutputs.user_data[0]: expected an object, got a whole number; left at "
                             "its default (" + std::to_string((body.size() - 28) / 2 + 1) + " times in this reply)"))
        << ::testing::PrintToString(log.texts().back());
    EXPECT_TRUE(store().snapshot().empty());
    EXPECT_TRUE(toasts().empty());
}

// The panel stays open with the typed mobile in place, so the player only has to correct the
// password.
TEST_F(AuthTest, ARefusedLoginShowsTheMessageAndChangesNothing) {
    fillLogin(mobile, "wrong-" + password, true);
    auth().OnClickLogIn();
    ASSERT_TRUE(until([&] { return !toasts().empty(); }));
    EXPECT_EQ(lastToast(), "Invalid mobile number or password");
    EXPECT_TRUE(store().getString("id").empty());
    EXPECT_TRUE(auth().LogInDetail.LogInPnl->activeSelf());
    EXPECT_EQ(auth().LogInDetail.MobileInputfield->text(), mobile);
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "LoginRegister");
}

// The 401 is the code inside the reply body, not the HTTP status, which is why its message reaches
// the player.
TEST_F(AuthTest, AScriptedRefusalWithAnyCodeShowsItsMessage) {
    sandbox.script("/api/User/login", {{"json", {{"message", "Account blocked"}, {"code", 401}}}});
    fillLogin(mobile, password, true);
    auth().OnClickLogIn();
    ASSERT_TRUE(until([&] { return !toasts().empty(); }));
    EXPECT_EQ(lastToast(), "Account blocked");
    EXPECT_TRUE(store().snapshot().empty());
}

// Neither ending shows a toast: a reply with code 200 but an empty user list does not show its
// "ok", and an HTTP error is only logged.
TEST_F(AuthTest, ASuccessWithoutAUserRowOrAFailedRequestEndsWithALogLineOnly) {
    // Two answers, used in turn: the first tap gets the empty list and the second the 500. The
    // second tap is also proof that the first ending released the lock.
    sandbox.scriptAnswers("/api/User/login", json::array({
                                                 {{"json", {{"message", "ok"}, {"code", 200}, {"user_data", json::array()}}}},
                                                 {{"status", 500}},
                                             }));
    fillLogin(mobile, password, true);
    auth().OnClickLogIn();
    ASSERT_TRUE(until([&] { return log.contains("Login reply without a user row"); }));
    auth().OnClickLogIn();
    ASSERT_TRUE(until([&] { return log.contains("Server sent an error: 500"); }));
    settle();
    EXPECT_TRUE(toasts().empty());
    EXPECT_TRUE(store().snapshot().empty());
    EXPECT_TRUE(auth().LogInDetail.LogInPnl->activeSelf());
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "LoginRegister");
}

// A guest has no credentials, so the device id made up for the tap is the only field sent. The
// session is stored and saved as after a login.
TEST_F(AuthTest, GuestEntryRegistersAFreshDeviceIdStoresAndSavesTheSession) {
    auth().OnClickGuest();
    ASSERT_TRUE(until([&] { return engine::SceneManager::activeSceneBuildIndex() == 2; }));
    const json first = sandbox.lastRequest("/api/user/guest_register");
    const auto fields = Sandbox::fields(first);
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0].first, "unique_token");
    // Lowercase hex digits in groups of 8-4-4-4-12.
    const std::string& uuid = fields[0].second;
    ASSERT_EQ(uuid.size(), 36u);
    for (std::size_t i = 0; i < uuid.size(); ++i) {
        // Hyphens sit after 8, 12, 16 and 20 digits, which gives these indexes: 8, 8+1+4 = 13,
        // then 18 and 23. With 32 digits and 4 hyphens the length is 36.
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        const char c = uuid[i];
        EXPECT_TRUE(hyphen ? c == '-' : (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << uuid;
    }
    EXPECT_FALSE(store().getString("id").empty());
    EXPECT_FALSE(store().getString("token").empty());
    EXPECT_FALSE(store().hasUnsavedChanges());
    EXPECT_TRUE(log.contains("RES_Check  + Message: Guest registered\nRES_Check  + Code: 200"));
    EXPECT_TRUE(ImageUtil::Instance()->isGuest);

    // Each tap registers another guest.
    openLogin().auth->OnClickGuest();
    ASSERT_TRUE(requestsMade("/api/user/guest_register", 2));
    const json second = sandbox.lastRequest("/api/user/guest_register");
    // The id is made anew for each tap, not kept from the first, so the two registrations must
    // differ.
    EXPECT_NE(Sandbox::fields(second)[0].second, fields[0].second);
    settle();
}

// Success depends on the id and token, not on the code alone: the first reply has code 200 but an
// empty user_id, the second has an id but no token. Both leave the store empty and show the
// reply's message.
TEST_F(AuthTest, AGuestReplyWithoutIdOrTokenShowsItsMessageAndStays) {
    sandbox.scriptAnswers("/api/user/guest_register",
                          json::array({{{"json", {{"message", "Guest entry closed"}, {"user_id", ""}, {"token", "t"}, {"code", 200}}}},
                                       {{"json", {{"message", "No token today"}, {"user_id", "5"}, {"code", 400}}}}}));
    auth().OnClickGuest();
    ASSERT_TRUE(until([&] { return toasts().size() == 1; }));
    EXPECT_EQ(lastToast(), "Guest entry closed");
    auth().OnClickGuest();
    ASSERT_TRUE(until([&] { return toasts().size() == 2; }));
    EXPECT_EQ(lastToast(), "No token today");
    settle();
    EXPECT_TRUE(store().snapshot().empty());
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "LoginRegister");
}

// Everything goes, including "sound", which is no session key. Anything that should outlive a
// logout cannot be kept in this store.
TEST_F(AuthTest, LogoutClearsTheStoreAndShowsTheLoginPanelWithoutAChange) {
    store().setString("id", "7");
    store().setString("sound", "on");
    // Saved first so that the store starts without pending changes; being clean again at the end
    // then means the clearing itself was saved.
    store().save();
    // Hidden beforehand, since a panel that was already showing would not prove that logout shows
    // it.
    auth().LogInDetail.LogInPnl->setActive(false);
    auth().logout();
    clock.step(10);
    EXPECT_TRUE(store().snapshot().empty());
    EXPECT_FALSE(store().hasUnsavedChanges());
    EXPECT_TRUE(auth().LogInDetail.LogInPnl->activeSelf());
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "LoginRegister");
}

// The two pairs of link handlers differ in their paths: the first pair opens pages ending in .php,
// the second the same names without it. Three other buttons open nothing and show the demo toast.
TEST_F(AuthTest, LinksAndFixedToasts) {
    auth().OnClickPrivacyAndPolicy();
    auth().OpenTurmCondition();
    auth().OpenPrivacyAndPolicy();
    auth().OpenTermsAndCondition();
    EXPECT_THAT(engine::device::UrlOpener::instance().opened(),
                ElementsAre(sandbox.url("/privacy-policy.php"), sandbox.url("/terms-conditions.php"),
                            sandbox.url("/privacy-policy"), sandbox.url("/terms-conditions")));
    auth().OnClickTandC();
    auth().OnClickContactUs();
    auth().OnClickDeleteAcc();
    auth().CommingSoon();
    auth().showtoastmessage("hello");
    EXPECT_THAT(toasts(), ElementsAre("Cannot open this link in Demo Version", "Cannot open this link in Demo Version",
                                      "Cannot open this link in Demo Version", "Comming Soon", "hello"));
    for (const auto& t : engine::device::ToastView::instance().history()) EXPECT_EQ(t.seconds, 3.0);
    auth().OnClickClearDatainLogin();
    EXPECT_TRUE(auth().LogInDetail.MobileInputfield->text().empty());
}

// The call sets isAnimating and puts the panel at scale zero at once; growing back to full size
// takes half a second. Until then another call returns without touching its panel.
TEST_F(AuthTest, ASecondAnimationWithinHalfASecondIsIgnored) {
    engine::GameObject* panel = auth().SignUpDetail.SignUpPnl.get();
    engine::GameObject* other = auth().password_panel.get();
    auth().AnimatePanel(panel);
    EXPECT_TRUE(auth().isAnimating);
    EXPECT_FLOAT_EQ(panel->transform()->localScale().x, 0.0f);
    clock.advance(0.2f);
    auth().AnimatePanel(other);  // ignored, not queued
    // A started animation would have set this scale to zero, so a scale of one shows that the call
    // did nothing.
    EXPECT_FLOAT_EQ(other->transform()->localScale().x, 1.0f);
    // On a standard out-back curve over half a second, 0.2 seconds is 0.4 of the way and gives
    // about 1.03, already just above full size.
    EXPECT_GT(panel->transform()->localScale().x, 0.5f);  // out-back: well on its way
    // 0.2 + 0.35 = 0.55 seconds, just past the end, so the flag is cleared and no tween remains.
    clock.advance(0.35f);
    EXPECT_FALSE(auth().isAnimating);
    EXPECT_FLOAT_EQ(panel->transform()->localScale().x, 1.0f);
    EXPECT_EQ(engine::Tweens::activeCount(), 0u);
}

// The flag is set when an animation starts. If only the tween's completion could free it,
// destroying the panel midway would block every later animation on this screen.
TEST_F(AuthTest, APanelDestroyedMidAnimationDoesNotLockLaterAnimations) {
    // The tween of a destroyed panel dies without its completion.
    auto* doomed = engine::widgets::panel("Doomed", auth().gameObject(), true);
    auth().AnimatePanel(doomed);
    EXPECT_TRUE(auth().isAnimating);
    engine::destroy(doomed);
    // Longer than a whole animation, so the destroyed panel's half second is over before the next
    // one is asked for.
    clock.advance(0.6f);

    engine::GameObject* panel = auth().SignUpDetail.SignUpPnl.get();
    auth().AnimatePanel(panel);
    // Scale zero right after the call shows that the new animation was accepted and not ignored.
    EXPECT_FLOAT_EQ(panel->transform()->localScale().x, 0.0f);
    clock.advance(0.55f);
    EXPECT_FLOAT_EQ(panel->transform()->localScale().x, 1.0f);
    EXPECT_FALSE(auth().isAnimating);
}

// The first two checks read what opening the screen has already done; the colours are tested by
// enabling the component again with new labels.
TEST_F(AuthTest, SetUpKeepsTheScreenAwakeSkipsTheVolumeStreamAndColoursTheLabels) {
    EXPECT_EQ(engine::device::Screen::instance().sleepTimeout(), engine::device::sleep_timeout::kNeverSleep);
    EXPECT_TRUE(engine::device::AndroidBridge::instance().currentActivity().volumeControlStreams().empty());

    auto* label = auth().LogInDetail.MobileInputfield->textComponent();
    auto* hint = engine::widgets::label("Placeholder", auth().LogInDetail.MobileInputfield->gameObject());
    auth().InputLabel_Text = {label};
    auth().PlaceholderLabel_Text = {hint};
    auth().data.inputcolor = engine::Color(0.1f, 0.2f, 0.3f, 1.0f);
    auth().data.placeholdercolor = engine::Color(0.7f, 0.6f, 0.5f, 0.4f);
    // The colours are applied on enabling, so after the lists and colours change the component has
    // to go off and on again.
    auth().setEnabled(false);
    auth().setEnabled(true);
    // The two colours differ in every channel, so a label given the other list's colour fails.
    EXPECT_FLOAT_EQ(label->color().g, 0.2f);
    EXPECT_FLOAT_EQ(hint->color().g, 0.6f);
    EXPECT_FLOAT_EQ(hint->color().a, 0.4f);
}

}  // namespace
