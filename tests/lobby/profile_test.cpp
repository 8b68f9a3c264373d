// The home screen's profile load, its follow-up chains, the single-device rule, the two logouts
// and the wallet refresh, against the sandbox.
#include "tests/lobby/lobby_fixture.h"

#include "engine/core/routine.h"

namespace {

using namespace testsupport::lobby_names;

// Starts each test with a signed-in store whose name, wallet and e-mail are local values, so a
// check can tell what came from the store from what came from the server.
class ProfileTest : public testsupport::LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        // Signed in as the seeded user, as after a login.
        store().setString("id", userId());
        store().setString("token", userToken());
        store().setString("name", "Stored Name");
        store().setString("wallet", "12.00");
        store().setString("MyEmail", "kept@example.test");
        // Leaves no unsaved change behind, so the later hasUnsavedChanges() checks cover only the
        // writes of the code under test.
        store().save();
    }

    // The seq numbers the sandbox gave the requests to `path`.
    std::vector<int> seqs(const std::string& path) {
        std::vector<int> out;
        // The sandbox numbers requests across paths, so numbers from different paths can be
        // compared to learn which was sent first. The result is empty when nothing was sent, so
        // callers must wait for a request before they use back().
        for (const auto& r : sandbox.requests(path)) out.push_back(r["seq"].get<int>());
        return out;
    }
    // Opens the lobby and waits for the whole profile load and both follow-up chains.
    testsupport::HomeScreen& loadHome() {
        auto& home = openHome();
        // Two message lines stand for the two follow-up chains, each of which logs one when its
        // answer is in. This has to be EXPECT: the ASSERT macros return without a value and do not
        // compile in a function that returns a reference.
        EXPECT_TRUE(until([&] { return log.contains("RES+Code: 200") && log.count("RES+Message:") >= 2; }));
        settle();
        return home;
    }
    // Builds a complete success reply around one user row, with no bank or KYC rows unless given.
    // Tests pass rows or erase a part to get the variant they need.
    json profileReply(json userRow, json banks = json::array(), json kyc = json::array()) {
        return {{"message", "Success"},
                {"user_data", json::array({userRow})},
                {"user_kyc", kyc},
                {"user_bank_details", banks},
                {"setting", {{"share_text", "Play with me"}, {"referral_link", "https://r.test/x"}, {"dollar", "83.5"}}},
                {"notification_image", ""},
                {"code", 200}};
    }
};

TEST_F(ProfileTest, TheStoredProfileShowsAtOnceBeforeTheReplyArrives) {
    // The hold must be in place before the screen opens; otherwise the answer could arrive first
    // and the labels would no longer prove that they came from the store.
    sandbox.hold("profile", "/api/User/profile");
    auto& home = openHome();
    sandbox.waitUntilArrived("profile", clock);
    Profile& p = *home.profile;
    EXPECT_EQ(p.wallet->text(), "12.00");
    EXPECT_EQ(p.profilewallet->text(), "12.00");
    EXPECT_EQ(p.id->text(), "ID :" + userId());
    EXPECT_EQ(p.profileid->text(), "ID :" + userId());
    EXPECT_EQ(p.name->text(), "Stored Name");
    EXPECT_EQ(p.entername->text(), "Stored Name");
    // Lets the held answer be handled before the test ends.
    sandbox.release("profile");
    settle();
}

