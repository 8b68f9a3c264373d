/*
 * Keeps the home screen, the device store and the backend in step. Enabling the screen draws what
 * the store holds, then LoadProfile asks for fresh data, writes it to the store and redraws from
 * there; the wallet refresh follows the same route. Waiting code reaches the component through a
 * handle, because the screen can vanish before a reply arrives. Code 411 ends the session with or
 * without the screen, while other replies are dropped once it is gone. Each way of signing out
 * clears the session before the login scene is requested.
 */
#include "lobby/profile.h"

#include <memory>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/json/record.h"
#include "engine/store/device_store.h"
#include "engine/text/format.h"
#include "foundation/api_manager.h"
#include "foundation/common_util.h"
#include "foundation/configuration.h"
#include "foundation/loader_util.h"
#include "foundation/log_redaction.h"
#include "foundation/records/messageprint.h"
#include "foundation/sprite_manager.h"
#include "lobby/account_store.h"
#include "lobby/screen_widgets.h"
#include "lobby/setting_manager.h"

namespace Quillnet {
namespace {

using screen::SetSprite;
using screen::SetText;

engine::SpriteRef CachedProfileImage() {
    if (SpriteManager* cache = SpriteManager::Instance.get()) return cache->profile_image;
    return {};
}

// Every logout: the store goes, and the image cache forgets the user's pictures and uploads.
void ClearSession() {
    auto& store = engine::DeviceStore::instance();
    store.deleteAll();
    store.save();
    if (SpriteManager* cache = SpriteManager::Instance.get()) cache->ClearUserData();
}

// Writes the profile reply's keys in order, with the log lines that go between them; saves once.
void StoreProfile(const newLogInOutputs& reply) {
    // The caller must have checked that user_data has a row and that setting is present, as both
    // are read here without a test. Bank and KYC rows may be missing and are then passed on as
    // null.
    const UserDatum& user = reply.user_data->front();
    const UserBankDetail* bank =
        reply.user_bank_details && !reply.user_bank_details->empty() ? &reply.user_bank_details->front() : nullptr;
    const UserKyc* kyc = reply.user_kyc && !reply.user_kyc->empty() ? &reply.user_kyc->front() : nullptr;
    auto& store = engine::DeviceStore::instance();
    for (const auto& [key, value] : account::ProfileEntries(user, *reply.setting, bank, kyc)) {
        if (key == "passbook_pic") CommonUtil::CheckLog("+ Passbook " + value);
        store.setString(key, value);
        if (key == "getdollar") {
            // These lines read the store, not the reply, so what they show depends on the keys
            // written before this one.
            engine::Log::info("share_text: " + store.getString("share_text"));
            engine::Log::info("referral_code: " + store.getString("referral_code"));
            engine::Log::info("referral_link: " + store.getString("referral_link"));
        }
    }
    store.save();
}

}  // namespace

void Profile::awake() { SetSprite(profilepic, CachedProfileImage()); }

void Profile::onEnable() {
    // Draws the stored values first, so the screen has content while the request runs or if it
    // fails.
    SetUserProfileDetails();
    // Not bound to this screen: its 411 must sign out even if the screen is gone by then.
    engine::startTask(UpdateData(Configuration::GetId(), Configuration::GetToken()), "profile load");
}

// Reads the store and the image cache, not LogInOutput, so new values must be stored before this
// is called. Home and profile widgets are set from the same strings and cannot differ.
void Profile::SetUserProfileDetails() {
    const std::string balance = Configuration::GetWallet();
    SetText(wallet, balance);
    SetText(profilewallet, balance);
    const std::string idLine = "ID :" + Configuration::GetId();
    SetText(id, idLine);
    SetText(profileid, idLine);
    const std::string userName = Configuration::GetName();
    SetText(name, userName);
    SetText(profilename, userName);
    const engine::SpriteRef picture = CachedProfileImage();
    SetSprite(profilepic, picture);
    SetSprite(profilesettingpic, picture);
    SetSprite(profilesettingpic2, picture);
    SetText(entername, userName);
    SetText(EmailAddressInputField, Configuration::getemail());
    SetText(phonenumber, Configuration::GetMobile());
}

engine::Task<void> Profile::UpdateData(std::string userId, std::string token) {
    // Hands over a handle in place of this, which could dangle once the task waits for the reply.
    return LoadProfile(engine::makeHandle(this), std::move(userId), std::move(token));
}

engine::Task<void> Profile::LoadProfile(engine::Handle<Profile> self, std::string userId, std::string token) {
    CommonUtil::CheckLog("+ API-Call + profile");
    // Kept apart because token is moved into the form below, and the 411 branch has to compare it
    // with the token stored by then.
    const std::string sentToken = token;
    FormData form{{"fcm", Configuration::getFCMToken()},
                  {"app_version", "1"},
                  {"id", std::move(userId)},
                  {"token", std::move(token)}};
    if (Profile* home = self.get()) home->LogInOutput = newLogInOutputs{};
    newLogInOutputs reply = co_await Backend().Post<newLogInOutputs>(Configuration::profile, std::move(form));
    // The handle is asked again after the wait; the result from before the request may no longer
    // hold.
    if (Profile* home = self.get()) home->LogInOutput = reply;
    if (reply.code == 411) {
        // Signed in on another device: this one signs out. A session started since is not this one's.
        if (Configuration::GetToken() != sentToken) {
            engine::Log::info("Profile answer 411 for a session that has ended: dropped");
            co_return;
        }
        // logout() needs the living component to find its settings panel, so without one the steps
        // are done here by hand.
        if (Profile* home = self.get()) {
            home->logout();
        } else {
            ClearSession();
            // Comes after ClearSession, whose deleteAll would wipe defaults written earlier.
            Configuration::StoreSoundDefaults();
            // The image cache's own 411 may have brought the login scene already.
            if (engine::SceneManager::activeSceneName() != "LoginRegister" && !engine::SceneManager::isLoading()) {
                if (LoaderUtil::instance)
                    LoaderUtil::instance->LoadScene("LoginRegister");
                else
                    (void)engine::SceneManager::loadSceneAsync("LoginRegister");
            }
        }
        CommonUtil::ShowToast(reply.message);
        co_return;
    }
    // Stands below the 411 branch, which has to work without a screen; everything from here on
    // needs one.
    Profile* home = self.get();
    if (!home) co_return;  // the screen is gone: nothing more of this answer is used
    if (reply.code != 200) {
        CommonUtil::ShowToast(reply.message);
        co_return;
    }
    // Protects StoreProfile, which takes the first user row and the settings without testing them.
    // The values stored earlier stay in place.
    if (!reply.user_data || reply.user_data->empty() || !reply.setting) {
        CommonUtil::LogError("Profile reply without a user row or settings: nothing stored");
        co_return;
    }
    CommonUtil::CheckLog("+ Login Profile Data : " + std::string(engine::json::recordName<UserDatum>()));
    // Must come before SetUserProfileDetails, which would otherwise redraw the old values.
    StoreProfile(reply);
    // No wait lies between reading the handle and this line, so home is still valid. Both
    // follow-up loads are started without being awaited and may overlap.
    home->startTask(home->GetRandomNotifications(), "simulated players");
    home->SetUserProfileDetails();
    home->startTask(home->PostUserSetting(Configuration::Usersetting), "settings load");
}

engine::Task<void> Profile::GetRandomNotifications() {
    FormData form{{"user_id", ""}, {"token", ""}};
    notificationUserList reply =
        co_await Backend().Post<notificationUserList>(Configuration::GameNotificcations, std::move(form));
    // Runs whatever code the reply carries: a refusal does not keep the game switches from
    // loading, and the reply itself only feeds the log line.
    co_await InitializeGamesAsync();
    engine::Log::info(engine::formatInvariant("RES+Message: {0}\nRES+Code: {1}", reply.message, reply.code));
}

void Profile::logout() {
    ClearSession();
    // The settings panel has to sit on the same object as this component. Without it the sign-out
    // still goes through.
    if (SettingManager* settings = getComponent<SettingManager>())
        settings->ResetSettingButtons();
    else
        CommonUtil::LogError("No settings panel beside the home screen: the sound switches stay as they are");
    // The login scene is loaded even without LoaderUtil, through the engine directly, so a cleared
    // session does not stay in the lobby.
    if (LoaderUtil::instance)
        LoaderUtil::instance->LoadScene("LoginRegister");
    else
        (void)engine::SceneManager::loadSceneAsync("LoginRegister");
}

void Profile::LogoutFromGame() {
    ClearSession();
    (void)engine::SceneManager::loadSceneAsync("LoginRegister");
}

engine::Routine Profile::UpdateWallet() {
    CommonUtil::CheckLog("+ API-Call + wallet " + Configuration::wallet);
    EngineRequest<Wallet> request;
    request.url = Configuration::wallet;
    request.form = {{"user_id", Configuration::GetId()}, {"token", Configuration::GetToken()}};
    // Each refresh gets a new state object, shared by the request and the member. A second refresh
    // replaces only the member, so the first request keeps its own state.
    request.state = lastWalletRefresh = std::make_shared<EngineRequestState>();
    request.onBody = [](const std::string& body, const engine::json::Value* parsed) {
        engine::Log::info("Res_Value + GetWallet: " + RedactForLog(body, parsed));
    };
    // Through a handle: the routine may run on another component than the one it redraws.
    request.onSuccess = [self = engine::makeHandle(this)](Wallet& reply) {
        // Written and saved even when the screen has gone. The redraw comes last because it takes
        // the balance from the store.
        auto& store = engine::DeviceStore::instance();
        account::Write(store, account::WalletEntries(reply));
        store.save();
        if (auto* home = self.get()) home->SetUserProfileDetails();
    };
    // A refusal is only logged; the stored balance and the shown one stay as they were.
    request.onRefusal = [](Wallet&, const std::string& errorText) {
        engine::Log::error("errornew" + errorText);
        engine::Log::error("error" + errorText);
    };
    co_await RunEngineRequest(std::move(request));
}

void Profile::UpdateWalletButton() {
    // The animation is optional: without an animator the refresh still starts.
    if (auto* animator = RefreshWallet.get()) animator->play("Refreshwallet");
    startRoutine(UpdateWallet());
}

}  // namespace Quillnet
