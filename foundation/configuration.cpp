/*
 * Supplies the app's settings: the server addresses, the API token with the certificate and files
 * paths, and the values kept in the device store. Configure builds the addresses from two hosts;
 * it runs once during static initialisation and can be called again to move to other hosts. The
 * token and the two paths are resolved at first use and held in function statics, which their
 * setters overwrite. The store getters hold nothing themselves, so each call returns what is
 * stored at that moment.
 */
#include "foundation/configuration.h"

#include <cstdlib>
#include <fstream>

#include "engine/store/device_store.h"
#include "foundation/build_settings.h"

namespace Quillnet {
namespace {

std::string read(const char* key) { return engine::DeviceStore::instance().getString(key); }

// The first source that is not empty wins: the build setting, then the environment variable, then
// the first line of the token file.
std::string tokenFromSettings() {
    if (*BuildSettings::kApiToken) return BuildSettings::kApiToken;
    // getenv gives null for an unset variable, so the pointer is tested before its first
    // character; a variable set to an empty text counts as unset.
    if (const char* env = std::getenv("QUILLNET_API_TOKEN"); env && *env) return env;
    std::ifstream in(BuildSettings::kApiTokenFile);
    std::string line;
    // If the file cannot be opened the read fails and the line stays empty, so the token is "" and
    // no error is raised here. Carriage returns and spaces at the end are cut: "abc \r" becomes
    // "abc", which keeps them out of the Token header.
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

std::string& apiToken() {
    // Resolved once, at the first call; later changes to the environment or the file are not
    // noticed. The reference returned is what SetApiToken writes through.
    static std::string token = tokenFromSettings();
    return token;
}

std::string& caFile() {
    static std::string path = BuildSettings::kCaFile;
    return path;
}

std::string& filesDir() {
    static std::string path = [] {
        // The environment goes before the build setting, so a run can use another folder without a
        // rebuild. Both returns build a std::string because the lambda must have a single return
        // type.
        if (const char* env = std::getenv("QUILLNET_FILES_DIR"); env && *env) return std::string(env);
        return std::string(BuildSettings::kFilesDir);
    }();
    return path;
}

// The settings name a host; a scheme or trailing slash given with it is dropped, not doubled.
std::string bareHost(std::string host) {
    for (const char* scheme : {"https://", "wss://"})
        if (host.rfind(scheme, 0) == 0) host.erase(0, std::char_traits<char>::length(scheme));
    while (!host.empty() && host.back() == '/') host.pop_back();
    return host;
}

// Joined before main() so the addresses hold the build's hosts from the start.
const bool joined = (Configuration::Configure(Configuration::BuildHosts()), true);

}  // namespace

Configuration::Hosts Configuration::BuildHosts() { return {BuildSettings::kBackendHost, BuildSettings::kSocketHost}; }

// Assigns each address afresh, so repeated calls do not pile up. A copy of an address taken before
// the call keeps the old host.
void Configuration::Configure(const Hosts& hosts) {
    (void)joined;
    BaseUrl = "https://" + bareHost(hosts.backendHost) + "/";
    Website = BaseUrl;
    // Has no slash at the end, unlike BaseUrl; a path added to it must bring its own.
    BaseSocketUrl = "https://" + bareHost(hosts.socketHost);
    APIUrl = BaseUrl + "api/";
    Url = APIUrl;
    UserUrl = BaseUrl + "api/User/";

    // Joined to APIUrl: these hold only the part after "api/".
    LogIn = APIUrl + "User/login";
    Signup = APIUrl + "User/register";
    Usersendotp = APIUrl + "User/send_otp";
    Forgot = APIUrl + "User/forgot_password";
    UpdatePassword = APIUrl + "User/update_password";
    guest_register = APIUrl + "user/guest_register";
    profile = APIUrl + "User/profile";
    Usersetting = APIUrl + "user/setting";
    // Both wallet requests of APIManager and Configuration post here.
    wallet = APIUrl + "User/wallet";
    Update_profile = APIUrl + "user/update_profile";
    Update_kyc = APIUrl + "user/update_kyc";
    Update_bank_details = APIUrl + "user/update_bank_details";
    Change_password = APIUrl + "user/change_password";
    gameonoff = APIUrl + "user/game_on_off";
    Welcomebonus = APIUrl + "User/welcome_bonus";
    Collect_welcome_bonus = APIUrl + "User/collect_welcome_bonus";
    Redeem_list = APIUrl + "Redeem/list";
    Redeem_Withdraw = APIUrl + "Redeem/Withdraw";
    Redeem_Withdraw_custom = APIUrl + "Redeem/Withdraw_custom";
    Withdraw = APIUrl + "User/withdrawal_log";
    GameStatement = APIUrl + "User/getStatement";
    // Gives the same address as CryptoPayment below, so a change of this path has to be made in
    // both places.
    Place_Order_NowPayment = APIUrl + "Plan/Place_Order_NowPayment";

    // Whole addresses.
    GameNotificcations = BaseUrl + "api/User/randomBoatUsers";
    Get_Notification = BaseUrl + "api/User/getNotifications";
    createticket = BaseUrl + "api/User/createTicket";
    getticket = BaseUrl + "api/User/getTickets";
    PlanChips = BaseUrl + "api/plan";
    UpiGateway = BaseUrl + "api/Plan/Place_Order_Upi_Gateway";
    addcash = BaseUrl + "api/Plan/addcash";
    addcashgetQR = BaseUrl + "api/Plan/get_qr";
    USDT_Get_QR = BaseUrl + "api/Plan/get_usdt_qr";
    CryptoPayment = BaseUrl + "api/Plan/Place_Order_NowPayment";
    purchasehistory = BaseUrl + "api/User/purchase_history";
    // This and the next two are folder prefixes: they end in a slash so that a file name can
    // follow directly.
    ProfileImage = BaseUrl + "data/post/";
    BannerImage = BaseUrl + "uploads/banner/";
    NotificationBannerImage = BaseUrl + "uploads/images/";
    PrivacyAndpolicy = BaseUrl + "privacy-policy";
    TermsAndCondititon = BaseUrl + "terms-conditions";

    // The history addresses share "api/User/" and differ only in the last part. That part does not
    // always follow the field's name: Rummy_PointGameHistory ends in "rummy_gamelog_history", the
    // other two rummy fields in "wallet_history_rummy_" plus their kind.
    AndarBaharHistory = BaseUrl + "api/User/wallet_history";
    AndarBaharPlusHistory = BaseUrl + "api/User/wallet_history_andar_bahar_plus";
    AviatorMyHistory = BaseUrl + "api/User/aviator_myHistory";
    CarRoulletGameHistory = BaseUrl + "api/User/wallet_history_car_roulette";
    AnimalRoulletGameHistory = BaseUrl + "api/User/wallet_history_animal_roulette";
    JackPotGameHistory = BaseUrl + "api/User/wallet_history_jackpot";
    RedAndBlackGameHistory = BaseUrl + "api/User/wallet_history_red_black";
    BaccaratGameHistory = BaseUrl + "api/User/wallet_history_baccarat";
    Rummy_poolGameHistory = BaseUrl + "api/User/wallet_history_rummy_pool";
    Rummy_dealGameHistory = BaseUrl + "api/User/wallet_history_rummy_deal";
    Rummy_PointGameHistory = BaseUrl + "api/User/rummy_gamelog_history";
    JhandiMundaGameHistory = BaseUrl + "api/User/jhandiMunda_gamelog_history";
    PockerGameHistory = BaseUrl + "api/User/poker_gamelog_history";
    TeenPattiHistory = BaseUrl + "api/User/teenpatti_gamelog_history";
    sevenupdownHistory = BaseUrl + "api/User/wallet_history_seven_up";
    HeadAndTileGameHistory = BaseUrl + "api/User/wallet_history_head_tail";
    DragonTigerHistory = BaseUrl + "api/User/wallet_history_dragon";
    RouletteGameHistory = BaseUrl + "api/User/wallet_history_roulette";
    Color_PredicationGameHistory = BaseUrl + "api/User/wallet_history_color_prediction";
}

// Refers to the held token itself, so a reference kept by the caller shows a later SetApiToken.
const std::string& Configuration::ApiToken() { return apiToken(); }
void Configuration::SetApiToken(std::string token) { apiToken() = std::move(token); }
const std::string& Configuration::CaFile() { return caFile(); }
// AppHttpClient compares this path with the client's options at each call, so a new one takes
// effect with the next request.
void Configuration::SetCaFile(std::string path) { caFile() = std::move(path); }
const std::string& Configuration::FilesDir() { return filesDir(); }
// AudioUtil caches clips by full path, so after a change of folder the sounds are loaded again
// from the new one.
void Configuration::SetFilesDir(std::string path) { filesDir() = std::move(path); }

std::string Configuration::GetId() { return read("id"); }
std::string Configuration::GetToken() { return read("token"); }
std::string Configuration::GetName() { return read("name"); }
std::string Configuration::GetMobile() { return read("mobile"); }
std::string Configuration::getmobile() { return read("mobile"); }
std::string Configuration::getemail() { return read("email"); }
std::string Configuration::GetProfilePic() { return read("profile_pic"); }
std::string Configuration::GetPassbookPic() { return read("passbook_pic"); }
std::string Configuration::GetAdharPic() { return read("adhar_pic"); }
std::string Configuration::GetPanPic() { return read("pan_pic"); }
// Written by GetWallet and GetProfileWallet when the backend answers with code 200.
std::string Configuration::GetWallet() { return read("wallet"); }
std::string Configuration::GetWinning() { return read("winning"); }
std::string Configuration::GetBonus() { return read("bonus"); }
std::string Configuration::GetUnutilized() { return read("unutilized"); }
std::string Configuration::getdollar() { return read("getdollar"); }
// Holds "on" or, when switched off, an empty text; callers compare with "on".
std::string Configuration::GetSound() { return read("sound"); }
std::string Configuration::GetMusic() { return read("music"); }

void Configuration::StoreSoundDefaults() {
    auto& store = engine::DeviceStore::instance();
    for (const char* key : {"music", "sound"}) {
        // Asks whether the key exists, not whether its text is empty: switched off is stored as
        // "", and a test for empty text would turn the sound on again each time the service is
        // enabled.
        if (store.hasKey(key)) continue;
        store.setString(key, "on");
        store.save();
    }
}
std::string Configuration::getabid() { return read("abid"); }
std::string Configuration::getFCMToken() { return read("FCMToken"); }
std::string Configuration::GetWithdraw() { return read("withdraw"); }
std::string Configuration::GetAddCash() { return read("addcash"); }
// The key is not always the method's name: here it is "m_id", and gethntid below reads "htid".
// Code that stores such a value must use the key.
std::string Configuration::GetTournament_ID() { return read("m_id"); }
std::string Configuration::GetRoomCode() { return read("room_code"); }
std::string Configuration::GetTableID() { return read("table_id"); }
std::string Configuration::getcreate() { return read("create"); }
std::string Configuration::getjoin() { return read("join"); }
std::string Configuration::getsevenupdownid() { return read("sevenupdownid"); }
std::string Configuration::getbacid() { return read("bacid"); }
std::string Configuration::gethntid() { return read("htid"); }
std::string Configuration::getrbid() { return read("rbid"); }
std::string Configuration::getjptid() { return read("jptid"); }
std::string Configuration::getcpid() { return read("cpid"); }
std::string Configuration::getjmid() { return read("jmid"); }
std::string Configuration::getbankfilledornot() { return read("getbankfilledornot"); }
std::string Configuration::getcryptofilledornot() { return read("getcryptofilledornot"); }

}  // namespace Quillnet
