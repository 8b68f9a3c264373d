#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/task.h"
#include "engine/ui/animator.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "lobby/engine_request.h"
#include "lobby/records/account_records.h"
#include "lobby/records/game_records.h"

namespace Quillnet {

class BannerManager;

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

    // The banner strip, enabled once the welcome banner is in.
    engine::Handle<BannerManager> banner;
    // Game tiles by category (the grid always shows a whole category), and the history tiles,
    // each named like a game switch.
    std::vector<engine::Handle<engine::GameObject>> allgames, rummygames, smallgames, roulettegames, coingames,
        allhistory, Slotgames;
    // The switched-on game names of the last fetch, and the history tiles they show.
    std::vector<std::string> activegamenames;
    std::vector<engine::Handle<engine::GameObject>> activehistory;
    // Emptied on every layout of the grid.
    std::vector<std::string> activegamenamesinclient;
    // The object carrying the grid layout, and the grid's content object.
    engine::Handle<engine::GameObject> gridlayoutgroup, gamecontent;

    // Redraws balance, id, name, pictures and the profile inputs from the store.
    void SetUserProfileDetails();
    // The profile request for this id and token, with its store writes and follow-up loads;
    // ends when the reply is handled (the follow-ups it starts may still run).
    engine::Task<void> UpdateData(std::string userId, std::string token);
    // The simulated-players request, then the game switches and the history tiles.
    engine::Task<void> GetRandomNotifications();
    // The game on/off switches and the history-tile filter.
    engine::Task<void> InitializeGamesAsync();
    // The names of the switches that read exactly "1", in field order; empty for a refusal or a
    // reply without switches.
    engine::Task<std::vector<std::string>> FetchGameSettingsAsync();
    // The category buttons (0 all, 1 rummy, 2 small, 3 roulette, 4 coin, 5 slot games).
    void ShowGames(int selected);
    // Shows one category's tiles and sets the grid's column count; a number outside 0..5 fails
    // with std::invalid_argument and changes nothing.
    engine::Task<void> ShowGamesAsync(int selected);
    // The grid's column count for a category of `tiles` tiles.
    int ColumnCount(std::size_t tiles);

    // The settings load: banners, welcome banner, pictures, avatars, then the details forms. The
    // banner and avatar lists are built apart and replace the cache's lists whole, so overlapping
    // loads never mix their entries.
    engine::Task<void> PostUserSetting(std::string url);
    // The welcome banner into the cache, then the banner strip enabled.
    engine::Task<void> GetBannerImage(std::string fileName);
    // The stored profile picture into the cache.
    engine::Task<void> DownloadProfileImage();
    // One avatar picture appended to the cache's avatars.
    engine::Task<void> DownloadAvatarImage(std::string fileName);
    // A handler: the picture "data/post/<name>" into the cache's profile picture.
    void GetProfileImage(std::string fileName);
    // The bank, crypto and KYC forms filled from the last profile reply, in that order; the
    // settings load calls it last. The forms' own code provides the fill.
    void PrefillDetailsForms();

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
};

}  // namespace Quillnet