TEST_F(ProfileTest, TheProfileLoadStoresTheProfileAndBalancesOnceAndRedrawsTheLabels) {
    auto& home = loadHome();
    const json request = sandbox.requests("/api/User/profile").back();
    EXPECT_EQ(request["kind"], "multipart");
    EXPECT_THAT(Sandbox::fields(request), ElementsAre(Field{"fcm", ""}, Field{"app_version", "1"},
                                                      Field{"id", userId()}, Field{"token", userToken()}));
    // Expected balances are read from the sandbox's own row, not written as literals. The store
    // uses shorter keys than the reply: winning_wallet goes to "winning", bonus_wallet to "bonus"
    // and unutilized_wallet to "unutilized".
    const json u = sandbox.user(userId());
    EXPECT_EQ(store().getString("name"), "Asha");
    EXPECT_EQ(store().getString("mobile"), mobile);
    EXPECT_EQ(store().getString("email"), "asha@example.test");
    EXPECT_EQ(store().getString("wallet"), u["wallet"].get<std::string>());
    EXPECT_EQ(store().getString("winning"), u["winning_wallet"].get<std::string>());
    EXPECT_EQ(store().getString("bonus"), u["bonus_wallet"].get<std::string>());
    EXPECT_EQ(store().getString("unutilized"), u["unutilized_wallet"].get<std::string>());
    EXPECT_EQ(store().getString("referral_code"), u["referral_code"].get<std::string>());
    EXPECT_FALSE(store().getString("getdollar").empty());
    EXPECT_EQ(store().getString("MyEmail"), "kept@example.test");  // the profile load never writes it
    EXPECT_FALSE(store().hasKey("passbook_pic"));                     // no bank row
    EXPECT_FALSE(store().hasUnsavedChanges());

    Profile& p = *home.profile;
    EXPECT_EQ(p.wallet->text(), u["wallet"].get<std::string>());
    EXPECT_EQ(p.name->text(), "Asha");
    EXPECT_EQ(p.phonenumber->text(), mobile);
    EXPECT_EQ(p.EmailAddressInputField->text(), "asha@example.test");
    // user_data is optional in the parsed reply, so it is asserted before it is dereferenced.
    ASSERT_TRUE(p.LogInOutput.user_data);
    EXPECT_EQ(p.LogInOutput.user_data->front().id, userId());

    EXPECT_TRUE(log.contains("RES_Check + API-Call + profile"));
    EXPECT_TRUE(log.contains("RES_Check + Login Profile Data : UserDatum"));
    EXPECT_TRUE(log.contains("share_text: "));
    EXPECT_TRUE(log.contains("referral_code: " + u["referral_code"].get<std::string>()));
}

// After the profile's answer one chain fetches the simulated players and then the game switches,
// while the other fetches the settings. Holding the players' answer shows which requests depend on
// it.
TEST_F(ProfileTest, TheFollowUpChainsRunSideBySide) {
    // The simulated players answer late: the settings chain does not wait for them.
    sandbox.hold("bots", "/api/User/randomBoatUsers");
    // loadHome() cannot be used here: it waits for both chains, and one of them cannot finish
    // while the players are held.
    openHome();
    sandbox.waitUntilArrived("bots", clock);
    // While they are held, the settings request goes out after the profile's answer; the switches wait.
    ASSERT_TRUE(until([&] {
        // A settings request may also come from the image cache, so one that merely exists is not
        // enough; its number must be higher than the profile's. The profile list cannot be empty
        // here, because the players' request has already arrived.
        const auto settings = seqs("/api/user/setting");
        return !settings.empty() && settings.back() > seqs("/api/User/profile").back();
    }));
    EXPECT_TRUE(sandbox.requests("/api/user/game_on_off").empty());
    sandbox.release("bots");
    EXPECT_TRUE(until([&] { return log.contains("RES+Code: 200") && log.count("RES+Message:") >= 2; }));
    settle();
    ASSERT_TRUE(until([&] { return !sandbox.requests("/api/user/game_on_off").empty(); }));
    settle();
    const json bots = sandbox.lastRequest("/api/User/randomBoatUsers");
    // The players are asked for with empty user and token fields, unlike the switches and settings
    // requests below, which carry the signed-in user.
    EXPECT_THAT(Sandbox::fields(bots), ElementsAre(Field{"user_id", ""}, Field{"token", ""}));
    EXPECT_THAT(Sandbox::fields(sandbox.lastRequest("/api/user/game_on_off")),
                ElementsAre(Field{"id", userId()}, Field{"token", userToken()}));
    EXPECT_THAT(Sandbox::fields(sandbox.requests("/api/user/setting").back()),
                ElementsAre(Field{"user_id", userId()}, Field{"token", userToken()}));

    // Sequence numbers turn the two chains into plain comparisons: profile before players before
    // switches, and the settings between profile and switches.
    const int profileSeq = seqs("/api/User/profile").back();
    const int botsSeq = seqs("/api/User/randomBoatUsers").at(0);
    const int gamesSeq = seqs("/api/user/game_on_off").at(0);
    const auto settingSeqs = seqs("/api/user/setting");
    EXPECT_LT(profileSeq, botsSeq);
    EXPECT_LT(botsSeq, gamesSeq);               // the switches wait for the simulated players
    EXPECT_LT(settingSeqs.back(), gamesSeq);    // the settings request does not
    EXPECT_GT(settingSeqs.back(), profileSeq);

    // The simulated players' summary comes after the switches' fetch.
    const auto lines = log.texts();
    // lines.size() stands for "not found". With ten lines, the fetch at 6 and the summary at 8,
    // the checks read 6 < 8 and 8 < 10. Without the fetch line both stay 10, and 10 < 10 fails;
    // without the summary the second check fails.
    std::size_t fetch = lines.size(), summary = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == "RES_Check +FetchGameSettingsAsync") fetch = i;
        // The same text can be logged by an earlier answer, so only a match after the fetch line
        // counts.
        if (lines[i] == "RES+Message: Success\nRES+Code: 200" && i > fetch && fetch != lines.size()) summary = i;
    }
    EXPECT_LT(fetch, summary);
    EXPECT_LT(summary, lines.size());
}

