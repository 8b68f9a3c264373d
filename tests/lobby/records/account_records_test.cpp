/*
 * Checks how JSON replies to the account requests become records when field types vary. A number
 * and its digit text are interchangeable, null turns into the field's default and an unreadable
 * field costs that field alone, while a body that is not JSON fails the whole read.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "lobby/records/account_records.h"

namespace {

using engine::json::readRecord;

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

TEST(AccountRecords, WelcomeBonusAndNullsAndWrongTypes) {
    // Has to exist before the read, so that the warning about the code field is caught and can be
    // counted.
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
