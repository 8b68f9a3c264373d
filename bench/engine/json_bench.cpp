// Time to read one large reply into its record: a profile reply with its user row, KYC, bank row,
// settings, avatars and banners (about 150 values).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/json/record.h"

namespace benchrecords {

using engine::json::List;

struct UserDatum {
    std::string id, name, user_type, bank_detail, adhar_card, upi, password, mobile, email, source, gender,
        profile_pic, referral_code, referred_by, wallet, unutilized_wallet, winning_wallet, bonus_wallet,
        spin_remaining, fcm, table_id, poker_table_id, head_tail_room_id, rummy_table_id, ander_bahar_room_id,
        dragon_tiger_room_id, jackpot_room_id, seven_up_room_id, rummy_pool_table_id, rummy_deal_table_id,
        color_prediction_room_id, color_prediction_1_min_room_id, color_prediction_3_min_room_id,
        car_roulette_room_id, animal_roulette_room_id, ludo_table_id, red_black_id, baccarat_id, jhandi_munda_id,
        roulette_id, rummy_tournament_table_id, target_room_id, ander_bahar_plus_room_id, golden_wheel_room_id,
        golden_wheel_star, game_played, token, status, premium, app_version, user_category_id, unique_token,
        added_date, updated_date, isDeleted, user_category;
};
ENGINE_JSON_RECORD(UserDatum, id, name, user_type, bank_detail, adhar_card, upi, password, mobile, email, source,
                   gender, profile_pic, referral_code, referred_by, wallet, unutilized_wallet, winning_wallet,
                   bonus_wallet, spin_remaining, fcm, table_id, poker_table_id, head_tail_room_id, rummy_table_id,
                   ander_bahar_room_id, dragon_tiger_room_id, jackpot_room_id, seven_up_room_id,
                   rummy_pool_table_id, rummy_deal_table_id, color_prediction_room_id,
                   color_prediction_1_min_room_id, color_prediction_3_min_room_id, car_roulette_room_id,
                   animal_roulette_room_id, ludo_table_id, red_black_id, baccarat_id, jhandi_munda_id, roulette_id,
                   rummy_tournament_table_id, target_room_id, ander_bahar_plus_room_id, golden_wheel_room_id,
                   golden_wheel_star, game_played, token, status, premium, app_version, user_category_id,
                   unique_token, added_date, updated_date, isDeleted, user_category)

struct UserKyc {
    std::string id, user_id, pan_no, pan_img, aadhar_no, aadhar_img, status, reason, added_date, updated_date,
        isDeleted;
};
ENGINE_JSON_RECORD(UserKyc, id, user_id, pan_no, pan_img, aadhar_no, aadhar_img, status, reason, added_date,
                   updated_date, isDeleted)

struct UserBankDetail {
    std::string id, user_id, bank_name, ifsc_code, acc_holder_name, acc_no, passbook_img, crypto_address,
        crypto_wallet_type, crypto_qr, added_date, updated_date, isDeleted;
};
ENGINE_JSON_RECORD(UserBankDetail, id, user_id, bank_name, ifsc_code, acc_holder_name, acc_no, passbook_img,
                   crypto_address, crypto_wallet_type, crypto_qr, added_date, updated_date, isDeleted)

struct settings {
    std::string min_redeem, referral_amount, contact_us, terms, privacy_policy, help_support, app_version,
        share_text, dollar, referral_link, referral_id;
};
ENGINE_JSON_RECORD(settings, min_redeem, referral_amount, contact_us, terms, privacy_policy, help_support,
                   app_version, share_text, dollar, referral_link, referral_id)

struct AppBanner {
    std::string id, banner, createdDate, updatedDate, isDeleted;
};
ENGINE_JSON_RECORD(AppBanner, id, banner, createdDate, updatedDate, isDeleted)

struct newLogInOutputs {
    std::string message;
    List<UserDatum> user_data;
    List<UserKyc> user_kyc;
    List<UserBankDetail> user_bank_details;
    List<std::string> avatar;
    settings setting;
    std::string notification_image;
    List<AppBanner> app_banner;
    int code = 0;
};
ENGINE_JSON_RECORD(newLogInOutputs, message, user_data, user_kyc, user_bank_details, avatar, setting,
                   notification_image, app_banner, code)

}  // namespace benchrecords

namespace {

template <class R>
void appendRow(std::string& out, int seed) {
    constexpr auto& names = engine::json::detail::RecordInfo<R>::names;
    out += '{';
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i) out += ',';
        out += '"';
        out += names[i];
        out += "\":";
        // A mix of the shapes the backend sends: quoted text, bare numbers, nulls, dates.
        switch ((i + static_cast<std::size_t>(seed)) % 4) {
            case 0: out += "\"" + std::to_string(1000 + i) + "\""; break;
            case 1: out += std::to_string(i) + ".50"; break;
            case 2: out += "\"2024-03-0" + std::to_string(1 + i % 9) + " 12:34:56\""; break;
            default: out += "null"; break;
        }
    }
    out += '}';
}

std::string profileReply() {
    using namespace benchrecords;
    std::string out = R"({"message":"Success","user_data":[)";
    appendRow<UserDatum>(out, 0);
    out += R"(],"user_kyc":[)";
    appendRow<UserKyc>(out, 1);
    out += R"(],"user_bank_details":[)";
    appendRow<UserBankDetail>(out, 2);
    out += R"(],"avatar":[)";
    for (int i = 0; i < 12; ++i) out += (i ? ",\"" : "\"") + std::string("avatar_") + std::to_string(i) + ".png\"";
    out += R"(],"setting":)";
    appendRow<settings>(out, 3);
    out += R"(,"notification_image":"welcome.png","app_banner":[)";
    for (int i = 0; i < 5; ++i) {
        if (i) out += ',';
        appendRow<AppBanner>(out, i);
    }
    out += R"(],"code":200})";
    return out;
}

void BM_ReadProfileReply(benchmark::State& state) {
    const std::string body = profileReply();
    for (auto _ : state) {
        auto read = engine::json::readRecord<benchrecords::newLogInOutputs>(body);
        benchmark::DoNotOptimize(read);
        if (!read || read->code != 200) state.SkipWithError("profile reply did not read");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
    state.counters["body_bytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_ReadProfileReply);

void BM_WriteJsonBody(benchmark::State& state) {
    const std::vector<std::pair<std::string, std::string>> fields = {
        {"user_id", "12345"}, {"token", "0123456789abcdef0123456789abcdef"}, {"game_id", "98765"},
        {"bet", "0"}, {"amount", "100"}};
    for (auto _ : state) benchmark::DoNotOptimize(engine::json::writeStringObject(fields));
}
BENCHMARK(BM_WriteJsonBody);

}  // namespace