TEST_F(ProfileTest, AnswerFourElevenSignsOutResetsTheSwitchesAndShowsTheMessage) {
    // The account signs in on another device: this device's token turns stale.
    sandbox.control("POST", "login", {{"id", userId()}});
    // Emptied so that the "on" found later can only have been written by the sign-out.
    store().setString("sound", "");
    store().save();
    openHome();
    ASSERT_TRUE(until([&] { return !toasts().empty(); }));
    EXPECT_THAT(toasts(), ElementsAre("You are logged in on another device"));  // the reply's message
    EXPECT_FALSE(store().hasKey("id"));
    EXPECT_FALSE(store().hasKey("token"));
    EXPECT_FALSE(store().hasKey("MyEmail"));
    EXPECT_EQ(store().getString("sound"), "on");
    EXPECT_EQ(store().getString("music"), "on");
    EXPECT_FALSE(store().hasUnsavedChanges());
    ASSERT_TRUE(until([&] { return inScene("LoginRegister"); }));
    settle();
    // A 411 ends the load: neither follow-up chain may start with a token that is no longer valid.
    EXPECT_TRUE(sandbox.requests("/api/User/randomBoatUsers").empty());
    EXPECT_TRUE(sandbox.requests("/api/user/setting").empty());
}

TEST_F(ProfileTest, TheHomeScreensFourElevenSignsOutEvenWhenTheImageCachesCameFirst) {
    // The image cache's refresh is answered 411 at once and changes the scene; the home screen's
    // own answer comes later, when the screen is already gone.
    sandbox.scriptAnswers("/api/User/profile",
                          json::array({{{"json", {{"message", "Cache: elsewhere"}, {"code", 411}}}},
                                       {{"json", {{"message", "You are logged in on another device"}, {"code", 411}}},
                                        {"hold", "home"}}}));
    store().setString("sound", "");
    store().save();
    SpriteManager::Instance->SetProfile();
    // The cache's request has to be in before the home screen opens, or the two would swap their
    // answers.
    ASSERT_TRUE(requestsMade("/api/User/profile", 1));
    openHome();
    ASSERT_TRUE(requestsMade("/api/User/profile", 2));
    sandbox.waitUntilArrived("home", clock);
    ASSERT_TRUE(until([&] { return inScene("LoginRegister"); }));
    // The image cache signs out and changes the scene without a toast, so whatever appears later
    // comes from the home screen's answer.
    EXPECT_TRUE(toasts().empty());
    // The home screen is gone by now, yet its answer must still be handled: it shows the message,
    // clears the keys and turns the switches on.
    sandbox.release("home");
    ASSERT_TRUE(until([&] { return !toasts().empty(); }));
    settle();
    EXPECT_THAT(toasts(), ElementsAre("You are logged in on another device"));
    EXPECT_TRUE(inScene("LoginRegister"));
    EXPECT_FALSE(store().hasKey("id"));
    EXPECT_FALSE(store().hasKey("token"));
    EXPECT_EQ(store().getString("sound"), "on");
    EXPECT_EQ(store().getString("music"), "on");
    EXPECT_FALSE(store().hasUnsavedChanges());
}

