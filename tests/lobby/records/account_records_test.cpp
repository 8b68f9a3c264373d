#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "lobby/records/account_records.h"

namespace {

using engine::json::readRecord;

TEST(AccountRecords, LoginReplyKeepsRowsInOrderAndNumbersAsTheirText) {
    auto read = readRecord<Quillnet::newLogInOutputs>(R"({
        "message": "Login Successful", "code": 200,
        "user_data": [{"id": "7", "name": "Asha", "wallet": 12.50, "password": "hunter2", "token": "t-1"},
                      {"id": "8", "name": "Second"}],
        "setting": {"dollar": 83, "share_text": "Join me", "referral_link": "https://r.test/x"},
        "notification_image": "welcome.png",
        "extra_key": {"ignored": true}
    })");
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(read->code, 200);
    ASSERT_TRUE(read->user_data);
    ASSERT_EQ(read->user_data->size(), 2u);
    EXPECT_EQ(read->user_data->front().wallet, "12.50");
    EXPECT_EQ(read->user_data->front().token, "t-1");
    EXPECT_EQ(read->setting->dollar, "83");
    EXPECT_FALSE(read->user_kyc);  // absent list stays absent
    EXPECT_FALSE(read->app_banner);
}

TEST(AccountRecords, OtpIdsFromANumberAndFromDigitTextAgree) {
    auto sent = readRecord<Quillnet::OtpOutputs>(R"({"message": "sent", "otp_id": 4711, "code": 200})");
    auto forgot = readRecord<Quillnet::OTP>(R"({"message": "sent", "otp_id": "4711", "code": 200})");
    ASSERT_TRUE(sent);
    ASSERT_TRUE(forgot);
    EXPECT_EQ(sent->otp_id, 4711);
    EXPECT_EQ(forgot->otp_id, "4711");
    // The send-OTP record also takes the id as digit text.
    auto asText = readRecord<Quillnet::OtpOutputs>(R"({"otp_id": "4711", "code": 200})");
    ASSERT_TRUE(asText);
    EXPECT_EQ(asText->otp_id, 4711);
}

TEST(AccountRecords, SettingsRowSecretsAreDroppedAndNeverLogged) {
    engine::LogCapture capture;
    auto read = readRecord<Quillnet::UserSettingOutPuts>(R"({
        "message": "ok", "code": 200, "avatar": ["a1.png", "a2.png"],
        "app_banner": [{"id": "1", "banner": "b1.png"}, {"id": "2", "banner": "b2.png"}],
        "setting": {"id": "1", "password": "admin-secret", "razor_secret_key": "rk-secret",
                    "payumoney_salt": "salt-secret", "default_otp": "1234", "server_key": "sk-secret",
                    "share_text": "hello"}
    })");
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(read->setting.share_text, "hello");
    ASSERT_TRUE(read->avatar);
    EXPECT_EQ(read->avatar->at(1), "a2.png");
    ASSERT_TRUE(read->app_banner);
    EXPECT_EQ(read->app_banner->at(0).banner, "b1.png");
    EXPECT_FALSE(capture.contains("secret"));
}

TEST(AccountRecords, WelcomeBonusAndNullsAndWrongTypes) {
    engine::LogCapture capture;
    auto read = readRecord<Quillnet::WelcomBonusRoot>(R"({
        "message": null, "today_collected": 0, "collected_days": "3",
        "welcome_bonus": [{"coin": 10}, {"coin": "20"}], "code": [200]
    })");
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(read->message, "");
    EXPECT_EQ(read->today_collected, "0");
    EXPECT_EQ(read->collected_days, 3);
    ASSERT_TRUE(read->welcome_bonus);
    EXPECT_EQ(read->welcome_bonus->at(0).coin, "10");
    EXPECT_EQ(read->code, 0);  // unreadable: default, one warning
    EXPECT_EQ(capture.count("code"), 1u);
    EXPECT_FALSE(readRecord<Quillnet::Wallet>("<html>502</html>"));
}

}  // namespace
