/*
 * Declares plain data records for JSON replies, each followed by a macro call that lists its
 * fields for the JSON layer. Row types such as UserDatum and AppBanner are nested in the reply
 * types, which add the message and the result code. Apart from the codes, the lists and the nested
 * records, values are kept as text, so code that needs a number or a flag has to convert it first.
 * A field added to a struct must be added to its macro list as well.
 */
#pragma once

// Replies of the profile, wallet and settings requests, shared by the foundation (backend client, sprite
// manager) and the subsystems above it. Field names are the backend's JSON keys, in the backend's order.
// Secrets the client never reads (the user's password, the settings row's passwords, gateway keys and salts)
// are deliberately not declared: they are dropped at parse and never sit in memory, the store or the log.

#include <optional>
#include <string>

#include "engine/json/record.h"

namespace Quillnet {

// The row includes `token`, so a reply text that contains it has to go through RedactForLog before
// it is logged.
struct UserDatum {
    // All members are strings, so positional brace initialization would still compile after a
    // field is inserted or moved, with the values silently landing in the wrong members. Assign by
    // name instead.
    std::string id, name, user_type, bank_detail, adhar_card, upi, mobile, email, source, gender, profile_pic,
        referral_code, referred_by, wallet, unutilized_wallet, winning_wallet, bonus_wallet, spin_remaining, fcm,
        table_id, poker_table_id, head_tail_room_id, rummy_table_id, ander_bahar_room_id, dragon_tiger_room_id,
        jackpot_room_id, seven_up_room_id, rummy_pool_table_id, rummy_deal_table_id, color_prediction_room_id,
        color_prediction_1_min_room_id, color_prediction_3_min_room_id, car_roulette_room_id,
        animal_roulette_room_id, ludo_table_id, red_black_id, baccarat_id, jhandi_munda_id, roulette_id,
        rummy_tournament_table_id, target_room_id, ander_bahar_plus_room_id, golden_wheel_room_id,
        golden_wheel_star, game_played, token, status, premium, app_version, user_category_id, unique_token,
        added_date, updated_date, isDeleted, user_category;
};
// The names here are the JSON keys, so their spelling is part of the protocol: `adhar_card` in
// this row and `aadhar_no` in UserKyc must stay different.
ENGINE_JSON_RECORD(UserDatum, id, name, user_type, bank_detail, adhar_card, upi, mobile, email, source, gender,
                   profile_pic, referral_code, referred_by, wallet, unutilized_wallet, winning_wallet, bonus_wallet,
                   spin_remaining, fcm, table_id, poker_table_id, head_tail_room_id, rummy_table_id,
                   ander_bahar_room_id, dragon_tiger_room_id, jackpot_room_id, seven_up_room_id,
                   rummy_pool_table_id, rummy_deal_table_id, color_prediction_room_id,
                   color_prediction_1_min_room_id, color_prediction_3_min_room_id, car_roulette_room_id,
                   animal_roulette_room_id, ludo_table_id, red_black_id, baccarat_id, jhandi_munda_id, roulette_id,
                   rummy_tournament_table_id, target_room_id, ander_bahar_plus_room_id, golden_wheel_room_id,
                   golden_wheel_star, game_played, token, status, premium, app_version, user_category_id,
                   unique_token, added_date, updated_date, isDeleted, user_category)

struct UserKyc {
    // `status` and `reason` belong to this row; UserDatum has a `status` of its own, and the two
    // are separate values.
    std::string id, user_id, pan_no, pan_img, aadhar_no, aadhar_img, status, reason, added_date, updated_date,
        isDeleted;
};
ENGINE_JSON_RECORD(UserKyc, id, user_id, pan_no, pan_img, aadhar_no, aadhar_img, status, reason, added_date,
                   updated_date, isDeleted)

struct UserBankDetail {
    // This is the row type the login and profile reply uses, although the reply's member has the
    // plural name `user_bank_details`. The similarly named UserBankDetails is a different type.
    std::string id, user_id, bank_name, ifsc_code, acc_holder_name, acc_no, passbook_img, crypto_address,
        crypto_wallet_type, crypto_qr, added_date, updated_date, isDeleted;
};
ENGINE_JSON_RECORD(UserBankDetail, id, user_id, bank_name, ifsc_code, acc_holder_name, acc_no, passbook_img,
                   crypto_address, crypto_wallet_type, crypto_qr, added_date, updated_date, isDeleted)

// An older bank row without the crypto fields; no reply holds it.
struct UserBankDetails {
    // Differs from UserBankDetail by lacking `crypto_address`, `crypto_wallet_type` and
    // `crypto_qr`, which sit between `passbook_img` and `added_date` there.
    std::string id, user_id, bank_name, ifsc_code, acc_holder_name, acc_no, passbook_img, added_date, updated_date,
        isDeleted;
};
ENGINE_JSON_RECORD(UserBankDetails, id, user_id, bank_name, ifsc_code, acc_holder_name, acc_no, passbook_img,
                   added_date, updated_date, isDeleted)

// The `setting` object of the login and profile replies.
struct settings {
    // Easily confused with `Setting`, which differs in name only by its capital and the missing
    // final s. This short one is used by newLogInOutputs, the long one by UserSettingOutPuts, and
    // both replies call the member `setting`.
    std::string min_redeem, referral_amount, contact_us, terms, privacy_policy, help_support, app_version,
        share_text, dollar, referral_link, referral_id;
};
ENGINE_JSON_RECORD(settings, min_redeem, referral_amount, contact_us, terms, privacy_policy, help_support,
                   app_version, share_text, dollar, referral_link, referral_id)

// The backend's settings row, carried and never read.
struct Setting {
    // Shares keys such as `min_redeem`, `referral_amount` and `app_version` with `settings`, but
    // the types are unrelated, so a key changed in one has to be changed in the other by hand.
    std::string id, first_name, last_name, email_id, mobile, role, status, min_redeem, referral_amount,
        game_referral_percent, referral_id, referral_link, level_1, level_2, level_3, level_4, level_5, contact_us,
        about_us, refund_policy, terms, privacy_policy, help_support, admin_coin, jackpot_coin, jackpot_status,
        game_for_private, app_version, app_url, logo, sms_url, joining_amount, admin_commission, whats_no, bonus,
        bonus_amount, payment_gateway, neokred_project_id, upi_id, symbol, upi_merchant_id, cashfree_client_id,
        cashfree_stage, paytm_mercent_id, share_text, bank_detail_field, adhar_card_field, upi_field, ban_states,
        app_message, robot_teenpatti, robot_rummy, extra_spinner, ander_bahar_random, dragon_tiger_random,
        jackpot_random, up_down_random, car_roulette_random, animal_roulette_random, color_prediction_random,
        color_prediction_1_min_random, color_prediction_3_min_random, head_tail_random, red_black_random,
        bacarate_random, jhandi_munda_random, roulette_random, ander_bahar_plus_random, target_random,
        golden_wheel_random, created_date, updated_date, isDeleted;
};
// Spellings such as `paytm_mercent_id` and `bacarate_random` are keys too; correcting them here
// would stop them matching the reply.
ENGINE_JSON_RECORD(Setting, id, first_name, last_name, email_id, mobile, role, status, min_redeem, referral_amount,
                   game_referral_percent, referral_id, referral_link, level_1, level_2, level_3, level_4, level_5,
                   contact_us, about_us, refund_policy, terms, privacy_policy, help_support, admin_coin,
                   jackpot_coin, jackpot_status, game_for_private, app_version, app_url, logo, sms_url,
                   joining_amount, admin_commission, whats_no, bonus, bonus_amount, payment_gateway,
                   neokred_project_id, upi_id, symbol, upi_merchant_id, cashfree_client_id, cashfree_stage,
                   paytm_mercent_id, share_text, bank_detail_field, adhar_card_field, upi_field, ban_states,
                   app_message, robot_teenpatti, robot_rummy, extra_spinner, ander_bahar_random,
                   dragon_tiger_random, jackpot_random, up_down_random, car_roulette_random,
                   animal_roulette_random, color_prediction_random, color_prediction_1_min_random,
                   color_prediction_3_min_random, head_tail_random, red_black_random, bacarate_random,
                   jhandi_munda_random, roulette_random, ander_bahar_plus_random, target_random,
                   golden_wheel_random, created_date, updated_date, isDeleted)

struct AppBanner {
    // The dates are `createdDate` and `updatedDate` here, while Setting has `created_date` and
    // UserDatum `added_date`; the styles cannot be unified without losing the match with the JSON.
    std::string id, banner, createdDate, updatedDate, isDeleted;
};
ENGINE_JSON_RECORD(AppBanner, id, banner, createdDate, updatedDate, isDeleted)

// Reply of "/api/User/login" and "/api/User/profile".
struct newLogInOutputs {
    std::string message;
    // The rows come as lists, so a reader has to check that a list is not empty before taking its
    // first row.
    engine::json::List<UserDatum> user_data;
    engine::json::List<UserKyc> user_kyc;
    engine::json::List<UserBankDetail> user_bank_details;
    // Plain strings, not records, unlike the other lists of this reply.
    engine::json::List<std::string> avatar;
    // Test it before use: reading an empty optional through `*` or `->` is undefined behaviour.
    std::optional<settings> setting;  // absent from a malformed reply
    std::string notification_image;
    engine::json::List<AppBanner> app_banner;
    // Starts at 0, which is not the success code 200, so a reply object that was never filled does
    // not pass for a success.
    int code = 0;
};
ENGINE_JSON_RECORD(newLogInOutputs, message, user_data, user_kyc, user_bank_details, avatar, setting,
                   notification_image, app_banner, code)

// Reply of "/api/user/setting".
struct UserSettingOutPuts {
    std::string message;
    std::string notification_image;
    engine::json::List<AppBanner> app_banner;
    engine::json::List<std::string> avatar;
    // Held by value, so unlike the optional in newLogInOutputs it has no absent state: an unfilled
    // one is simply a row of empty strings.
    Setting setting;
    int code = 0;
};
ENGINE_JSON_RECORD(UserSettingOutPuts, message, notification_image, app_banner, avatar, setting, code)

// Reply of "/api/User/wallet".
struct Wallet {
    // The four balances have the same keys as in UserDatum but another order: `winning_wallet`
    // comes before `unutilized_wallet` here and after it there, so copy them by name. They are
    // text, and comparing them as text misleads: "90" sorts after "100".
    std::string message, wallet, winning_wallet, unutilized_wallet, bonus_wallet;
    int code = 0;
};
ENGINE_JSON_RECORD(Wallet, message, wallet, winning_wallet, unutilized_wallet, bonus_wallet, code)

}  // namespace Quillnet
