// The login and lobby scenes driven from the console front-end against the sandbox backend:
// every account flow a player can run, and the shipped login and wallet scripts.
#include <atomic>
#include <chrono>
#include <thread>

#include "engine/device/toast.h"
#include "tests/app/console_session.h"

namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::Not;
using testsupport::Session;

// Plays scripts through the console front-end and then checks the text it printed, the values left
// in the device's store and the requests the sandbox backend received. A script line is echoed
// with "> " in front, and onLine gets the printed lines, so a test can release a held reply at an
// exact point of the run. Scripted answers and onLine have to be in place before run is called,
// since it returns only when the script has ended. The store outlasts a run, so a second run in
// the same test starts with the first one's session.
class AccountScenes : public testsupport::ConsoleSessionTest {
protected:
    std::string newPassword = testsupport::randomHex(12);
    void SetUp() override {
        ConsoleSessionTest::SetUp();
        secrets.push_back(newPassword);
    }
};

TEST_F(AccountScenes, TheLoginScriptEndsOnTheHomeScreenWithTheBalanceShown) {
    Session s = run("", std::filesystem::path(QUILLNET_SOURCE_DIR) / "app/scripts/login.txt");
    ASSERT_EQ(s.code, 0) << s.err << s.out;
    EXPECT_THAT(s.out, HasSubstr("scene: HomePage (2)"));
    EXPECT_THAT(s.out, HasSubstr("label Canvas/Header/Wallet: \"1000.00\""));
    EXPECT_THAT(s.out, HasSubstr("label Canvas/Header/Name: \"Sandbox Player\""));
    EXPECT_THAT(s.out, HasSubstr("type Canvas/LoginPanel/Password <hidden>"));
    EXPECT_EQ(stored("wallet"), "1000.00");
    EXPECT_EQ(stored("unutilized"), "700.00");
    // What would play: the button click of the login, the lobby's music.
    EXPECT_THAT(s.out, HasSubstr("sound: play "));
    // The front-end stands in for the phone: the login screen routes the volume keys to music.
    EXPECT_EQ(engine::device::AndroidBridge::instance().currentActivity().volumeControlStreams(),
              std::vector<int>{engine::device::kStreamMusic});
}

TEST_F(AccountScenes, OnADesktopTheAndroidOnlyStepsAreSkipped) {
    // The bridge is shared by the whole process: volume streams left by an earlier run would make
    // the check at the end fail although this run set none.
    engine::device::AndroidBridge::instance().reset();
    Session s = run("wait-until-scene LoginRegister\nscene\n", std::nullopt, true);
    ASSERT_EQ(s.code, 0) << s.err << s.out;
    EXPECT_TRUE(engine::device::AndroidBridge::instance().currentActivity().volumeControlStreams().empty());
}

TEST_F(AccountScenes, OnTheVirtualClockAScriptWaitsForRepliesToLand) {
    // A refusal held until the script waits for it: plain waits on the virtual clock pass before it lands.
    sandbox.scriptAnswers("/api/User/login",
                          nlohmann::json::array({{{"json", {{"message", "Account blocked"}, {"code", 401}}}, {"hold", "first"}},
                                                 {{"json", {{"message", "Still blocked"}, {"code", 401}}}, {"hold", "second"}}}));
    onLine = [&](const std::string& line) {
        // The echo of the wait is the signal, so the reply stays held through all of "wait 5"
        // before it.
        if (line == "> wait-until-idle 10") sandbox.release("first");
        // The last script line also begins with this command but waits for the other text, so the
        // message is checked too and only the wait for "Still blocked" releases the gate.
        if (line.rfind("> wait-until-toast", 0) == 0 && line.find("Still blocked") != std::string::npos)
            sandbox.release("second");
    };
    Session s = run(R"(wait-until-scene LoginRegister
type Canvas/LoginPanel/Mobile 9999999999
type Canvas/LoginPanel/Password sandbox
toggle Canvas/LoginPanel/Terms on
tap Canvas/LoginPanel/LogIn
wait 5
wait-until-idle 10
scene
tap Canvas/LoginPanel/LogIn
wait-until-toast "Still blocked" 10
wait-until-toast "Account blocked" 0.5
)");
    // The run is meant to fail: its last line waits for a toast that was shown before the latest
    // one, times out after 0.5 s and gives exit code 1.
    EXPECT_EQ(s.code, 1);
    const auto idle = s.out.find("> wait-until-idle");
    const auto first = s.out.find("toast: \"Account blocked\"");
    ASSERT_NE(first, std::string::npos) << s.out;
    // Positions in the output stand for the order of events. "wait 5" is printed before the idle
    // wait, and the toast falls between that wait and "scene", so it was the idle wait that let
    // the reply in.
    EXPECT_LT(s.out.find("> wait 5"), idle);
    EXPECT_LT(idle, first);  // the reply landed during the wait for it
    EXPECT_LT(first, s.out.find("> scene"));
    EXPECT_THAT(s.out, HasSubstr("toast: \"Still blocked\""));
    EXPECT_EQ(sandbox.gate("first")["requests"].size(), 1u);
    EXPECT_EQ(sandbox.gate("second")["requests"].size(), 1u);
    // A toast already waited for is not waited for again.
    EXPECT_THAT(s.err, HasSubstr("line 11: wait-until-toast \"Account blocked\" 0.5: timed out after 0.5 s; "
                                 "no toast since \"Still blocked\""));
}

