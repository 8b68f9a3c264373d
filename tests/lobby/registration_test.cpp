// Registration with an OTP and the forgotten-password reset on the account screen, against the sandbox.
#include "tests/lobby/lobby_fixture.h"

#include <functional>

namespace {

using namespace testsupport::lobby_names;

// Each test starts on the sign-up panel, because SetUp swaps it in for the login panel; tests of
// the reset open its panels themselves. Whatever a test does, its log must not contain newPassword
// at the end.
class RegistrationTest : public testsupport::LobbyTest {
protected:
    testsupport::LoginScreen* screen = nullptr;
    // Not registered yet, so an OTP can be sent to it. The seeded account's number is mobile,
    // which the sign-up refuses.
    std::string newMobile = "9111111111";
    // Random, so a hit when TearDown searches the log is the password itself and not some fixed
    // text that happens to match.
    std::string newPassword = testsupport::randomHex(16);

    void SetUp() override {
        LobbyTest::SetUp();
        screen = &openLogin();
        auth().LogInDetail.LogInPnl->setActive(false);
        auth().SignUpDetail.SignUpPnl->setActive(true);
    }
    void TearDown() override {
        testsupport::expectNoSecret(log, newPassword);
        LobbyTest::TearDown();
    }
    AuthManager& auth() { return *screen->auth; }

