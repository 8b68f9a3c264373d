#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/task.h"
#include "engine/math/color.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/toggle.h"
#include "lobby/records/account_records.h"

namespace Quillnet {

// The login panel's inputs.
struct newLogInDetails {
    engine::Handle<engine::InputField> PasswordInputfield;
    engine::Handle<engine::InputField> MobileInputfield;
    engine::Handle<engine::GameObject> LogInPnl;
    // Empties both fields.
    void Clear();
};

// The sign-up panel's inputs.
struct newSignUpDetails {
    engine::Handle<engine::InputField> PasswordInputfield;
    engine::Handle<engine::InputField> MobileInputfield;
    engine::Handle<engine::InputField> NameInputfield;
    engine::Handle<engine::InputField> ReferralCodeInputfield;
    engine::Handle<engine::Toggle> _Toggle;  // not read by the flows
    engine::Handle<engine::GameObject> OtpPanel;
    engine::Handle<engine::GameObject> SignUpPnl;
    // Empties the password, mobile, name and referral fields.
    void Clear();
};

// The app's colour asset: the account screen reads the input colours.
struct GameBackendData {
    engine::Color inputcolor = engine::Color::black();
    engine::Color placeholdercolor = engine::Color(0.5f, 0.5f, 0.5f, 1.0f);
};

// The account screen of the login scene: login, guest entry, logout, registration with an OTP,
// the forgotten-password reset, the legal page links and the panel pop-in.
class AuthManager : public engine::Component {
public:
    newLogInDetails LogInDetail;
    newSignUpDetails SignUpDetail;
    newSignUpOutputs SignUpOutput;  // the last register reply
    bool isAnimating = false;
    // The inputs as read by the last login or sign-up click.
    std::string Mobile, Password, Name, Referral;
    // The last registration OTP id, as decimal text.
    std::string Otp_id;
    engine::Handle<engine::Toggle> logintoggle;
    engine::Handle<engine::Toggle> registertoggle;
    std::vector<engine::Handle<engine::Text>> PlaceholderLabel_Text;
    std::vector<engine::Handle<engine::Text>> InputLabel_Text;
    GameBackendData data;
    // The last password-reset OTP id.
    int otp_id = 0;
    engine::Handle<engine::Text> number_otp;  // the reset panel's mobile number
    engine::Handle<engine::Text> otp_text;    // the OTP typed on the reset panel
    engine::Handle<engine::InputField> password_text;
    engine::Handle<engine::GameObject> otp_panel;       // the reset panel
    engine::Handle<engine::GameObject> password_panel;  // the forgotten-password panel
    engine::Handle<engine::GameObject> loginpanel;

    // Button handlers.
    void OnClickLogIn();
    void OnClickGuest();
    void OnClickClearDatainLogin();
    void logout();
    void ShowHomePage();
    void OnClickPrivacyAndPolicy();
    void OpenTurmCondition();
    void OpenPrivacyAndPolicy();
    void OpenTermsAndCondition();
    void OnClickTandC();
    void OnClickContactUs();
    void OnClickDeleteAcc();
    void CommingSoon();
    void showtoastmessage(const std::string& text);
    void AnimatePanel(engine::GameObject* panel);

    void OnClickSignUp();
    void OnClickOtp();
    void OnClearSignUpDetails();
    void forgotpassword(engine::InputField* mobileField);
    void clickreset();

    // The flows the handlers start (not awaited by them).
    engine::Task<void> LogInId(std::string password, std::string mobile);
    engine::Task<void> GuestLogin();
    engine::Task<void> PostUserSendOtp(std::string mobile, std::string type);
    engine::Task<void> PostSignup(std::string name, std::string mobile, std::string password, std::string type,
                                  std::string otpId, std::string otp, std::string app, std::string referralCode);
    engine::Task<void> ForgotPassword(std::string mobile);
    engine::Task<void> ResetPassword();

    static constexpr float kPanelAnimationSeconds = 0.5f;

protected:
    void awake() override;
    void start() override;
    void onEnable() override;

private:
    // A flow's own request in flight: a second submit of the same flow is ignored, so a double tap
    // never makes two accounts, two sessions or two scene changes.
    struct InFlight {
        bool login = false, guest = false, sendOtp = false, signUp = false, forgot = false, reset = false;
    };
    // Clears one flag of `inFlight_` when the flow ends, however it ends.
    class FlowGuard;
    bool beginFlow(bool InFlight::*flag, const char* flow);

    engine::Handle<engine::GameObject> animatingPanel_;
    InFlight inFlight_;
};

}  // namespace Quillnet