TEST_F(AccountScenes, TheLoadToTheLobbyShowsTheLoadingPopupFillingItsBar) {
    Session s = run(R"(wait-until-scene LoginRegister 30
type Canvas/LoginPanel/Mobile 9999999999
type Canvas/LoginPanel/Password sandbox
toggle Canvas/LoginPanel/Terms on
tap Canvas/LoginPanel/LogIn
wait-until-shown Windows/LoadingPopup(Clone)/Panel/Bar 30
wait 0.3
show
wait-until-scene HomePage 30
scene
)");
    ASSERT_EQ(s.code, 0) << s.err << s.out;
    // Opened in the login screen's window layer, part-way after its 0.2 s opening and a few steps.
    EXPECT_THAT(s.out, HasSubstr("label Windows/LoadingPopup(Clone)/Panel/Title: \"Loading\""));
    // The 0.3 s wait outlasts the 0.2 s opening, and the pattern needs a fraction, so an empty bar
    // printed as 0 or a full one printed as 1 does not match.
    EXPECT_THAT(s.out, ContainsRegex("bar Windows/LoadingPopup\\(Clone\\)/Panel/Bar: 0\\.[0-9]+"));
    EXPECT_THAT(s.out, HasSubstr("scene: HomePage (2)"));
}

TEST_F(AccountScenes, RegisterWithAWrongLengthOtpThenTheRightOneRefreshTheWalletAndLogOut) {
    // The refresh gets a balance of its own, so that 55.00 in the header shows that this reply
    // reached the screen.
    sandbox.script("/api/User/wallet", {{"json", {{"message", "Success"}, {"wallet", "55.00"}, {"winning_wallet", "5.00"},
                                                  {"unutilized_wallet", "50.00"}, {"bonus_wallet", "0.00"}, {"code", 200}}}});
    Session s = run(R"(wait-until-scene LoginRegister
tap Canvas/LoginPanel/ToSignUp
type Canvas/SignUpPanel/Name Ravi
type Canvas/SignUpPanel/Mobile 9222222222
type Canvas/SignUpPanel/Password )" + newPassword + R"(
tap Canvas/SignUpPanel/SignUp
toggle Canvas/SignUpPanel/Terms on
tap Canvas/SignUpPanel/SignUp
wait-until-shown Canvas/OtpPanel
type Canvas/OtpPanel/Otp 123
tap Canvas/OtpPanel/Verify
type Canvas/OtpPanel/Otp 1234
tap Canvas/OtpPanel/Verify
wait-until-scene HomePage
wait-until-text Canvas/Header/Name Ravi
tap Canvas/Header/RefreshWallet
wait-until-text Canvas/Header/Wallet 55.00
tap Canvas/Header/Settings
tap Canvas/SettingsPanel/Logout
wait-until-scene LoginRegister
store
)");
    ASSERT_EQ(s.code, 0) << s.err << s.out;
    EXPECT_THAT(s.out, HasSubstr("toast: \"Please agree with our terms & conditions to continue\""));
    EXPECT_THAT(s.out, HasSubstr("toast: \"Invalid OTP\""));
    EXPECT_THAT(s.out, HasSubstr("toast: \"Registered Successfully\""));
    // SignUp and Verify were each tapped twice, yet one request arrived: the refused attempts were
    // stopped in the app.
    EXPECT_EQ(sandbox.requests("/api/User/register").size(), 1u);
    EXPECT_EQ(sandbox.requests("/api/User/wallet").size(), 1u);
    EXPECT_EQ(sandbox.lastRequest("/api/User/wallet")["kind"], "urlencoded");
    EXPECT_TRUE(stored("id").empty());
    EXPECT_EQ(stored("sound"), "on");
    EXPECT_EQ(stored("music"), "on");
}