    // Overwrites every sign-up input and the terms toggle, so nothing is left over from an earlier
    // attempt in the same test. It does not submit.
    void fillSignUp(const std::string& n, const std::string& m, const std::string& p, const std::string& referral,
                    bool terms) {
        auth().SignUpDetail.NameInputfield->setText(n);
        auth().SignUpDetail.MobileInputfield->setText(m);
        auth().SignUpDetail.PasswordInputfield->setText(p);
        auth().SignUpDetail.ReferralCodeInputfield->setText(referral);
        auth().registertoggle->setIsOn(terms);
    }
    // Sign-up with a fresh number until the OTP panel shows.
    void reachOtpStep() {
        fillSignUp("B", newMobile, newPassword, "", true);
        auth().OnClickSignUp();
        ASSERT_TRUE(until([&] { return auth().SignUpDetail.OtpPanel->activeSelf(); }));
    }
    void typeOtp(const std::string& otp) { screen->otp->OtpDetail.OTPCodeInputfield->setText(otp); }
    // The forgotten-password request for the seeded number, answered with this OTP id.
    void askResetOtp(const std::string& otpId) {
        // The reply has to be in place before forgotpassword sends its request. The id goes in as
        // text, which lets a test choose leading zeros or letters.
        sandbox.script("/api/User/forgot_password",
                       {{"json", {{"message", "OTP sent successfully"}, {"otp_id", otpId}, {"code", 200}}}});
        auth().password_panel->setActive(true);
        screen->forgotMobile->setText(mobile);
        auth().forgotpassword(screen->forgotMobile);
    }
};

TEST_F(RegistrationTest, SignUpChecksShowTheirToastsAndSendNothing) {
    // Each attempt repairs what the one before was refused for, so the next check gets its turn:
    // first the name, then the nine-digit number, then the terms. With everything empty, the name
    // is the one reported.
    fillSignUp("", "", "", "", true);
    auth().OnClickSignUp();
    EXPECT_EQ(lastToast(), "Please Enter Your Name");
    fillSignUp("B", "123456789", "pw", "", true);
    auth().OnClickSignUp();
    EXPECT_EQ(lastToast(), "Please Enter Valid Mobile Number");
    fillSignUp("B", newMobile, "pw", "", false);
    auth().OnClickSignUp();
    EXPECT_EQ(lastToast(), "Please agree with our terms & conditions to continue");
    // Gives a request that was started by mistake time to reach the sandbox before the list is
    // found empty.
    clock.step(5);
    EXPECT_TRUE(sandbox.requests("/api/User/send_otp").empty());
    EXPECT_EQ(toasts().size(), 3u);
}

TEST_F(RegistrationTest, ARegisteredNumberGetsTheFixedToastWhateverTheMessage) {
    fillSignUp("B", mobile, newPassword, "", true);
    auth().OnClickSignUp();
    // This refusal comes with the reply and has to be waited for, while the toasts of the local
    // checks are there right after the click.
    ASSERT_TRUE(until([&] { return !toasts().empty(); }));
    EXPECT_EQ(lastToast(), "Mobile Number Already Exist");
    EXPECT_TRUE(auth().SignUpDetail.SignUpPnl->activeSelf());
    EXPECT_FALSE(auth().SignUpDetail.OtpPanel->activeSelf());
    EXPECT_EQ(auth().Otp_id, "0");
}

TEST_F(RegistrationTest, AWrongLengthOtpIsRefusedAndTheRightOneRegistersAndOpensTheLobby) {
    reachOtpStep();
    const json otpRequest = sandbox.lastRequest("/api/User/send_otp");
    EXPECT_THAT(Sandbox::fields(otpRequest), ElementsAre(Field{"mobile", newMobile}, Field{"type", "register"}));
    EXPECT_FALSE(auth().SignUpDetail.SignUpPnl->activeSelf());
    // The id is held twice, as a number in OtpOutput and as text in Otp_id. The two must agree,
    // since the register request below is compared with the text.
    EXPECT_EQ(std::to_string(screen->otp->OtpOutput.otp_id), auth().Otp_id);

    // One digit too few and one too many. Both are refused on the screen itself, so neither may
    // reach the backend, which is checked after the loop.
    for (const char* wrong : {"123", "12345"}) {
        typeOtp(wrong);
        auth().OnClickOtp();
        EXPECT_EQ(lastToast(), "Invalid OTP");
    }
    clock.step(3);
    EXPECT_TRUE(sandbox.requests("/api/User/register").empty());

    // Inputs changed after the sign-up click are not read again.
    auth().SignUpDetail.NameInputfield->setText("Changed");
    typeOtp("1234");
    auth().OnClickOtp();
    // The stored id is the sign that the register reply has been handled; the checks below look at
    // what that handling left behind.
    ASSERT_TRUE(until([&] { return !store().getString("id").empty(); }));
    const json reg = sandbox.lastRequest("/api/User/register");
    // ElementsAre fixes the order of the fields as well as their values. The name is still "B",
    // taken at the sign-up click, although the input says "Changed" by now.
    EXPECT_THAT(Sandbox::fields(reg),
                ElementsAre(Field{"name", "B"}, Field{"mobile", newMobile}, Field{"password", newPassword},
                            Field{"type", "register"}, Field{"otp_id", auth().Otp_id}, Field{"otp", "1234"},
                            Field{"gender", "m"}, Field{"app", "Quillnet"}, Field{"referral_code", ""}));
    std::vector<std::string> keys;
    for (const auto& [key, value] : store().snapshot()) keys.push_back(key);
    // Exactly these two keys may be on the device: neither the password nor the mobile number is
    // kept there.
    EXPECT_THAT(keys, ElementsAre("id", "token"));
    EXPECT_FALSE(store().hasUnsavedChanges());
    EXPECT_EQ(lastToast(), "Registered Successfully");
    EXPECT_FALSE(auth().SignUpDetail.OtpPanel->activeSelf());
    EXPECT_FALSE(auth().SignUpDetail.SignUpPnl->activeSelf());
    EXPECT_TRUE(auth().SignUpDetail.MobileInputfield->text().empty());
    EXPECT_TRUE(auth().SignUpDetail.PasswordInputfield->text().empty());
    // The scene changes some time after the id is stored, so it needs a wait of its own.
    ASSERT_TRUE(until([&] { return engine::SceneManager::activeSceneBuildIndex() == 2; }));
    settle();
}

TEST_F(RegistrationTest, ARefusedOtpKeepsThePanelAndTheSameIdWorksOnTheNextTry) {
    reachOtpStep();
    typeOtp("abcd");  // four letters pass the screen's check and are sent
    auth().OnClickOtp();
    ASSERT_TRUE(until([&] { return !toasts().empty(); }));
    // Fields are picked by position in the order name, mobile, password, type, otp_id, otp, so [5]
    // is the OTP and [4], used further down, is its id.
    EXPECT_EQ(Sandbox::fields(sandbox.lastRequest("/api/User/register"))[5], (Field{"otp", "abcd"}));
    EXPECT_EQ(lastToast(), "Invalid OTP");  // the backend's message
    EXPECT_TRUE(auth().SignUpDetail.OtpPanel->activeSelf());
    // A refused registration must not leave half a login on the device.
    EXPECT_TRUE(store().snapshot().empty());

    // No new OTP is requested in between; the panel that stayed open is simply submitted again.
    typeOtp("1234");
    auth().OnClickOtp();
    ASSERT_TRUE(until([&] { return !store().getString("id").empty(); }));
    const json requests = sandbox.requests("/api/User/register");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(Sandbox::fields(requests[0])[4], Sandbox::fields(requests[1])[4]);  // the same otp_id
    settle();
}

TEST_F(RegistrationTest, AForgottenPasswordIsResetWithTheOtpAndTheNewOneLogsIn) {
    // SetUp leaves the sign-up panel open, so the test first switches to the panel where the
    // forgotten-password number is typed.
    auth().SignUpDetail.SignUpPnl->setActive(false);
    auth().password_panel->setActive(true);
    screen->forgotMobile->setText("123456789");
    auth().forgotpassword(screen->forgotMobile);
    EXPECT_EQ(lastToast(), "Please Enter Valid Mobile Number");
    clock.step(3);
    EXPECT_TRUE(sandbox.requests("/api/User/forgot_password").empty());

    screen->forgotMobile->setText(mobile);
    auth().forgotpassword(screen->forgotMobile);
    ASSERT_TRUE(until([&] { return auth().otp_panel->activeSelf(); }));
    EXPECT_THAT(Sandbox::fields(sandbox.lastRequest("/api/User/forgot_password")), ElementsAre(Field{"mobile", mobile}));
    EXPECT_FALSE(auth().password_panel->activeSelf());
    EXPECT_EQ(auth().number_otp->text(), mobile);
    EXPECT_EQ(lastToast(), "OTP sent successfully");
    EXPECT_TRUE(log.contains("RES_Check  + Message: OTP sent successfully\nRES_Check  + Code: 200"));
    // The sandbox picks this id, so it is read back here and compared with the reset request later
    // instead of being written as a fixed number.
    const int otpId = auth().otp_id;
    EXPECT_GT(otpId, 0);

    screen->resetOtp->setText("1234");
    auth().password_text->setText(newPassword);
    auth().clickreset();
    ASSERT_TRUE(until([&] { return auth().loginpanel->activeSelf(); }));
    EXPECT_THAT(Sandbox::fields(sandbox.lastRequest("/api/User/update_password")),
                ElementsAre(Field{"otp", "1234"}, Field{"otp_id", std::to_string(otpId)}, Field{"mobile", mobile},
                            Field{"new_password", newPassword}));
    EXPECT_FALSE(auth().otp_panel->activeSelf());
    EXPECT_EQ(lastToast(), "Password updated successfully");

    // Logging in with the new password shows that the account really changed, which the toast
    // alone would not prove.
    auth().LogInDetail.MobileInputfield->setText(mobile);
    auth().LogInDetail.PasswordInputfield->setText(newPassword);
    auth().logintoggle->setIsOn(true);
    auth().OnClickLogIn();
    ASSERT_TRUE(until([&] { return !store().getString("id").empty(); }));
    settle();
}

TEST_F(RegistrationTest, ASecondSubmitWhileItsRequestIsOpenIsIgnored) {
    struct Case {
        const char* path;
        std::function<void()> submit;
    };
    // No case needs the one before it to have succeeded: register goes out although send_otp was
    // refused, and update_password although no reset OTP was granted.
    const Case cases[] = {
        {"/api/User/send_otp",
         [&] {
             fillSignUp("B", newMobile, newPassword, "", true);
             auth().OnClickSignUp();
         }},
        {"/api/User/register",
         [&] {
             typeOtp("1234");
             auth().OnClickOtp();
         }},
        {"/api/User/forgot_password",
         [&] {
             screen->forgotMobile->setText(mobile);
             auth().forgotpassword(screen->forgotMobile);
         }},
        {"/api/User/update_password",
         [&] {
             screen->resetOtp->setText("0000");
             auth().clickreset();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A refusal stores no login and opens no lobby, so the same submit can be repeated and the
        // next case still finds the screen.
        const json refusal = {{"message", "Not now"}, {"code", 400}};
        // The hold, named after its path, keeps the first request open until the release. The
        // scripted refusal answers the submit that follows it.
        sandbox.hold(c.path, c.path, {{"json", refusal}});
        sandbox.script(c.path, {{"json", refusal}});
        // Two submits come back to back and a third once the request has arrived, so the guard has
        // to work from the click itself until the reply.
        c.submit();
        c.submit();
        ASSERT_TRUE(requestsMade(c.path, 1));
        sandbox.waitUntilArrived(c.path, clock);
        c.submit();
        clock.step(3);
        EXPECT_EQ(sandbox.requests(c.path).size(), 1u);
        sandbox.release(c.path);
        settle();
        // Counted again after the release: an ignored submit is dropped, not saved up and sent
        // once the answer is in.
        EXPECT_EQ(sandbox.requests(c.path).size(), 1u);
        // Once answered, the next submit goes out.
        c.submit();
        ASSERT_TRUE(requestsMade(c.path, 2));
        settle();
    }
}

TEST_F(RegistrationTest, TheResetSendsTheForgotPasswordIdInPlainDecimal) {
    // The text "0042" is read as decimal 42 and goes back as "42". The leading zeros neither
    // survive nor make it octal, which would give 34.
    askResetOtp("0042");
    ASSERT_TRUE(until([&] { return auth().otp_panel->activeSelf(); }));
    EXPECT_EQ(auth().otp_id, 42);
    screen->resetOtp->setText("1234");
    auth().password_text->setText(newPassword);
    auth().clickreset();
    ASSERT_TRUE(requestsMade("/api/User/update_password", 1));
    EXPECT_EQ(Sandbox::fields(sandbox.lastRequest("/api/User/update_password"))[1], (Field{"otp_id", "42"}));
    settle();
}

TEST_F(RegistrationTest, ARefusedResetShowsTheMessageAndKeepsTheResetPanel) {
    // The panel is opened by hand, without a forgot_password request, so there is no id yet and
    // the reset request carries "0".
    auth().otp_panel->setActive(true);
    auth().number_otp->setText(mobile);
    screen->resetOtp->setText("0000");
    auth().clickreset();
    ASSERT_TRUE(until([&] { return !toasts().empty(); }));
    EXPECT_EQ(lastToast(), "Invalid OTP");
    EXPECT_TRUE(auth().otp_panel->activeSelf());
    EXPECT_EQ(Sandbox::fields(sandbox.lastRequest("/api/User/update_password"))[1], (Field{"otp_id", "0"}));
}

TEST_F(RegistrationTest, AnOtpIdThatIsNotADecimalNumberEndsTheResetWithALogLineAndAToast) {
    // The text starts with digits on purpose: it must be refused as a whole and not be read as 12.
    askResetOtp("12ab");
    ASSERT_TRUE(until([&] { return !toasts().empty(); }));
    EXPECT_TRUE(log.contains("OTP id that is not a whole number"));
    // The scripted reply has code 200 and a success message, yet the unusable id means that
    // message must not be shown.
    EXPECT_NE(lastToast(), "OTP sent successfully");
    // Everything stays as it was before the request, so the player can ask for another OTP from
    // the same panel.
    EXPECT_TRUE(auth().password_panel->activeSelf());
    EXPECT_FALSE(auth().otp_panel->activeSelf());
    EXPECT_EQ(auth().otp_id, 0);
    EXPECT_TRUE(auth().number_otp->text().empty());
}

TEST_F(RegistrationTest, AFailedRequestEndsTheFlowWithoutAToastOrAChange) {
    sandbox.script("/api/User/send_otp", {{"drop", true}, {"times", -1}});  // every retry of the transport too
    fillSignUp("B", newMobile, newPassword, "", true);
    auth().OnClickSignUp();
    ASSERT_TRUE(until([&] { return log.contains("Request finished with error!"); }));
    // Leaves time for a late toast or panel change, since the checks below are about things that
    // must not happen.
    settle();
    EXPECT_TRUE(toasts().empty());
    EXPECT_TRUE(auth().SignUpDetail.SignUpPnl->activeSelf());
    EXPECT_FALSE(auth().SignUpDetail.OtpPanel->activeSelf());
}

TEST_F(RegistrationTest, ClearingHandlersEmptyTheirInputs) {
    fillSignUp("B", newMobile, newPassword, "REF", true);
    auth().OnClearSignUpDetails();
    EXPECT_TRUE(auth().SignUpDetail.NameInputfield->text().empty());
    EXPECT_TRUE(auth().SignUpDetail.ReferralCodeInputfield->text().empty());
    screen->forgotMobile->setText(mobile);
    typeOtp("1234");
    // One handler empties two inputs, the OTP of the sign-up and the mobile number of the
    // forgotten password.
    screen->otp->ClearOTPDetails();
    EXPECT_TRUE(screen->forgotMobile->text().empty());
    EXPECT_TRUE(screen->otp->OtpDetail.OTPCodeInputfield->text().empty());
}

}  // namespace
