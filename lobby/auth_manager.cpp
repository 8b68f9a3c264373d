/*
 * Runs the account screen: login, guest entry, registration with an OTP, password reset and
 * logout. A click handler runs the input checks where its flow has any, takes the flow's in-flight
 * flag with beginFlow and starts a coroutine that posts the form and acts on the reply. Login,
 * guest entry and registration write the session to the device store and load the lobby.
 * Registration and reset take two requests each; what the second needs from the first step waits
 * in members and, for the reset, in the number label.
 */
#include "lobby/auth_manager.h"

#include <optional>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/crypto/uuid.h"
#include "engine/device/android_bridge.h"
#include "engine/device/system.h"
#include "engine/store/device_store.h"
#include "engine/text/format.h"
#include "engine/tween/tween.h"
#include "foundation/api_manager.h"
#include "foundation/audio_manager.h"
#include "foundation/common_util.h"
#include "foundation/configuration.h"
#include "foundation/image_util.h"
#include "foundation/records/messageprint.h"
#include "foundation/scene_loader.h"
#include "foundation/sprite_manager.h"
#include "lobby/account_checks.h"
#include "lobby/account_store.h"
#include "lobby/otp_manager.h"

#ifndef QUILLNET_PRODUCT_NAME
#define QUILLNET_PRODUCT_NAME "Quillnet"
#endif

