/*
 * Builds the account screen as five panels on one canvas, with login the one shown at the start.
 * Two components share the work: AuthManager takes the main actions and most of the fields,
 * OtpManager holds the registration code and the forgotten-password number. Buttons wired by
 * switchesTo move between login, sign-up and forgot. The OTP and reset panels have no button
 * leading to them here; AuthManager gets them as SignUpDetail.OtpPanel and otp_panel.
 */
#include <initializer_list>

#include "app/scenes/account_scenes.h"
#include "engine/ui/widget_builders.h"
#include "engine/core/scene.h"
#include "lobby/auth_manager.h"
#include "lobby/otp_manager.h"

namespace app {
namespace {

using engine::InputField;
using Quillnet::AuthManager;
namespace w = engine::widgets;

// A button that shows `to` (with the screen's pop-in) and hides the other panels.
void switchesTo(engine::Button* button, AuthManager* auth, engine::GameObject* to,
                std::initializer_list<engine::GameObject*> others) {
    // Copied into a vector of handles because the initializer list's array does not outlive the
    // call, while the listener runs after it.
    std::vector<engine::Handle<engine::GameObject>> hide(others.begin(), others.end());
    engine::Handle<engine::GameObject> show(to);
    engine::Handle<AuthManager> screen(auth);
    button->onClick.addListener(auth, [hide, show, screen] {
        // Hides before showing: ToSignUp turns login off, then turns signUp on and animates it.
        // Panels not named in the list keep their state, so each caller has to name the one it
        // leaves.
        for (const auto& h : hide)
            if (auto* g = h.get()) g->setActive(false);
        if (auto* g = show.get()) {
            g->setActive(true);
            if (auto* s = screen.get()) s->AnimatePanel(g);
        }
    });
}

// The field's text and hint labels take the screen's input colours.
void colour(AuthManager* auth, InputField* field) {
    auth->InputLabel_Text.emplace_back(field->textComponent());
    // A hint that is not an engine::Text gives null in the cast and is left out, so this list can
    // end up shorter than InputLabel_Text.
    if (auto* hint = dynamic_cast<engine::Text*>(field->placeholder())) auth->PlaceholderLabel_Text.emplace_back(hint);
}

}  // namespace

void buildLoginRegister(engine::Scene&) {
    auto* canvas = w::canvas();
    auto* auth = canvas->addComponent<AuthManager>();
    auto* otp = canvas->addComponent<Quillnet::OtpManager>();

    auto* login = w::panel("LoginPanel", canvas);
    auto* signUp = w::panel("SignUpPanel", canvas, false);
    auto* otpPanel = w::panel("OtpPanel", canvas, false);
    auto* forgot = w::panel("ForgotPanel", canvas, false);
    auto* reset = w::panel("ResetPanel", canvas, false);

    // Login.
    w::label("Title", login, "Login");
    auth->LogInDetail.MobileInputfield = w::input("Mobile", login, "Mobile number");
    auth->LogInDetail.PasswordInputfield = w::input("Password", login, "Password", InputField::ContentType::Password);
    // LogInPnl and loginpanel refer to the same panel; set both if it is replaced.
    auth->LogInDetail.LogInPnl = login;
    auth->loginpanel = login;
    auth->logintoggle = w::toggle("Terms", login, "I agree to the terms & conditions", false);
    w::button("LogIn", login, "Login")->onClick.addSceneListener(auth, &AuthManager::OnClickLogIn);
    w::button("Guest", login, "Play as guest")->onClick.addSceneListener(auth, &AuthManager::OnClickGuest);
    w::button("Clear", login, "Clear")->onClick.addSceneListener(auth, &AuthManager::OnClickClearDatainLogin);
    // Forgets a session kept on this device (one signed in elsewhere comes back here with it).
    w::button("Logout", login, "Log out of this device")->onClick.addSceneListener(auth, &AuthManager::logout);
    switchesTo(w::button("ToSignUp", login, "Create account"), auth, signUp, {login});
    switchesTo(w::button("ToForgot", login, "Forgot password?"), auth, forgot, {login});
    w::button("Privacy", login, "Privacy policy")->onClick.addSceneListener(auth, &AuthManager::OnClickPrivacyAndPolicy);
    w::button("TermsLink", login, "Terms & conditions")->onClick.addSceneListener(auth, &AuthManager::OpenTurmCondition);

    // Sign-up.
    w::label("Title", signUp, "Create account");
    auth->SignUpDetail.NameInputfield = w::input("Name", signUp, "Name");
    auth->SignUpDetail.MobileInputfield = w::input("Mobile", signUp, "Mobile number");
    auth->SignUpDetail.PasswordInputfield = w::input("Password", signUp, "Password", InputField::ContentType::Password);
    auth->SignUpDetail.ReferralCodeInputfield = w::input("Referral", signUp, "Referral code (optional)");
    auth->registertoggle = w::toggle("Terms", signUp, "I agree to the terms & conditions", false);
    // The same toggle under a second name, not a second checkbox.
    auth->SignUpDetail._Toggle = auth->registertoggle;
    auth->SignUpDetail.SignUpPnl = signUp;
    auth->SignUpDetail.OtpPanel = otpPanel;
    w::button("SignUp", signUp, "Send OTP")->onClick.addSceneListener(auth, &AuthManager::OnClickSignUp);
    auto* signUpBack = w::button("Back", signUp, "Back to login");
    // Back does two things: this listener clears the sign-up details, and switchesTo adds the one
    // that returns to login.
    signUpBack->onClick.addSceneListener(auth, &AuthManager::OnClearSignUpDetails);
    switchesTo(signUpBack, auth, login, {signUp});

    // The registration OTP.
    w::label("Title", otpPanel, "Enter the OTP sent to your mobile");
    otp->OtpDetail.OTPCodeInputfield = w::input("Otp", otpPanel, "OTP");
    // The click goes to AuthManager although the code field is kept by OtpManager.
    w::button("Verify", otpPanel, "Verify")->onClick.addSceneListener(auth, &AuthManager::OnClickOtp);
    auto* otpBack = w::button("Back", otpPanel, "Back");
    otpBack->onClick.addSceneListener(otp, &Quillnet::OtpManager::ClearOTPDetails);
    switchesTo(otpBack, auth, signUp, {otpPanel});

    // Forgotten password.
    w::label("Title", forgot, "Forgot password");
    auto* forgotMobile = w::input("Mobile", forgot, "Mobile number");
    otp->ForgotDetial.MobileInputfield = forgotMobile;
    auth->password_panel = forgot;
    // Binds the field itself, so the handler receives the field and not the text it held while the
    // screen was built.
    w::button("Send", forgot, "Send OTP")->onClick.addSceneListener(auth, &AuthManager::forgotpassword, forgotMobile);
    auto* forgotBack = w::button("Back", forgot, "Back to login");
    forgotBack->onClick.addSceneListener(otp, &Quillnet::OtpManager::ClearOTPDetails);
    switchesTo(forgotBack, auth, login, {forgot});

    // Reset.
    w::label("Title", reset, "Reset password");
    auth->number_otp = w::label("Number", reset);
    auto* resetOtp = w::input("Otp", reset, "OTP");
    // AuthManager keeps the text component here, but for the new password it keeps the input
    // field.
    auth->otp_text = resetOtp->textComponent();
    auth->password_text = w::input("NewPassword", reset, "New password", InputField::ContentType::Password);
    // Despite the name, this is the reset panel; the registration panel otpPanel went to
    // SignUpDetail.OtpPanel.
    auth->otp_panel = reset;
    w::button("Reset", reset, "Reset password")->onClick.addSceneListener(auth, &AuthManager::clickreset);
    switchesTo(w::button("Back", reset, "Back to login"), auth, login, {reset});

    // Runs last because it reads fields set in the sections above. Ten fields pass through, so ten
    // text components are added for colouring.
    for (auto* field : {auth->LogInDetail.MobileInputfield.get(), auth->LogInDetail.PasswordInputfield.get(),
                        auth->SignUpDetail.NameInputfield.get(), auth->SignUpDetail.MobileInputfield.get(),
                        auth->SignUpDetail.PasswordInputfield.get(), auth->SignUpDetail.ReferralCodeInputfield.get(),
                        otp->OtpDetail.OTPCodeInputfield.get(), forgotMobile, resetOtp, auth->password_text.get()})
        colour(auth, field);
}

}  // namespace app
