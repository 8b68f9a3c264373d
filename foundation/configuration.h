#pragma once

#include <string>

#include "engine/core/task.h"

namespace Quillnet {

// The session keys of the device store and the backend's addresses. Every address is a whole
// address, joined from the host settings of the build; Configure() re-joins them for another host
// (the front-end's --backend-host, tests against a sandbox on a free port).
class Configuration {
public:
    struct Hosts {
        std::string backendHost;  // host[:port]
        std::string socketHost;   // host[:port]
    };

    // Joins every address anew from these hosts.
    static void Configure(const Hosts& hosts);
    static Hosts BuildHosts();

    // The static API token sent in the Token header: the build setting, else $QUILLNET_API_TOKEN,
    // else the first line of the token file setting. Never log it.
    static const std::string& ApiToken();
    static void SetApiToken(std::string token);
    // Extra CA certificate trusted for TLS ("" when none).
    static const std::string& CaFile();
    static void SetCaFile(std::string path);
    // Folder of the files shipped with the app (sounds under "Audio"): $QUILLNET_FILES_DIR, else the
    // build setting.
    static const std::string& FilesDir();
    static void SetFilesDir(std::string path);

    // Store getters: the store's text for the key, "" when absent.
    static std::string GetId();
    static std::string GetToken();
    static std::string GetName();
    static std::string GetMobile();
    static std::string getmobile();
    static std::string getemail();
    static std::string GetProfilePic();
    static std::string GetPassbookPic();
    static std::string GetAdharPic();
    static std::string GetPanPic();
    static std::string GetWallet();
    static std::string GetWinning();
    static std::string GetBonus();
    static std::string GetUnutilized();
    static std::string getdollar();
    static std::string GetSound();
    static std::string GetMusic();
    // Stores "on" for music and sound when the store holds no choice yet (a first start); each write is saved.
    static void StoreSoundDefaults();
    static std::string getabid();
    static std::string getFCMToken();
    // Keys nothing in this client writes (other games' screens).
    static std::string GetWithdraw();
    static std::string GetAddCash();
    static std::string GetTournament_ID();
    static std::string GetRoomCode();
    static std::string GetTableID();
    static std::string getcreate();
    static std::string getjoin();
    static std::string getsevenupdownid();
    static std::string getbacid();
    static std::string gethntid();
    static std::string getrbid();
    static std::string getjptid();
    static std::string getcpid();
    static std::string getjmid();
    static std::string getbankfilledornot();
    static std::string getcryptofilledornot();

    // Re-reads the wallet (`user_id` and `token`), stores "wallet" on code 200 and logs the reply's
    // message and code. Needs the backend client.
    static engine::Task<void> GetProfileWallet();

    // Addresses.
    static inline std::string BaseUrl, Website, BaseSocketUrl, APIUrl, Url, UserUrl;
    static inline std::string LogIn, Signup, Usersendotp, Forgot, UpdatePassword, guest_register, profile,
        Usersetting, wallet, Update_profile, Update_kyc, Update_bank_details, Change_password, gameonoff,
        Welcomebonus, Collect_welcome_bonus, GameNotificcations, Get_Notification, createticket, getticket;
    static inline std::string PlanChips, UpiGateway, addcash, addcashgetQR, USDT_Get_QR, Place_Order_NowPayment,
        CryptoPayment, purchasehistory, Redeem_list, Redeem_Withdraw, Redeem_Withdraw_custom, Withdraw,
        GameStatement;
    static inline std::string ProfileImage, BannerImage, NotificationBannerImage, PrivacyAndpolicy,
        TermsAndCondititon;
    static inline std::string AndarBaharHistory, AndarBaharPlusHistory, AviatorMyHistory, CarRoulletGameHistory,
        AnimalRoulletGameHistory, JackPotGameHistory, RedAndBlackGameHistory, BaccaratGameHistory,
        Rummy_poolGameHistory, Rummy_dealGameHistory, Rummy_PointGameHistory, JhandiMundaGameHistory,
        PockerGameHistory, TeenPattiHistory, sevenupdownHistory, HeadAndTileGameHistory, DragonTigerHistory,
        RouletteGameHistory, Color_PredicationGameHistory;
};

}  // namespace Quillnet
