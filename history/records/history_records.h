/*
 * Defines the records that the JSON replies of the bet-history requests are read into. Macros
 * stamp out shapes that differ only in a name, each pairing a struct with its ENGINE_JSON_RECORD
 * line; shapes that fit no macro are written by hand. Entries come first, then the replies whose
 * lists hold them. GameHistory's request template takes a reply's list and two entry texts by
 * member pointer, which works because the lists share one template and the entry fields are
 * std::string.
 */
#pragma once

// Replies of the per-game bet-history requests. Field names are the backend's JSON keys, in the
// backend's order (`comission_amount` and `ander_baher_id` as the backend spells them). Every field
// is text except `code`; each list may be missing from a reply (no list) or present and empty.

#include <string>

#include "engine/json/record.h"

namespace Quillnet {

// Entry shapes that differ only in the name of their game-id field.
#define QUILLNET_HISTORY_BET_ENTRY(Type, gameId)                                                           \
    struct Type {                                                                                          \
        std::string id, gameId, user_id, bet, amount, winning_amount, user_amount, comission_amount,      \
            added_date, room_id;                                                                           \
    };                                                                                                     \
    ENGINE_JSON_RECORD(Type, id, gameId, user_id, bet, amount, winning_amount, user_amount, comission_amount, \
                       added_date, room_id)

// The bet entry with three more texts, the minus_ wallet fields, between comission_amount and
// added_date. gameId is replaced both in the struct and in the record line, so one argument names
// the member in both; a field added to one of the two lists has to be added to the other as well.
#define QUILLNET_HISTORY_SPLIT_ENTRY(Type, gameId)                                                         \
    struct Type {                                                                                          \
        std::string id, gameId, user_id, bet, amount, winning_amount, user_amount, comission_amount,      \
            minus_unutilized_wallet, minus_winning_wallet, minus_bonus_wallet, added_date, room_id;       \
    };                                                                                                     \
    ENGINE_JSON_RECORD(Type, id, gameId, user_id, bet, amount, winning_amount, user_amount, comission_amount, \
                       minus_unutilized_wallet, minus_winning_wallet, minus_bonus_wallet, added_date, room_id)

// No gameId parameter: both users of this shape call the field game_id. It carries an action
// instead of a bet and has no id, winning_amount or room_id, so code that points at winning_amount
// does not compile for these entries.
#define QUILLNET_HISTORY_ACTION_ENTRY(Type)                                                                \
    struct Type {                                                                                          \
        std::string game_id, user_id, action, amount, user_amount, comission_amount, added_date;          \
    };                                                                                                     \
    ENGINE_JSON_RECORD(Type, game_id, user_id, action, amount, user_amount, comission_amount, added_date)

// The stake is called invest here, not amount, and there is no user_id or user_amount. Code shared
// between entry types therefore has to be told which field to read, as GameHistory::Request is
// through its two member pointers.
#define QUILLNET_HISTORY_INVEST_ENTRY(Type, gameId)                                                        \
    struct Type {                                                                                          \
        std::string gameId, invest, winning_amount, added_date, table_type;                               \
    };                                                                                                     \
    ENGINE_JSON_RECORD(Type, gameId, invest, winning_amount, added_date, table_type)

// Answers whose list is `GameLog`, followed by `MinRedeem`, `message` and `code`.
#define QUILLNET_HISTORY_GAMELOG_REPLY(Type, Entry)                                                        \
    struct Type {                                                                                          \
        engine::json::List<Entry> GameLog;                                                                 \
        std::string MinRedeem, message;                                                                    \
        int code = 0;                                                                                      \
    };                                                                                                     \
    ENGINE_JSON_RECORD(Type, GameLog, MinRedeem, message, code)

// The second argument becomes a member name: this line yields a struct ABGameLogEntry whose second
// field is ander_baher_id, and sevenGameLogEntry gets seven_up_id in the same place. The entries
// have to stand before the replies, since a reply names its entry type as a template argument.
QUILLNET_HISTORY_BET_ENTRY(ABGameLogEntry, ander_baher_id)
QUILLNET_HISTORY_BET_ENTRY(sevenGameLogEntry, seven_up_id)
QUILLNET_HISTORY_BET_ENTRY(GameLogHeadAndtail, head_tail_id)

QUILLNET_HISTORY_SPLIT_ENTRY(DNTGameLogEntry, dragon_tiger_id)
QUILLNET_HISTORY_SPLIT_ENTRY(RouletteGameLog, roulette_id)
QUILLNET_HISTORY_SPLIT_ENTRY(AnimalRouletteGameLogEntry, animal_roulette_id)
QUILLNET_HISTORY_SPLIT_ENTRY(BaccaratGameLogEntry, baccarat_id)
QUILLNET_HISTORY_SPLIT_ENTRY(ColorPredictionGameLogEntry, color_prediction_id)

QUILLNET_HISTORY_ACTION_ENTRY(PointRummyGameLogEntry)
QUILLNET_HISTORY_ACTION_ENTRY(PokerLogEntry)

struct PoolGameLogEntry {
    // The fields of the action entry with winning_amount added between user_amount and
    // comission_amount, so a win can be read from this shape, unlike from PointRummyGameLogEntry.
    std::string game_id, user_id, action, amount, user_amount, winning_amount, comission_amount, added_date;
};
// The macro is handed only these names, so a member added to the struct above has to be added here
// too, at the same place in the order.
ENGINE_JSON_RECORD(PoolGameLogEntry, game_id, user_id, action, amount, user_amount, winning_amount,
                   comission_amount, added_date)

QUILLNET_HISTORY_INVEST_ENTRY(TeenPattiGameLog, game_id)
QUILLNET_HISTORY_INVEST_ENTRY(JhandiMundaLogEntry, jhandi_munda_id)

// The Aviator entry's game id travels under the key `dragon_tiger_id`.
struct AviatorgamehistorGameData {
    // Close to the bet entry, but with bet_status, status, name and avatar added and without
    // room_id. DNTGameLogEntry uses the key dragon_tiger_id too, so the key alone does not tell
    // which game an entry belongs to.
    std::string id, dragon_tiger_id, user_id, bet, bet_status, amount, winning_amount, user_amount,
        comission_amount, added_date, status, name, avatar;
};
ENGINE_JSON_RECORD(AviatorgamehistorGameData, id, dragon_tiger_id, user_id, bet, bet_status, amount,
                   winning_amount, user_amount, comission_amount, added_date, status, name, avatar)

QUILLNET_HISTORY_GAMELOG_REPLY(ABGameLogData, ABGameLogEntry)
QUILLNET_HISTORY_GAMELOG_REPLY(sevenRootObject, sevenGameLogEntry)
QUILLNET_HISTORY_GAMELOG_REPLY(HTGameDataHistory, GameLogHeadAndtail)
QUILLNET_HISTORY_GAMELOG_REPLY(DNTRootObject, DNTGameLogEntry)
QUILLNET_HISTORY_GAMELOG_REPLY(RouletteGameHis, RouletteGameLog)
QUILLNET_HISTORY_GAMELOG_REPLY(AnimalRouletteGameLogResponse, AnimalRouletteGameLogEntry)
QUILLNET_HISTORY_GAMELOG_REPLY(BaccaratGameLogResponse, BaccaratGameLogEntry)
QUILLNET_HISTORY_GAMELOG_REPLY(ColorPredictionGameLogResponse, ColorPredictionGameLogEntry)
QUILLNET_HISTORY_GAMELOG_REPLY(PoolGameLogResponse, PoolGameLogEntry)

#undef QUILLNET_HISTORY_BET_ENTRY
#undef QUILLNET_HISTORY_SPLIT_ENTRY
#undef QUILLNET_HISTORY_ACTION_ENTRY
#undef QUILLNET_HISTORY_INVEST_ENTRY
#undef QUILLNET_HISTORY_GAMELOG_REPLY

// Answers with their own list key, then `message` and `code`. The entry type is qualified because
// `TPRootObject`'s list key and its entry record share the name `TeenPattiGameLog`.
#define QUILLNET_HISTORY_LIST_REPLY(Type, list, Entry)                                                     \
    struct Type {                                                                                          \
        engine::json::List<::Quillnet::Entry> list;                                                        \
        std::string message;                                                                               \
        int code = 0;                                                                                      \
    };                                                                                                     \
    ENGINE_JSON_RECORD(Type, list, message, code)

QUILLNET_HISTORY_LIST_REPLY(PointRummyGameLogResponse, RummyGameLog, PointRummyGameLogEntry)
QUILLNET_HISTORY_LIST_REPLY(PokerLogResponse, Pokerlog, PokerLogEntry)
QUILLNET_HISTORY_LIST_REPLY(JhandiMundaLogResponse, JhandiMundalog, JhandiMundaLogEntry)
QUILLNET_HISTORY_LIST_REPLY(TPRootObject, TeenPattiGameLog, TeenPattiGameLog)

#undef QUILLNET_HISTORY_LIST_REPLY

// No `message` in this answer.
struct AvaitorGameHistoryDataList {
    // Test for a missing list before reading its size: no list and an empty list are different
    // states, though both leave nothing to show.
    engine::json::List<AviatorgamehistorGameData> game_data;
    // Starts at 0, so a default-built reply holds a defined code that differs from the 200 the
    // account flows take as success.
    int code = 0;
};
ENGINE_JSON_RECORD(AvaitorGameHistoryDataList, game_data, code)

}  // namespace Quillnet
