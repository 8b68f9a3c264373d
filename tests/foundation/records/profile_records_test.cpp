/*
 * Reads two sample JSON replies into the profile records and checks what arrives in the fields.
 * The result of readRecord tests true on success and carries an error text otherwise, so each test
 * asserts it before reaching through it. Lists and nested rows are optional in places, and an
 * absent one has to stay distinguishable from an empty one.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "foundation/records/profile_records.h"

namespace {

using engine::json::readRecord;

TEST(ProfileRecords, LoginReplyKeepsRowsInOrderAndNumbersAsTheirText) {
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
    // The reply holds a bare number; reading it as a floating-point value and printing it would
    // give 12.5 and lose the zero.
    EXPECT_EQ(read->user_data->front().wallet, "12.50");
    EXPECT_EQ(read->user_data->front().token, "t-1");
    EXPECT_EQ(read->setting->dollar, "83");
    EXPECT_FALSE(read->user_kyc);  // absent list stays absent
    EXPECT_FALSE(read->app_banner);
}

TEST(ProfileRecords, SettingsRowSecretsAreDroppedAndNeverLogged) {
    // Has to exist before the read, so that lines logged during parsing are caught.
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
    // One word covers four of the values in the row as well as the key razor_secret_key.
    EXPECT_FALSE(capture.contains("secret"));
}

}  // namespace
