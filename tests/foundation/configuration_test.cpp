/*
 * Checks the two jobs of the configuration: building the backend's addresses from a pair of hosts,
 * and reading player values from the device store. Configure takes the API host and the socket
 * host and rewrites the shared address strings, which the tests then compare with full texts or
 * with base plus path. The getters go to the store at each call, so a test writes a key and reads
 * it back with no step in between. The addresses are static and outlive a test, so the fixture
 * sets known hosts before each one and restores the built-in hosts after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "foundation/configuration.h"
#include "tests/support/store_fixture.h"

namespace {

using Quillnet::Configuration;

// Gives each test known hosts and a device store of its own. Tests may call Configure again with
// other hosts, since TearDown restores the built-in ones whatever was set last.
class ConfigurationTest : public ::testing::Test {
protected:
    // One host carries a port and the other does not, so both forms are covered: the port has to
    // survive into each API address, and none may be added to the socket address.
    void SetUp() override { Configuration::Configure({"api.test:9443", "socket.test"}); }
    void TearDown() override { Configuration::Configure(Configuration::BuildHosts()); }
    testsupport::ScopedDeviceStore store;
};

TEST_F(ConfigurationTest, AddressesAreJoinedFromTheHostsKeepingTheirCase) {
    // The address is held by reference, so the table names the shared strings themselves without
    // copying them. Configure has already run in SetUp by the time they are compared.
    struct Case {
        const std::string& address;
        const char* expected;
    };
    // Full texts, written out so that a mistake in a shared base cannot hide. The socket address
    // has no slash at its end while the base address has one. Upper and lower case differ between
    // paths on purpose, as in "api/User/login" and "api/user/setting", and must not be evened out.
    const Case cases[] = {
        {Configuration::BaseUrl, "https://api.test:9443/"},
        {Configuration::Website, "https://api.test:9443/"},
        {Configuration::BaseSocketUrl, "https://socket.test"},
        {Configuration::APIUrl, "https://api.test:9443/api/"},
        {Configuration::UserUrl, "https://api.test:9443/api/User/"},
        {Configuration::LogIn, "https://api.test:9443/api/User/login"},
        {Configuration::guest_register, "https://api.test:9443/api/user/guest_register"},
        {Configuration::Usersetting, "https://api.test:9443/api/user/setting"},
        {Configuration::wallet, "https://api.test:9443/api/User/wallet"},
        {Configuration::Place_Order_NowPayment, "https://api.test:9443/api/Plan/Place_Order_NowPayment"},
        {Configuration::CryptoPayment, "https://api.test:9443/api/Plan/Place_Order_NowPayment"},
        {Configuration::GameNotificcations, "https://api.test:9443/api/User/randomBoatUsers"},
        {Configuration::PlanChips, "https://api.test:9443/api/plan"},
        {Configuration::Redeem_Withdraw_custom, "https://api.test:9443/api/Redeem/Withdraw_custom"},
        {Configuration::Withdraw, "https://api.test:9443/api/User/withdrawal_log"},
        {Configuration::ProfileImage, "https://api.test:9443/data/post/"},
        {Configuration::BannerImage, "https://api.test:9443/uploads/banner/"},
        {Configuration::NotificationBannerImage, "https://api.test:9443/uploads/images/"},
        {Configuration::PrivacyAndpolicy, "https://api.test:9443/privacy-policy"},
        {Configuration::TermsAndCondititon, "https://api.test:9443/terms-conditions"},
        {Configuration::AviatorMyHistory, "https://api.test:9443/api/User/aviator_myHistory"},
        {Configuration::JhandiMundaGameHistory, "https://api.test:9443/api/User/jhandiMunda_gamelog_history"},
        {Configuration::Color_PredicationGameHistory, "https://api.test:9443/api/User/wallet_history_color_prediction"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.address, c.expected);
}

// Every address, with the case of its path as the backend spells it.
TEST_F(ConfigurationTest, EveryAddressIsItsBaseFollowedByItsPath) {
    const std::string base = "https://api.test:9443/";
    // Only the part after the base is listed here, so a row reads like the backend's route. A new
    // address needs a row in this table or in the one above, or nothing checks its spelling.
    const std::pair<const std::string&, const char*> cases[] = {
        {Configuration::Url, "api/"},
        {Configuration::Signup, "api/User/register"},
        {Configuration::Usersendotp, "api/User/send_otp"},
        {Configuration::Forgot, "api/User/forgot_password"},
        {Configuration::UpdatePassword, "api/User/update_password"},
        {Configuration::profile, "api/User/profile"},
        {Configuration::Update_profile, "api/user/update_profile"},
        {Configuration::Update_kyc, "api/user/update_kyc"},
        {Configuration::Update_bank_details, "api/user/update_bank_details"},
        {Configuration::Change_password, "api/user/change_password"},
        {Configuration::gameonoff, "api/user/game_on_off"},
        {Configuration::Welcomebonus, "api/User/welcome_bonus"},
        {Configuration::Collect_welcome_bonus, "api/User/collect_welcome_bonus"},
        {Configuration::Get_Notification, "api/User/getNotifications"},
        {Configuration::createticket, "api/User/createTicket"},
        {Configuration::getticket, "api/User/getTickets"},
        {Configuration::UpiGateway, "api/Plan/Place_Order_Upi_Gateway"},
        {Configuration::addcash, "api/Plan/addcash"},
        {Configuration::addcashgetQR, "api/Plan/get_qr"},
        {Configuration::USDT_Get_QR, "api/Plan/get_usdt_qr"},
        {Configuration::purchasehistory, "api/User/purchase_history"},
        {Configuration::Redeem_list, "api/Redeem/list"},
        {Configuration::Redeem_Withdraw, "api/Redeem/Withdraw"},
        {Configuration::GameStatement, "api/User/getStatement"},
        {Configuration::AndarBaharHistory, "api/User/wallet_history"},
        {Configuration::AndarBaharPlusHistory, "api/User/wallet_history_andar_bahar_plus"},
        {Configuration::CarRoulletGameHistory, "api/User/wallet_history_car_roulette"},
        {Configuration::AnimalRoulletGameHistory, "api/User/wallet_history_animal_roulette"},
        {Configuration::JackPotGameHistory, "api/User/wallet_history_jackpot"},
        {Configuration::RedAndBlackGameHistory, "api/User/wallet_history_red_black"},
        {Configuration::BaccaratGameHistory, "api/User/wallet_history_baccarat"},
        {Configuration::Rummy_poolGameHistory, "api/User/wallet_history_rummy_pool"},
        {Configuration::Rummy_dealGameHistory, "api/User/wallet_history_rummy_deal"},
        {Configuration::Rummy_PointGameHistory, "api/User/rummy_gamelog_history"},
        {Configuration::PockerGameHistory, "api/User/poker_gamelog_history"},
        {Configuration::TeenPattiHistory, "api/User/teenpatti_gamelog_history"},
        {Configuration::sevenupdownHistory, "api/User/wallet_history_seven_up"},
        {Configuration::HeadAndTileGameHistory, "api/User/wallet_history_head_tail"},
        {Configuration::DragonTigerHistory, "api/User/wallet_history_dragon"},
        {Configuration::RouletteGameHistory, "api/User/wallet_history_roulette"},
    };
    for (const auto& [address, path] : cases) EXPECT_EQ(address, base + path);
}

// Each getter reads its own key: every key holds a text of its own.
TEST_F(ConfigurationTest, EveryGetterReadsItsOwnKey) {
    using Getter = std::string (*)();
    // The key often differs from the getter's name: gethntid reads "htid" and GetTournament_ID
    // reads "m_id". GetMobile and getmobile share the key "mobile". Values already stored on a
    // device are found by these keys, so changing one makes the old value unreachable.
    const std::pair<Getter, const char*> cases[] = {
        {&Configuration::GetId, "id"},
        {&Configuration::GetToken, "token"},
        {&Configuration::GetName, "name"},
        {&Configuration::GetMobile, "mobile"},
        {&Configuration::getmobile, "mobile"},
        {&Configuration::getemail, "email"},
        {&Configuration::GetProfilePic, "profile_pic"},
        {&Configuration::GetPassbookPic, "passbook_pic"},
        {&Configuration::GetAdharPic, "adhar_pic"},
        {&Configuration::GetPanPic, "pan_pic"},
        {&Configuration::GetWallet, "wallet"},
        {&Configuration::GetWinning, "winning"},
        {&Configuration::GetBonus, "bonus"},
        {&Configuration::GetUnutilized, "unutilized"},
        {&Configuration::getdollar, "getdollar"},
        {&Configuration::GetSound, "sound"},
        {&Configuration::GetMusic, "music"},
        {&Configuration::getabid, "abid"},
        {&Configuration::getFCMToken, "FCMToken"},
        {&Configuration::GetWithdraw, "withdraw"},
        {&Configuration::GetAddCash, "addcash"},
        {&Configuration::GetTournament_ID, "m_id"},
        {&Configuration::GetRoomCode, "room_code"},
        {&Configuration::GetTableID, "table_id"},
        {&Configuration::getcreate, "create"},
        {&Configuration::getjoin, "join"},
        {&Configuration::getsevenupdownid, "sevenupdownid"},
        {&Configuration::getbacid, "bacid"},
        {&Configuration::gethntid, "htid"},
        {&Configuration::getrbid, "rbid"},
        {&Configuration::getjptid, "jptid"},
        {&Configuration::getcpid, "cpid"},
        {&Configuration::getjmid, "jmid"},
        {&Configuration::getbankfilledornot, "getbankfilledornot"},
        {&Configuration::getcryptofilledornot, "getcryptofilledornot"},
    };
    // An absent key yields an empty text and not an error. The key is added to the failure message
    // because the loop would otherwise not show which getter failed.
    for (const auto& [get, key] : cases) EXPECT_EQ(get(), "") << key;  // a fresh install
    // All keys are filled before the first one is read back. A getter that reads a neighbour's key
    // then returns the neighbour's text, such as "value of token" where "value of id" is expected,
    // and fails instead of finding nothing.
    for (const auto& [get, key] : cases) store.store().setString(key, std::string("value of ") + key);
    for (const auto& [get, key] : cases) EXPECT_EQ(get(), std::string("value of ") + key);
}

TEST_F(ConfigurationTest, AHostGivenWithItsSchemeIsNotDoubled) {
    Configuration::Configure({"https://api.test/", "wss://socket.test"});
    EXPECT_EQ(Configuration::LogIn, "https://api.test/api/User/login");
    EXPECT_EQ(Configuration::BaseSocketUrl, "https://socket.test");
}

// Follows a value through its life in the store: absent, written, then cleared. Because the
// getters keep no copy, both the write and the clearing show at the very next call.
TEST_F(ConfigurationTest, GettersReadTheStoreAndAbsentKeysAreEmpty) {
    EXPECT_EQ(Configuration::GetId(), "");
    EXPECT_EQ(Configuration::GetToken(), "");
    EXPECT_EQ(Configuration::GetSound(), "");
    EXPECT_EQ(Configuration::getFCMToken(), "");
    EXPECT_EQ(Configuration::GetTableID(), "");
    store.store().setString("id", "17");
    store.store().setString("mobile", "9876543210");
    store.store().setString("abid", "88");
    EXPECT_EQ(Configuration::GetId(), "17");
    EXPECT_EQ(Configuration::GetMobile(), "9876543210");
    EXPECT_EQ(Configuration::getmobile(), Configuration::GetMobile());
    EXPECT_EQ(Configuration::getabid(), "88");
    // After the clearing the id reads as empty again, just as on a fresh install; a getter that
    // remembered "17" would fail here.
    store.store().deleteAll();
    EXPECT_EQ(Configuration::GetId(), "");
}

}  // namespace