TEST_F(ProfileTest, AnotherCodeShowsItsMessageAndStoresNothing) {
    // The 500 here is the code inside a readable reply, not an HTTP status. It shows the message
    // but does not sign out: only the new data is withheld, and the stored name stays.
    sandbox.script("/api/User/profile", {{"json", {{"message", "Maintenance break"}, {"code", 500}}}});
    openHome();
    ASSERT_TRUE(until([&] { return !toasts().empty(); }));
    settle();
    EXPECT_EQ(lastToast(), "Maintenance break");
    EXPECT_EQ(store().getString("name"), "Stored Name");
    EXPECT_FALSE(store().hasKey("mobile"));
    EXPECT_TRUE(sandbox.requests("/api/User/randomBoatUsers").empty());
}

TEST_F(ProfileTest, ASuccessWithoutAUserRowOrSettingsOrAFailedRequestWritesNothing) {
    json noSetting = profileReply({{"id", userId()}, {"name", "X"}});
    noSetting.erase("setting");
    // The first reply has an empty user list and no settings, the second a user row but no
    // settings, and the third is an HTTP error. The first two log the same line, and the third is
    // reported as a server error.
    sandbox.scriptAnswers("/api/User/profile",
                          json::array({{{"json", {{"message", "ok"}, {"user_data", json::array()}, {"code", 200}}}},
                                       {{"json", noSetting}},
                                       {{"status", 500}}}));
    auto& home = openHome();
    ASSERT_TRUE(until([&] { return log.count("Profile reply without a user row or settings") == 1; }));
    // Each off and on starts another load and so takes the next scripted answer. The waits for a
    // count of 1 and then 2 keep the rounds apart.
    home.profile->setEnabled(false);
    home.profile->setEnabled(true);
    ASSERT_TRUE(until([&] { return log.count("Profile reply without a user row or settings") == 2; }));
    home.profile->setEnabled(false);
    home.profile->setEnabled(true);
    ASSERT_TRUE(until([&] { return log.contains("Server sent an error: 500"); }));
    settle();
    EXPECT_EQ(store().getString("name"), "Stored Name");
    EXPECT_FALSE(store().hasKey("mobile"));
    EXPECT_TRUE(toasts().empty());
    EXPECT_TRUE(sandbox.requests("/api/User/randomBoatUsers").empty());
    EXPECT_TRUE(sandbox.requests("/api/user/setting").size() <= 1u);  // at most the image cache's own
}

TEST_F(ProfileTest, BankAndKycPicturesComeFromTheFirstRowsAndAreLeftAloneWithoutRows) {
    store().setString("adhar_pic", "old-aadhar.png");
    store().save();
    json row = {{"id", userId()}, {"token", userToken()}, {"name", "Asha"}, {"wallet", "5.00"}};
    // The first load has no bank or KYC rows and the second has two bank rows, so one test covers
    // both "left alone" and "first row wins".
    sandbox.scriptAnswers(
        "/api/User/profile",
        json::array({{{"json", profileReply(row)}},
                     {{"json", profileReply(row,
                                            json::array({{{"passbook_img", "first.png"}}, {{"passbook_img", "second.png"}}}),
                                            json::array({{{"aadhar_img", "a.png"}, {"pan_img", "p.png"}}}))}}}));
    auto& home = loadHome();
    // Missing rows mean "no news", not "no picture": the old value stays, and a key that was never
    // set is not created.
    EXPECT_EQ(store().getString("adhar_pic"), "old-aadhar.png");
    EXPECT_FALSE(store().hasKey("passbook_pic"));
    EXPECT_EQ(store().getString("getdollar"), "83.5");
    EXPECT_EQ(store().getString("share_text"), "Play with me");

    home.profile->setEnabled(false);
    home.profile->setEnabled(true);
    ASSERT_TRUE(until([&] { return store().getString("passbook_pic") == "first.png"; }));
    // The store's log lines, in the order the keys are written.
    std::vector<std::string> storeLines;
    for (const auto& line : log.texts())
        for (const char* prefix : {"RES_Check + Login Profile Data", "share_text: ", "referral_code: ",
                                   "referral_link: ", "RES_Check + Passbook "})
            if (line.rfind(prefix, 0) == 0) storeLines.push_back(line);
    // The referral code is empty because the scripted user row has none; the line is logged all
    // the same.
    const std::vector<std::string> once = {"RES_Check + Login Profile Data : UserDatum", "share_text: Play with me",
                                           "referral_code: ", "referral_link: https://r.test/x"};
    std::vector<std::string> expected = once;
    expected.insert(expected.end(), once.begin(), once.end());
    // Four lines for each of the two loads plus one passbook line make nine. The passbook line
    // comes last, since only the second reply has a bank row.
    expected.push_back("RES_Check + Passbook first.png");
    EXPECT_EQ(storeLines, expected);
    EXPECT_EQ(store().getString("adhar_pic"), "a.png");
    EXPECT_EQ(store().getString("pan_pic"), "p.png");
    settle();
}

