#include <gtest/gtest.h>

#include "foundation/configuration.h"
#include "tests/support/store_fixture.h"

namespace {

using Quillnet::Configuration;

class ConfigurationTest : public ::testing::Test {
protected:
    void SetUp() override { Configuration::Configure({"api.test:9443", "socket.test"}); }
    void TearDown() override { Configuration::Configure(Configuration::BuildHosts()); }
    testsupport::ScopedDeviceStore store;
};

TEST_F(ConfigurationTest, AddressesAreJoinedFromTheHostsKeepingTheirCase) {
    struct Case {
        const std::string& address;
        const char* expected;
    };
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

TEST_F(ConfigurationTest, AHostGivenWithItsSchemeIsNotDoubled) {
    Configuration::Configure({"https://api.test/", "wss://socket.test"});
    EXPECT_EQ(Configuration::LogIn, "https://api.test/api/User/login");
    EXPECT_EQ(Configuration::BaseSocketUrl, "https://socket.test");
}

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
    store.store().deleteAll();
    EXPECT_EQ(Configuration::GetId(), "");
}

}  // namespace
