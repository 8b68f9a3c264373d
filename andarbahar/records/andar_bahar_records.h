/*
 * Plain data holders for three server replies, each struct paired with an ENGINE_JSON_RECORD line
 * that names its fields for the JSON layer. RootObject is the top of a round status and nests the
 * lists of bots, game data, cards, bets and winnings, while the two bet replies stand alone. A
 * field added to a struct has to be named in its record line too. Numeric members start at zero,
 * so a fresh record holds defined values.
 */
#pragma once

// The table's wire records: the round status of "ander_bahar_status" and the replies of the bet
// and result requests. Field names are the server's JSON keys.

#include <string>

#include "engine/json/record.h"

namespace Quillnet {

// Every field is text, coin included, so it has to be parsed before any arithmetic.
struct BotUser {
    std::string id, name, gender, coin, avatar, added_date, updated_date, isDeleted;
};
ENGINE_JSON_RECORD(BotUser, id, name, gender, coin, avatar, added_date, updated_date, isDeleted)

struct ABGameData {
    std::string id, room_id, main_card, winning, status, added_date;
    int time_remaining = 0;
    std::string end_datetime, updated_date;
};
ENGINE_JSON_RECORD(ABGameData, id, room_id, main_card, winning, status, added_date, time_remaining, end_datetime,
                   updated_date)

struct GameCard {
    std::string id, ander_bahar_id, card, added_date;
};
ENGINE_JSON_RECORD(GameCard, id, ander_bahar_id, card, added_date)

struct LastWinning {
    std::string id, room_id, main_card, winning, status, winning_amount, user_amount, comission_amount,
        total_amount, admin_profit, end_datetime, random, added_date, updated_date;
};
ENGINE_JSON_RECORD(LastWinning, id, room_id, main_card, winning, status, winning_amount, user_amount,
                   comission_amount, total_amount, admin_profit, end_datetime, random, added_date, updated_date)

struct LastBet {
    // The key is ander_baher_id here but ander_bahar_id in GameCard; both spellings must stay, or
    // the JSON keys no longer match.
    std::string id, ander_baher_id, user_id, bet, amount, winning_amount, user_amount, comission_amount, added_date;
};
ENGINE_JSON_RECORD(LastBet, id, ander_baher_id, user_id, bet, amount, winning_amount, user_amount,
                   comission_amount, added_date)

// One round status.
struct RootObject {
    engine::json::List<BotUser> bot_user;
    std::string message;
    engine::json::List<ABGameData> game_data;
    engine::json::List<GameCard> game_cards;
    engine::json::List<LastBet> last_bet;
    int online = 0;
    int ander_bet = 0;
    int bahar_bet = 0;
    engine::json::List<LastWinning> last_winning;
    int code = 0;
};
ENGINE_JSON_RECORD(RootObject, bot_user, message, game_data, game_cards, last_bet, online, ander_bet, bahar_bet,
                   last_winning, code)

// Reply of "/api/AnderBahar/place_bet".
struct JsonResponse {
    std::string message;
    int bet_id = 0;
    std::string wallet;
    int code = 0;
};
ENGINE_JSON_RECORD(JsonResponse, message, bet_id, wallet, code)

// Reply of "api/AnderBahar/get_result".
struct AndarBaharBetResult {
    // A float holds every whole number exactly only up to 16,777,216; amounts beyond that may be
    // rounded.
    float win_amount = 0.0f;
    float bet_amount = 0.0f;
    float diff_amount = 0.0f;
    std::string message;
    int code = 0;
    std::string wallet;
};
ENGINE_JSON_RECORD(AndarBaharBetResult, win_amount, bet_amount, diff_amount, message, code, wallet)

}  // namespace Quillnet