namespace Quillnet {
namespace {

constexpr int kLobbyBuildIndex = 2;
constexpr int kMusicStream = 3;
constexpr const char* kDemoLinkToast = "Cannot open this link in Demo Version";

// An unset field, or one that is gone, reads as empty text, so the input checks treat it like a
// field left blank.
std::string TextOf(const engine::Handle<engine::InputField>& field) {
    if (auto* f = field.get()) return f->text();
    return {};
}

void SetActive(const engine::Handle<engine::GameObject>& object, bool active) {
    if (auto* o = object.get()) o->setActive(active);
}

void Clear(const engine::Handle<engine::InputField>& field) {
    if (auto* f = field.get()) f->setText("");
}

// Ends login, guest entry and registration alike. Without a scene loader it only logs, and the
// player stays on the present scene.
void LoadLobby() {
    if (SceneLoader::Instance)
        SceneLoader::Instance->LoadScene(kLobbyBuildIndex);
    else
        CommonUtil::LogError("no scene loader: the lobby cannot be loaded");
}

}  // namespace

// Clears the flow's flag when the coroutine ends, be it by an early co_return or an exception out
// of an await; without it one failed request would lock the button. The owner is held by handle
// because the screen can be destroyed while a request is open.
class AuthManager::FlowGuard {
public:
    FlowGuard(AuthManager* owner, bool InFlight::*flag) : owner_(owner), flag_(flag) {}
    ~FlowGuard() {
        if (AuthManager* a = owner_.get()) a->inFlight_.*flag_ = false;
    }
    FlowGuard(const FlowGuard&) = delete;
    FlowGuard& operator=(const FlowGuard&) = delete;

private:
    engine::Handle<AuthManager> owner_;
    bool InFlight::*flag_;
};

// Takes the flow's flag, or returns false when it is already taken. Each flow has its own, so a
// second login tap is ignored while the first request is open, yet guest entry can still start. A
// caller that gets true must start the coroutine whose FlowGuard clears the flag again.
bool AuthManager::beginFlow(bool InFlight::*flag, const char* flow) {
    if (inFlight_.*flag) {
        CommonUtil::CheckLog(std::string("+ ") + flow + ": the previous request is still open, this tap is ignored");
        return false;
    }
    inFlight_.*flag = true;
    return true;
}

void newLogInDetails::Clear() {
    // Qualified because inside the member Clear the plain name would find the member, which takes
    // no argument.
    Quillnet::Clear(PasswordInputfield);
    Quillnet::Clear(MobileInputfield);
}

void newSignUpDetails::Clear() {
    Quillnet::Clear(PasswordInputfield);
    Quillnet::Clear(MobileInputfield);
    Quillnet::Clear(NameInputfield);
    Quillnet::Clear(ReferralCodeInputfield);
}

// ---- set-up -------------------------------------------------------------------------------------

void AuthManager::awake() {
    if (engine::device::AppControl::instance().isAndroid()) {
        auto& activity = engine::device::AndroidBridge::instance().currentActivity();
        // Points the device's volume keys at the music stream while this activity is in front. The
        // call is handed to Android's UI thread, where changes to an activity belong.
        activity.runOnUiThread([&activity] { activity.setVolumeControlStream(kMusicStream); });
    }
}

void AuthManager::start() {
    engine::device::Screen::instance().setSleepTimeout(engine::device::sleep_timeout::kNeverSleep);
}

void AuthManager::onEnable() {
    for (const auto& label : InputLabel_Text)
        if (auto* l = label.get()) l->setColor(data.inputcolor);
    for (const auto& label : PlaceholderLabel_Text)
        if (auto* l = label.get()) l->setColor(data.placeholdercolor);
}

// ---- login --------------------------------------------------------------------------------------

void AuthManager::OnClickLogIn() {
    if (AudioManager* sound = AudioManager::Instance.get()) sound->ButtonClick();
    CommonUtil::CheckLog("+ OnClickLogIn");
    Password = TextOf(LogInDetail.PasswordInputfield);
    Mobile = TextOf(LogInDetail.MobileInputfield);
    const bool termsOn = logintoggle && logintoggle->isOn();
    if (auto refusal = account::CheckLogIn(Mobile, Password, termsOn)) {
        CommonUtil::ShowToast(*refusal);
        return;
    }
    // Taken only after the checks, so refused input leaves the flag free for the next tap.
    if (!beginFlow(&InFlight::login, "login")) return;
    startTask(LogInId(Password, Mobile), "login");
}

// Password comes first, mobile second; both are strings, so a swap would compile. They are taken
// by value because the coroutine outlives the click that started it.
engine::Task<void> AuthManager::LogInId(std::string password, std::string mobile) {
    // For a tap beginFlow has set this already; setting it again covers a direct call of the
    // coroutine.
    inFlight_.login = true;
    FlowGuard guard(this, &InFlight::login);
    FormData form{{"mobile", std::move(mobile)}, {"password", std::move(password)}};
    newLogInOutputs reply = co_await Backend().Post<newLogInOutputs>(Configuration::LogIn, std::move(form));
    if (reply.code != 200) {
        CommonUtil::CheckLog("+ LogIn Message: " + reply.message);
        CommonUtil::ShowToast(reply.message);
        co_return;
    }
    if (!reply.user_data || reply.user_data->empty()) {
        CommonUtil::LogError("Login reply without a user row: nothing stored");
        co_return;
    }
    auto& store = engine::DeviceStore::instance();
    // front() relies on the empty check above. The entries are written and saved before the
    // refresh below asks Configuration for the id and token.
    account::Write(store, account::LogInEntries(reply.user_data->front()));
    store.save();

    SetActive(LogInDetail.LogInPnl, false);
    LogInDetail.Clear();

    // Three outcomes: empty when the refresh threw, code 411 when the session was refused, and any
    // other code, 500 included, goes on to the lobby.
    std::optional<SpriteManager::RefreshAnswer> refreshed;
    try {
        SpriteManager* cache = SpriteManager::Instance.get();
        // Thrown so that a missing cache takes the same way out as a failed request.
        if (!cache) throw RequestFailed("no image cache");
        // The login decides from its own refresh's answer, not from what else changes scenes.
        refreshed = co_await cache->UpdateData(Configuration::GetId(), Configuration::GetToken(), false);
    } catch (const std::exception& e) {
        CommonUtil::LogError(std::string("Profile refresh after login failed: ") + e.what());
    }
    if (!refreshed) {
        // The session stays stored; the player gets the panel back instead of an empty screen.
        SetActive(LogInDetail.LogInPnl, true);
        co_return;
    }
    if (refreshed->code == 411) {
        // The new session is already refused: nothing of it stays, and the player is told why.
        CommonUtil::CheckLog("+ LogIn: the profile refresh answered 411, the session is dropped");
        auto& s = engine::DeviceStore::instance();
        s.deleteAll();
        s.save();
        SetActive(LogInDetail.LogInPnl, true);
        CommonUtil::ShowToast(refreshed->message);
        co_return;
    }
    LoadLobby();
}

void AuthManager::OnClickClearDatainLogin() { LogInDetail.Clear(); }

// ---- guest entry --------------------------------------------------------------------------------

void AuthManager::OnClickGuest() {
    if (!beginFlow(&InFlight::guest, "guest entry")) return;
    startTask(GuestLogin(), "guest entry");
}

engine::Task<void> AuthManager::GuestLogin() {
    inFlight_.guest = true;
    FlowGuard guard(this, &InFlight::guest);
    // A new UUID is made for each attempt, so a repeated guest entry does not send the earlier
    // token again.
    FormData form{{"unique_token", engine::crypto::newUuidV4()}};
    Guest reply = co_await Backend().Post<Guest>(Configuration::guest_register, std::move(form));
    CommonUtil::CheckLog(
        engine::formatInvariant(" + Message: {0}\nRES_Check  + Code: {1}", reply.message, reply.code));
    // The id and token decide here, not the code, which is only logged.
    if (reply.user_id.empty() || reply.token.empty()) {
        // Without both there is no session to enter with.
        CommonUtil::LogError("Guest entry reply without a user id or token: staying on the login screen");
        CommonUtil::ShowToast(reply.message);
        co_return;
    }
    // Set before the lobby load is asked for, so the flag is in place when the lobby starts.
    if (ImageUtil* images = ImageUtil::Instance()) images->isGuest = true;
    auto& store = engine::DeviceStore::instance();
    account::Write(store, account::SessionEntries(reply.user_id, reply.token));
    store.save();
    LoadLobby();
}

// ---- logout, links, toasts ----------------------------------------------------------------------

void AuthManager::logout() {
    // Works on this device only: the store is emptied and the sprite manager told to clear its
    // user data, while no request goes to the backend.
    auto& store = engine::DeviceStore::instance();
    store.deleteAll();
    store.save();
    if (SpriteManager* cache = SpriteManager::Instance.get()) cache->ClearUserData();
    SetActive(LogInDetail.LogInPnl, true);
}

void AuthManager::ShowHomePage() { (void)engine::SceneManager::loadSceneAsync("OPTHomePage"); }

void AuthManager::OnClickPrivacyAndPolicy() {
    // The two parts are joined as they are, so BaseUrl has to end with its own slash.
    engine::device::UrlOpener::instance().open(Configuration::BaseUrl + "privacy-policy.php");
}

void AuthManager::OpenTurmCondition() {
    engine::device::UrlOpener::instance().open(Configuration::BaseUrl + "terms-conditions.php");
}

void AuthManager::OpenPrivacyAndPolicy() { CommonUtil::OpenPrivacyPolicy(); }

void AuthManager::OpenTermsAndCondition() { CommonUtil::OpenTandC(); }

void AuthManager::OnClickTandC() { CommonUtil::ShowToast(kDemoLinkToast); }

void AuthManager::OnClickContactUs() { CommonUtil::ShowToast(kDemoLinkToast); }

void AuthManager::OnClickDeleteAcc() { CommonUtil::ShowToast(kDemoLinkToast); }

void AuthManager::CommingSoon() { CommonUtil::ShowToast("Comming Soon"); }

void AuthManager::showtoastmessage(const std::string& text) { CommonUtil::ShowToast(text); }

void AuthManager::AnimatePanel(engine::GameObject* panel) {
    // A panel destroyed mid-animation never completes its tween: do not stay locked by it.
    if (isAnimating && animatingPanel_.wasSet() && !animatingPanel_) isAnimating = false;
    // One panel at a time: a call made during a running animation is dropped, not queued.
    if (isAnimating || !panel) return;
    isAnimating = true;
    animatingPanel_ = panel;
    engine::Transform* t = panel->transform();
    // Starts from nothing and grows to full size; OutBack runs a little past 1 before it settles
    // there. The end callback unlocks the next animation and holds the manager by handle, since
    // the tween may finish after the manager is gone.
    t->setLocalScale(engine::Vector3::zero());
    engine::Handle<AuthManager> self(this);
    engine::Tweens::scale(t, 1.0f, kPanelAnimationSeconds)
        .setEase(engine::Ease::OutBack)
        .onComplete([self] {
            if (auto* s = self.get()) s->isAnimating = false;
        });
}

// ---- registration -------------------------------------------------------------------------------

void AuthManager::OnClickSignUp() {
    CommonUtil::CheckLog("+ OnClickSignUp");
    // These members bridge two clicks: OnClickOtp sends them once the code is typed. Login fills
    // the same Mobile and Password.
    Mobile = TextOf(SignUpDetail.MobileInputfield);
    Password = TextOf(SignUpDetail.PasswordInputfield);
    Name = TextOf(SignUpDetail.NameInputfield);
    Referral = TextOf(SignUpDetail.ReferralCodeInputfield);
    const bool termsOn = registertoggle && registertoggle->isOn();
    if (auto refusal = account::CheckSignUp(Name, Mobile, Password, termsOn)) {
        CommonUtil::ShowToast(*refusal);
        return;
    }
    if (!beginFlow(&InFlight::sendOtp, "send OTP")) return;
    startTask(PostUserSendOtp(Mobile, "register"), "send OTP");
}

engine::Task<void> AuthManager::PostUserSendOtp(std::string mobile, std::string type) {
    inFlight_.sendOtp = true;
    FlowGuard guard(this, &InFlight::sendOtp);
    if (!OtpManager::Instance) {
        CommonUtil::LogError("No OTP holder on this scene");
        co_return;
    }
    // Wiped first, so a request that fails does not leave the previous answer behind.
    OtpManager::Instance->OtpOutput = OtpOutputs{};
    FormData form{{"mobile", std::move(mobile)}, {"type", std::move(type)}};
    OtpOutputs reply = co_await Backend().Post<OtpOutputs>(Configuration::Usersendotp, std::move(form));
    // Looked up again, because the holder can go away with its scene during the wait.
    if (OtpManager::Instance) OtpManager::Instance->OtpOutput = reply;
    // Kept as text for the sign-up form. Otp_id belongs to registration; otp_id, a number, belongs
    // to the password reset.
    Otp_id = std::to_string(reply.otp_id);
    if (reply.code == 200) {
        SetActive(SignUpDetail.OtpPanel, true);
        SetActive(SignUpDetail.SignUpPnl, false);
    } else {
        CommonUtil::ShowToast("Mobile Number Already Exist");
    }
}

void AuthManager::OnClickOtp() {
    CommonUtil::CheckLog("+ OnClickOtp");
    if (!OtpManager::Instance) {
        CommonUtil::LogError("No OTP holder on this scene");
        return;
    }
    const std::string otp = TextOf(OtpManager::Instance->OtpDetail.OTPCodeInputfield);
    if (auto refusal = account::CheckOtp(otp)) {
        CommonUtil::ShowToast(*refusal);
        return;
    }
    if (!beginFlow(&InFlight::signUp, "registration")) return;
    // Eight strings in a row: name, mobile, password, type, OTP id, OTP, app, referral code. The
    // compiler cannot notice two of them swapped.
    startTask(PostSignup(Name, Mobile, Password, "register", Otp_id, otp, QUILLNET_PRODUCT_NAME, Referral),
              "registration");
}

engine::Task<void> AuthManager::PostSignup(std::string name, std::string mobile, std::string password,
                                           std::string type, std::string otpId, std::string otp, std::string app,
                                           std::string referralCode) {
    inFlight_.signUp = true;
    FlowGuard guard(this, &InFlight::signUp);
    FormData form{{"name", std::move(name)},
                  {"mobile", std::move(mobile)},
                  {"password", std::move(password)},
                  {"type", std::move(type)},
                  {"otp_id", std::move(otpId)},
                  {"otp", std::move(otp)},
                  {"gender", "m"},
                  {"app", std::move(app)},
                  {"referral_code", std::move(referralCode)}};
    newSignUpOutputs reply = co_await Backend().Post<newSignUpOutputs>(Configuration::Signup, std::move(form));
    SignUpOutput = reply;
    // On a refusal the OTP panel and the typed details stay, so the player can correct the code
    // and send again.
    if (reply.code != 200) {
        CommonUtil::ShowToast(reply.message);
        co_return;
    }
    // The load is asynchronous: the store is written before the lobby starts.
    LoadLobby();
    Quillnet::Clear(SignUpDetail.ReferralCodeInputfield);
    Quillnet::Clear(SignUpDetail.NameInputfield);
    Quillnet::Clear(SignUpDetail.PasswordInputfield);
    Quillnet::Clear(SignUpDetail.MobileInputfield);
    auto& store = engine::DeviceStore::instance();
    account::Write(store, account::SessionEntries(reply.user_id, reply.token));
    store.save();
    SetActive(LogInDetail.LogInPnl, false);
    SetActive(SignUpDetail.SignUpPnl, false);
    SetActive(SignUpDetail.OtpPanel, false);
    CommonUtil::CheckLog("+ Registered");
    CommonUtil::ShowToast("Registered Successfully");
}

void AuthManager::OnClearSignUpDetails() { SignUpDetail.Clear(); }

// ---- forgotten password -------------------------------------------------------------------------

void AuthManager::forgotpassword(engine::InputField* mobileField) {
    // A null field gives empty text, which the length check refuses.
    const std::string mobile = mobileField ? mobileField->text() : std::string();
    if (auto refusal = account::CheckForgotMobile(mobile)) {
        CommonUtil::ShowToast(*refusal);
        return;
    }
    if (!beginFlow(&InFlight::forgot, "forgot password")) return;
    startTask(ForgotPassword(mobile), "forgot password");
}

engine::Task<void> AuthManager::ForgotPassword(std::string mobile) {
    inFlight_.forgot = true;
    FlowGuard guard(this, &InFlight::forgot);
    // Copied, not moved: the number is needed again for the label below.
    FormData form{{"mobile", mobile}};
    OTP reply = co_await Backend().Post<OTP>(Configuration::Forgot, std::move(form));
    CommonUtil::CheckLog(
        engine::formatInvariant(" + Message: {0}\nRES_Check  + Code: {1}", reply.message, reply.code));
    if (reply.code != 200) {
        CommonUtil::ShowToast(reply.message);
        co_return;
    }
    // Parsed before otp_id or a panel changes, so an id such as "12a" leaves the screen and the
    // previous otp_id as they were.
    auto id = account::ParseOtpId(reply.otp_id);
    if (!id) {
        CommonUtil::LogError("Forgot-password reply with an OTP id that is not a whole number: reset ended");
        CommonUtil::ShowToast("Something went wrong, please try again");
        co_return;
    }
    otp_id = *id;
    // More than display: ResetPassword reads the mobile number back from this label, so formatting
    // it here would change what is sent.
    if (auto* label = number_otp.get()) label->setText(mobile);
    CommonUtil::ShowToast(reply.message);
    SetActive(otp_panel, true);
    SetActive(password_panel, false);
}

void AuthManager::clickreset() {
    if (!beginFlow(&InFlight::reset, "password reset")) return;
    startTask(ResetPassword(), "password reset");
}

engine::Task<void> AuthManager::ResetPassword() {
    inFlight_.reset = true;
    FlowGuard guard(this, &InFlight::reset);
    // The form joins what ForgotPassword left, otp_id and the number label, with the code and new
    // password just typed.
    FormData form{{"otp", otp_text ? otp_text->text() : std::string()},
                  {"otp_id", std::to_string(otp_id)},
                  {"mobile", number_otp ? number_otp->text() : std::string()},
                  {"new_password", TextOf(password_text)}};
    messageprint reply = co_await Backend().Post<messageprint>(Configuration::UpdatePassword, std::move(form));
    // Any other code leaves the OTP panel open for another try; the message is shown either way.
    if (reply.code == 200) {
        SetActive(otp_panel, false);
        SetActive(loginpanel, true);
    }
    CommonUtil::ShowToast(reply.message);
}

}  // namespace Quillnet
