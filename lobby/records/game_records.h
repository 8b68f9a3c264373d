#pragma once

// Reply of "api/user/game_on_off": which games are switched on. Field names are the backend's JSON
// keys, in the backend's order; that order is the order of the switched-on name list.

#include <optional>
#include <string>

#include "engine/json/record.h"

namespace Quillnet {

struct GameSetting {
    std::string id, teen_patti, dragon_tiger, andar_bahar, point_rummy, private_rummy, pool_rummy, deal_rummy,
        private_table, custom_boot, seven_up_down, car_roulette, jackpot_teen_patti, animal_roulette,
        color_prediction, color_prediction_vertical, poker, head_tails, red_vs_black, ludo_local, ludo_online,
        ludo_computer, bacarate, jhandi_munda, roulette, tournament_rummy, Aviator, aviator_vertical, Lottery,
        maintainance, added_date, updated_date, isDeleted, aviator_ui_type, color_prediction_ui_type;
};
ENGINE_JSON_RECORD(GameSetting, id, teen_patti, dragon_tiger, andar_bahar, point_rummy, private_rummy, pool_rummy,
                   deal_rummy, private_table, custom_boot, seven_up_down, car_roulette, jackpot_teen_patti,
                   animal_roulette, color_prediction, color_prediction_vertical, poker, head_tails, red_vs_black,
                   ludo_local, ludo_online, ludo_computer, bacarate, jhandi_munda, roulette, tournament_rummy,
                   Aviator, aviator_vertical, Lottery, maintainance, added_date, updated_date, isDeleted,
                   aviator_ui_type, color_prediction_ui_type)

struct GameRootObject {
    std::string message;
    std::optional<GameSetting> game_setting;  // absent from a reply without switches
    int code = 0;
};
ENGINE_JSON_RECORD(GameRootObject, message, game_setting, code)

}  // namespace Quillnet