// Switching the component off does not cancel the request on its way, and the second load is not
// merged with it. Both answers are handled, so the follow-up requests go out twice.
TEST_F(ProfileTest, EnablingTwiceSendsTwoProfileRequestsAndHandlesBoth) {
    auto& home = openHome();
    home.profile->setEnabled(false);
    home.profile->setEnabled(true);
    ASSERT_TRUE(requestsMade("/api/User/profile", 2));
    ASSERT_TRUE(until([&] { return sandbox.requests("/api/User/randomBoatUsers").size() == 2; }));
    settle();
    EXPECT_EQ(seqs("/api/user/game_on_off").size(), 2u);
}

TEST_F(ProfileTest, TheLogoutButtonSignsOutAndTurnsTheSwitchesOn) {
    auto& home = loadHome();
    // A key that the profile load does not write, added to show that the logout clears more than
    // the profile's own keys.
    store().setString("zq_slot_coins", "5");
    home.profile->logout();
    EXPECT_FALSE(store().hasKey("id"));
    EXPECT_FALSE(store().hasKey("zq_slot_coins"));
    EXPECT_EQ(store().getString("sound"), "on");
    EXPECT_EQ(store().getString("music"), "on");
    // The toggle belongs to the home scene, so it is read right after the logout, before the
    // change to the login scene.
    EXPECT_TRUE(home.settings->soundToggle->isOn());
    EXPECT_FALSE(store().hasUnsavedChanges());
    ASSERT_TRUE(until([&] { return inScene("LoginRegister"); }));
}

TEST_F(ProfileTest, LogoutFromGameClearsTheStoreWithoutTheSwitches) {
    auto& home = loadHome();
    home.profile->LogoutFromGame();
    // The difference from logout(): no "sound" or "music" is written back, so the store is truly
    // empty.
    EXPECT_TRUE(store().snapshot().empty());
    EXPECT_FALSE(store().hasUnsavedChanges());
    ASSERT_TRUE(until([&] { return inScene("LoginRegister"); }));
    // Checked again after the scene change, to show that nothing on the way to the login scene
    // fills the store.
    EXPECT_TRUE(store().snapshot().empty());
}

// ---- wallet refresh ------------------------------------------------------------------------------

class WalletRefreshTest : public ProfileTest {
protected:
    Profile* home = nullptr;
    void SetUp() override {
        ProfileTest::SetUp();
        home = loadHome().profile;
        // The profile load has just sent requests and written log lines; clearing both lets the
        // wallet tests count from zero.
        sandbox.clearRequests();
        log.clear();
    }
    // Starts a refresh on the home screen and waits until it has finished.
    std::shared_ptr<EngineRequestState> refresh() {
        // Starting the routine runs it up to its first wait, so lastWalletRefresh already belongs
        // to this refresh on the next line.
        home->startRoutine(home->UpdateWallet());
        // The shared pointer keeps this refresh's state readable even if a later refresh puts its
        // own in the member.
        auto state = home->lastWalletRefresh;
        EXPECT_TRUE(until([&] { return state->step == EngineRequestState::Step::Finished; }));
        clock.step();
        return state;
    }
    // Takes the answer in the sandbox's script form, so the caller chooses between a "json" body,
    // a "status" and faults such as "drop".
    void scriptWallet(json answer) { sandbox.script("/api/User/wallet", std::move(answer)); }
};