TEST_F(AccountScenes, ResetAForgottenPasswordAndLogInWithTheNewOne) {
    // The first number has nine digits and is refused; the second has ten, and the reset panel
    // shows it, which proves that it was carried over.
    Session s = run(R"(wait-until-scene LoginRegister
tap Canvas/LoginPanel/ToForgot
type Canvas/ForgotPanel/Mobile 999999999
tap Canvas/ForgotPanel/Send
type Canvas/ForgotPanel/Mobile 9999999999
tap Canvas/ForgotPanel/Send
wait-until-text Canvas/ResetPanel/Number 9999999999
type Canvas/ResetPanel/Otp 1234
type Canvas/ResetPanel/NewPassword )" + newPassword + R"(
tap Canvas/ResetPanel/Reset
wait-until-shown Canvas/LoginPanel
type Canvas/LoginPanel/Mobile 9999999999
type Canvas/LoginPanel/Password )" + newPassword + R"(
toggle Canvas/LoginPanel/Terms on
tap Canvas/LoginPanel/LogIn
wait-until-scene HomePage
wait-until-text Canvas/Header/Wallet 1000.00
)");
    ASSERT_EQ(s.code, 0) << s.err << s.out;
    EXPECT_THAT(s.out, HasSubstr("toast: \"Please Enter Valid Mobile Number\""));
    EXPECT_THAT(s.out, HasSubstr("toast: \"Password updated successfully\""));
    EXPECT_EQ(sandbox.requests("/api/User/forgot_password").size(), 1u);
}

TEST_F(AccountScenes, AGuestEntersTheLobbyAndTheNextStartOpensItAgain) {
    Session s = run(R"(wait-until-scene LoginRegister
tap Canvas/LoginPanel/Guest
wait-until-scene HomePage
wait-until-text Canvas/Header/Name Guest1002
)");
    ASSERT_EQ(s.code, 0) << s.err << s.out;
    EXPECT_FALSE(stored("id").empty());

    // The start-up screen opens the lobby for a stored session.
    Session again = run("wait-until-scene HomePage\nscene\n");
    ASSERT_EQ(again.code, 0) << again.err << again.out;
    // An opened scene prints such a line, so its absence shows that login was not even passed
    // through on the way to the lobby.
    EXPECT_THAT(again.out, Not(HasSubstr("== scene LoginRegister")));
}

