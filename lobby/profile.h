#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/task.h"
#include "engine/anim/animator.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/media/texture.h"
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

    // ---- profile editor, avatar picker and password change (profile_editor.cpp) ----------------

    engine::Handle<engine::InputField> oldpassword, newpassword;
    engine::Handle<engine::GameObject> ProfilePopup;
    // The avatar tile template (its button on the tile, its picture on the first child) and the
    // tiles' parent.
    engine::Handle<engine::GameObject> avatar;
    engine::Handle<engine::Transform> content;
    // Tiles made by the picker; the last tapped avatar's texture and sprite.
    std::vector<engine::Handle<engine::GameObject>> AvatarReset;
    std::shared_ptr<engine::Texture2D> texture2d;
    engine::SpriteRef selectedavatar;

    void PopUpPanelOpen(engine::GameObject* panel);
    void PopUpPanelClose(engine::GameObject* panel);
    void OpenTermsAndCondition();
    void OpenPrivacyAndPolicy();
    // Checks the name and e-mail inputs, then sends them.
    void UpdateProfileDetails();
    // Sends the profile update with the stored name (as after an avatar choice).
    void SetProfileDetails();
    // The profile update with this name; on code 200 the name and e-mail are stored.
    engine::Task<void> PostProfileUpdate(std::string userName);
    void OnUpdateProfileImageButtonClick(std::string target);
    void OnClickAvatar();
    // One tile per avatar picture of the image cache; earlier tiles are destroyed first.
    void ShowAvatars();
    void avataringname(engine::GameObject* tile);
    // Takes the marked avatar as the profile picture and sends it.
    void confirm();
    // An uncompressed RGBA copy of the texture; nullptr (and an error line) for none.
    static std::shared_ptr<engine::Texture2D> ConvertToUncompressed(const std::shared_ptr<engine::Texture2D>& texture);
    void OnUpdatePassword();
    engine::Task<void> PostUpdatePassword(std::string oldPassword, std::string newPassword);
    void ResetFieldUpdatePassword();

    // ---- bank, crypto and KYC details (profile_details.cpp) ------------------------------------

    engine::Handle<engine::InputField> IFSCCode, account_number, account_holder_name, bank_name;
    engine::Handle<engine::GameObject> passbook_logo_img;
    engine::Handle<engine::Image> passbook_img;
    engine::Handle<engine::GameObject> bank_selected, bank_panel;
    engine::Handle<engine::InputField> crypto_address, crypto_wallet_type;
    engine::Handle<engine::GameObject> crypto_logo_img;
    engine::Handle<engine::Image> crypto_img;
    engine::Handle<engine::GameObject> crypto_selected, crypto_panel;
    engine::Handle<engine::InputField> aadhar_no, pan_no;
    engine::Handle<engine::GameObject> aadhar_logo_img, pan_logo_img;
    engine::Handle<engine::Image> aadhar_img, pan_img;

    // 0: the bank tab; anything else: the crypto tab.
    void SwitchBankAndCrypto(int i);
    void OnUpdatePassbookImageButtonClick(std::string target);
    void OnUpdateCryptoImageButtonClick(std::string target);
    void OnUpdateAadharImageButtonClick(std::string target);
    void OnUpdatePanImageButtonClick(std::string target);
    void OnUpdateBankDetails();
    void OnUpdateCryptoDetails();
    void OnUpdate_kyc();
    engine::Task<void> PostUpdateBankDetails(std::string ifsc_code, std::string acc_holder_name,
                                             std::string bank_name_text, std::string acc_no,
                                             std::string base64forimgpassbook);
    engine::Task<void> PostUpdateCryptoDetails(std::string crypto_address_text, std::string crypto_wallet_type_text,
                                               std::string base64forimgcrypto);
    engine::Task<void> PostUpdateKYDetails(std::string aadhar_no_text, std::string aadhar_img_text,
                                           std::string pan_img_text, std::string pan_no_text);
    // The prefill from the last profile reply (a form only from a single row), with its stored pictures.
    void SetBankDetails();
    void SetCryptoDetails();
    void SetKYCDetails();
    // The three prefills in order: what the settings load runs at its end.
    void FillDetailsForms();
    engine::Task<void> DownloadPassbookImage();
    engine::Task<void> DownloadCryptoImage();
    engine::Task<void> DownloadAadharImage();
    engine::Task<void> DownloadPanImage();

protected:
    void awake() override;
    void onEnable() override;

private:
    // The profile request and its handling through a handle: the 411 answer signs out even when
    // the screen has gone meanwhile (another 411 may already have changed the scene).
    static engine::Task<void> LoadProfile(engine::Handle<Profile> self, std::string userId, std::string token);
};

}  // namespace Quillnet