TEST_F(WalletRefreshTest, ARefreshStoresWalletWinningAndBonusKeepsUnutilizedAndRedraws) {
    // Remembered because the reply carries a different unutilized value, 999.00, which must not
    // reach the store.
    const std::string unutilized = store().getString("unutilized");
    // The wallet reply has no name, so "Renamed" can appear on the label only if all labels are
    // drawn again from the store.
    store().setString("name", "Renamed");
    const json reply = {{"message", "Success"}, {"wallet", "77.00"}, {"winning_wallet", "7.00"},
                        {"unutilized_wallet", "999.00"}, {"bonus_wallet", "1.00"}, {"code", 200}};
    scriptWallet({{"json", reply}});
    auto state = refresh();
    EXPECT_EQ(state->outcome, EngineRequestState::Outcome::Success);
    EXPECT_EQ(store().getString("wallet"), "77.00");
    EXPECT_EQ(store().getString("winning"), "7.00");
    EXPECT_EQ(store().getString("bonus"), "1.00");
    EXPECT_EQ(store().getString("unutilized"), unutilized);
    EXPECT_FALSE(store().hasUnsavedChanges());
    EXPECT_EQ(home->wallet->text(), "77.00");
    EXPECT_EQ(home->name->text(), "Renamed");  // the whole label fill runs
    EXPECT_EQ(home->id->text(), "ID :" + userId());

    const json request = sandbox.lastRequest("/api/User/wallet");
    // The wallet request is URL-encoded, while the profile request is multipart; it also carries a
    // Token header besides the token field.
    EXPECT_EQ(request["kind"], "urlencoded");
    EXPECT_EQ(Sandbox::header(request, "Token"), sandbox.token());
    EXPECT_THAT(Sandbox::fields(request), ElementsAre(Field{"user_id", userId()}, Field{"token", userToken()}));
    EXPECT_TRUE(log.contains("RES_Check + API-Call + wallet " + sandbox.url("/api/User/wallet")));
    EXPECT_TRUE(log.contains("Res_Value + GetWallet: " + reply.dump()));  // the body as it came
}

TEST_F(WalletRefreshTest, ARefusalLogsBothErrorLinesAndStoresNothing) {
    const std::string before = store().getString("wallet");
    scriptWallet({{"json", {{"message", "Invalid user"}, {"code", 401}}}});
    auto state = refresh();
    EXPECT_EQ(state->outcome, EngineRequestState::Outcome::Refusal);
    EXPECT_TRUE(log.contains("errornew"));
    // count() looks for the text inside each line, so "errornew" is counted for "error" too: two
    // lines, two hits. The list below pins their exact text and order.
    EXPECT_EQ(log.count("error"), 2u);
    // Both lines carry the transport's error text, which is empty after an answer.
    std::vector<std::string> errors;
    for (const auto& line : log.lines())
        if (line.level == engine::LogLevel::Error) errors.push_back(line.text);
    EXPECT_THAT(errors, ElementsAre("errornew", "error"));
    EXPECT_EQ(store().getString("wallet"), before);
    EXPECT_TRUE(toasts().empty());
}