TEST_F(AccountScenes, AStartWithASessionSignedInElsewhereGoesBackToLogin) {
    Session s = run(R"(wait-until-scene LoginRegister
type Canvas/LoginPanel/Mobile 9999999999
type Canvas/LoginPanel/Password sandbox
toggle Canvas/LoginPanel/Terms on
tap Canvas/LoginPanel/LogIn
wait-until-scene HomePage
wait-until-text Canvas/Header/Wallet 1000.00
)");
    ASSERT_EQ(s.code, 0) << s.err << s.out;
    const std::string id = stored("id");
    sandbox.control("POST", "login", {{"id", id}});  // another device signs in
    // The image cache's refresh at start is answered 411 once the home screen has opened and sent
    // its own load; that one is answered 411 later, when the cache has already left the lobby.
    // The device still signs out, with the reply's message.
    const nlohmann::json elsewhere = {{"message", "You are logged in on another device"}, {"code", 411}};
    // The answers are handed out in the order the requests arrive: the first profile request waits
    // at the gate "cache", the second at "home".
    sandbox.scriptAnswers("/api/User/profile", nlohmann::json::array({{{"json", elsewhere}, {"hold", "cache"}},
                                                                      {{"json", elsewhere}, {"hold", "home"}}}));
    // The console runs on this thread; a helper releases the answers as the run gets there.
    std::atomic<bool> home{false}, leftLobby{false};
    // Written by the console's thread and read by the helper, hence the atomics. A login line
    // counts only after a lobby line, because it has to mean that the lobby was left.
    onLine = [&](const std::string& line) {
        if (line.rfind("== scene HomePage", 0) == 0) home = true;
        if (home && line.rfind("== scene LoginRegister", 0) == 0) leftLobby = true;
    };
    std::thread releaser([&] {
        using namespace std::chrono_literals;
        const auto bound = std::chrono::steady_clock::now() + 30s;  // only a stuck test reaches it
        // An exception that leaves a thread's function ends the whole process, so it is caught
        // here.
        try {
            // The second request must have arrived before the first answer goes out. The sign-out
            // then happens with the home screen's load still open, and the answer to that load
            // comes only after the lobby is left.
            while (sandbox.gate("home")["requests"].empty() && std::chrono::steady_clock::now() < bound)
                std::this_thread::sleep_for(5ms);
            sandbox.release("cache");
            while (!leftLobby && std::chrono::steady_clock::now() < bound) std::this_thread::sleep_for(5ms);
            sandbox.release("home");
        } catch (const std::exception&) {
            // The run's own checks fail then.
        }
    });
    Session next = run("wait-until-toast \"You are logged in on another device\"\nwait-until-scene LoginRegister\n"
                       "wait-until-idle\nscene\n");
    // Joined before the first ASSERT, which returns from the test on failure: destroying a thread
    // that is still joinable terminates the process.
    releaser.join();
    // The lambda refers to locals of this test, while onLine belongs to the fixture and would be
    // called by the run below.
    onLine = nullptr;
    EXPECT_EQ(sandbox.gate("cache")["requests"].size(), 1u);
    EXPECT_EQ(sandbox.gate("home")["requests"].size(), 1u);
    ASSERT_EQ(next.code, 0) << next.err << next.out;
    EXPECT_THAT(next.out, HasSubstr("== scene HomePage"));
    EXPECT_THAT(next.out, HasSubstr("toast: \"You are logged in on another device\""));
    EXPECT_TRUE(stored("id").empty());
    EXPECT_TRUE(stored("token").empty());
    EXPECT_EQ(stored("sound"), "on");
    // The next start stays at login.
    Session fresh = run("wait-until-scene LoginRegister\nwait-until-idle\nscene\n");
    ASSERT_EQ(fresh.code, 0) << fresh.err << fresh.out;
    EXPECT_THAT(fresh.out, Not(HasSubstr("== scene HomePage")));
}

TEST_F(AccountScenes, TheWalletScriptDepositsByEachRouteWithdrawsAndEndsOnTheLedgersBalance) {
    Session s = run("", std::filesystem::path(QUILLNET_SOURCE_DIR) / "app/scripts/wallet.txt");
    ASSERT_EQ(s.code, 0) << s.err << s.out;
    const nlohmann::json state = sandbox.control("GET", "state");
    // Indexing a const JSON array past its end is undefined behaviour, so an empty list has to
    // stop the test first.
    ASSERT_FALSE(state["users"].empty());
    EXPECT_EQ(state["users"][0]["mobile"], "9999999999");
    // The same balance is checked in the ledger, on the header and in the store, so a screen that
    // adds up its own total and drifts from the ledger is caught.
    EXPECT_EQ(state["users"][0]["wallet"], "3730.00");
    EXPECT_THAT(s.out, HasSubstr("label Canvas/Header/Wallet: \"3730.00\""));
    EXPECT_EQ(stored("wallet"), "3730.00");
    // One request per route, each with its own fields.
    EXPECT_EQ(sandbox.requests("/api/Plan/Place_Order_Upi_Gateway").size(), 1u);
    EXPECT_EQ(sandbox.requests("/api/Plan/addcash").size(), 2u);
    EXPECT_EQ(sandbox.requests("/api/Plan/Place_Order_NowPayment").size(), 1u);
    EXPECT_EQ(sandbox.requests("/api/Redeem/Withdraw").size(), 1u);
    EXPECT_THAT(s.out, HasSubstr("url: upi://pay?"));
    EXPECT_THAT(s.out, HasSubstr("toast: \"Withdrawal request submitted successfully\""));
}

}  // namespace
