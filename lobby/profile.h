#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/task.h"
#include "engine/ui/animator.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "lobby/engine_request.h"
#include "lobby/records/account_records.h"

namespace Quillnet {

// The home screen of the lobby scene: shows the stored profile, refreshes it from the backend
// each time it is enabled, signs the user out when the account is signed in elsewhere (code
// 411), and re-reads the wallet.
class Profile : public engine::Component {
public:
    engine::Handle<engine::Image> profilepic, profilesettingpic, profilesettingpic2;
    engine::Handle<engine::Text> wallet;
    engine::Handle<engine::Text> name;
    engine::Handle<engine::Text> id;
    engine::Handle<engine::Text> profilewallet, profilename, profileid;
    engine::Handle<engine::InputField> entername, EmailAddressInputField, phonenumber;
    // The last profile reply; emptied when a profile request is sent.
    newLogInOutputs LogInOutput;
    engine::Handle<engine::Animator> RefreshWallet;

    // Redraws balance, id, name, pictures and the profile inputs from the store.
    void SetUserProfileDetails();
    // The profile request for this id and token, with its store writes and follow-up loads;
    // ends when the reply is handled (the follow-ups it starts may still run).
    engine::Task<void> UpdateData(std::string userId, std::string token);
    // The simulated-players request, then the game switches and the history tiles.
    engine::Task<void> GetRandomNotifications();
    // The game on/off switches and the history-tile filter.
    engine::Task<void> InitializeGamesAsync();
    // The settings load: banners, welcome banner, pictures, avatars, then the details forms.
    engine::Task<void> PostUserSetting(std::string url);

    // Signs out: clears the store, turns the sound switches back on, loads the login scene.
    void logout();
    // Clears the store and loads the login scene, without touching the switches.
    void LogoutFromGame();

    // A new wallet-refresh routine, not started: start it on this component.
    engine::Routine UpdateWallet();
    // The refresh button: plays its animation, then starts a wallet refresh here.
    void UpdateWalletButton();

    // Where the last wallet refresh started here stands (tests and screens that watch it).
    std::shared_ptr<EngineRequestState> lastWalletRefresh;

protected:
    void awake() override;
    void onEnable() override;

private:
    // The profile request and its handling through a handle: the 411 answer signs out even when
    // the screen has gone meanwhile (another 411 may already have changed the scene).
    static engine::Task<void> LoadProfile(engine::Handle<Profile> self, std::string userId, std::string token);
};

}  // namespace Quillnet