TEST_F(WalletRefreshTest, TransportFailuresEndSilentlyAndUnreadableBodiesAreLogged) {
    const std::string before = store().getString("wallet");
    // The transport tries a request again when a reused connection drops: drop every try.
    for (const json& answer : {json{{"status", 500}}, json{{"status", 404}}, json{{"drop", true}, {"times", -1}}}) {
        scriptWallet(answer);
        auto state = refresh();
        EXPECT_EQ(state->outcome, EngineRequestState::Outcome::TransportFailure) << answer.dump();
        // The drop is scripted without an end and would also hit the later requests, so the script
        // is removed after each round.
        sandbox.control("DELETE", "script");
    }
    // Checked before the malformed answer is scripted, so it speaks only of the three failures
    // above, for which no body may be logged.
    EXPECT_FALSE(log.contains("Res_Value + GetWallet"));
    EXPECT_FALSE(log.contains("errornew"));

    scriptWallet({{"malformed", true}});
    auto state = refresh();
    EXPECT_EQ(state->outcome, EngineRequestState::Outcome::Unreadable);
    EXPECT_TRUE(log.contains("could not be read as Wallet"));
    EXPECT_EQ(store().getString("wallet"), before);
    EXPECT_TRUE(toasts().empty());
}

TEST_F(WalletRefreshTest, TheRoutineStopsWithItsObjectButNotWithTheComponent) {
    sandbox.hold("first", "/api/User/wallet", {{"json", {{"wallet", "1.00"}, {"code", 200}}}});
    home->startRoutine(home->UpdateWallet());
    home->setEnabled(false);  // only the component: the routine goes on
    sandbox.waitUntilArrived("first", clock);
    sandbox.release("first");
    ASSERT_TRUE(until([&] { return store().getString("wallet") == "1.00"; }));

    home->setEnabled(true);  // enabling the component alone sends nothing
    settle();
    // Lets the wait further down count the second wallet request as number one.
    sandbox.clearRequests();
    sandbox.hold("second", "/api/User/wallet", {{"json", {{"wallet", "2.00"}, {"code", 200}}}});
    home->startRoutine(home->UpdateWallet());
    EXPECT_EQ(home->lastWalletRefresh->step, EngineRequestState::Step::Waiting);  // sent inside the start
    // The request is already out, so deactivating the object cannot take it back; it stops only
    // the routine that would store the answer.
    home->gameObject()->setActive(false);
    ASSERT_TRUE(requestsMade("/api/User/wallet", 1));
    sandbox.waitUntilArrived("second", clock);
    sandbox.release("second");
    // The check that follows expects something not to happen, so the answer must really have come
    // back first; otherwise it would pass too early.
    sandbox.waitUntilAnswered("second", clock);
    ASSERT_TRUE(landed());
    EXPECT_NE(store().getString("wallet"), "2.00");
}

TEST_F(WalletRefreshTest, AMadeRoutineDoesNothingUntilItIsStarted) {
    store().setString("id", "someone-else");  // read when the routine starts, not when it is made
    // Making the routine runs none of its body. The request carries userId() and not
    // "someone-else", which proves that the id is read at the start.
    engine::Routine made = home->UpdateWallet();
    store().setString("id", userId());
    // Several frames pass to show that a routine that was made but not started is not run by the
    // clock either.
    clock.step(5);
    EXPECT_FALSE(log.contains("API-Call + wallet"));
    EXPECT_TRUE(sandbox.requests("/api/User/wallet").empty());
    home->startRoutine(std::move(made));
    EXPECT_TRUE(log.contains("RES_Check + API-Call + wallet "));
    ASSERT_TRUE(requestsMade("/api/User/wallet", 1));
    EXPECT_EQ(Sandbox::fields(sandbox.lastRequest("/api/User/wallet"))[0], (Field{"user_id", userId()}));
    auto state = home->lastWalletRefresh;
    // Lets the started refresh finish, so the test does not end with a request on its way.
    ASSERT_TRUE(until([&] { return state->step == EngineRequestState::Step::Finished; }));
}

TEST_F(WalletRefreshTest, TheRefreshButtonPlaysItsAnimationAndRefreshes) {
    scriptWallet({{"json", {{"wallet", "3.00"}, {"winning_wallet", "0.00"}, {"bonus_wallet", "0.00"}, {"code", 200}}}});
    home->UpdateWalletButton();
    // Read right after the click: the animation starts with the press and does not wait for the
    // answer.
    EXPECT_EQ(home->RefreshWallet->currentState(), "Refreshwallet");
    ASSERT_TRUE(until([&] { return home->wallet->text() == "3.00"; }));
}

}  // namespace
