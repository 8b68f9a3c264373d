'use strict';
// Reply shapes, with keys exactly as the app's reply records spell them and in their order.
// Builders take a source object and fill every declared key (missing ones as empty text).

function shape(keys, src = {}, defaults = {}) {
  const out = {};
  for (const k of keys) {
    if (src[k] !== undefined) out[k] = src[k];
    else if (defaults[k] !== undefined) out[k] = defaults[k];
    else out[k] = '';
  }
  return out;
}

const USER_DATUM = [
  'id', 'name', 'user_type', 'bank_detail', 'adhar_card', 'upi', 'password', 'mobile', 'email', 'source',
  'gender', 'profile_pic', 'referral_code', 'referred_by', 'wallet', 'unutilized_wallet', 'winning_wallet',
  'bonus_wallet', 'spin_remaining', 'fcm', 'table_id', 'poker_table_id', 'head_tail_room_id', 'rummy_table_id',
  'ander_bahar_room_id', 'dragon_tiger_room_id', 'jackpot_room_id', 'seven_up_room_id', 'rummy_pool_table_id',
  'rummy_deal_table_id', 'color_prediction_room_id', 'color_prediction_1_min_room_id',
  'color_prediction_3_min_room_id', 'car_roulette_room_id', 'animal_roulette_room_id', 'ludo_table_id',
  'red_black_id', 'baccarat_id', 'jhandi_munda_id', 'roulette_id', 'rummy_tournament_table_id', 'target_room_id',
  'ander_bahar_plus_room_id', 'golden_wheel_room_id', 'golden_wheel_star', 'game_played', 'token', 'status',
  'premium', 'app_version', 'user_category_id', 'unique_token', 'added_date', 'updated_date', 'isDeleted',
  'user_category',
];

const USER_KYC = ['id', 'user_id', 'pan_no', 'pan_img', 'aadhar_no', 'aadhar_img', 'status', 'reason',
  'added_date', 'updated_date', 'isDeleted'];

const USER_BANK_DETAIL = ['id', 'user_id', 'bank_name', 'ifsc_code', 'acc_holder_name', 'acc_no', 'passbook_img',
  'crypto_address', 'crypto_wallet_type', 'crypto_qr', 'added_date', 'updated_date', 'isDeleted'];

const SETTINGS = ['min_redeem', 'referral_amount', 'contact_us', 'terms', 'privacy_policy', 'help_support',
  'app_version', 'share_text', 'dollar', 'referral_link', 'referral_id'];

const SETTING = [
  'id', 'first_name', 'last_name', 'email_id', 'mobile', 'role', 'status', 'password', 'sw_password', 'min_redeem',
  'referral_amount', 'game_referral_percent', 'referral_id', 'referral_link', 'level_1', 'level_2', 'level_3',
  'level_4', 'level_5', 'contact_us', 'about_us', 'refund_policy', 'terms', 'privacy_policy', 'help_support',
  'admin_coin', 'jackpot_coin', 'jackpot_status', 'default_otp', 'game_for_private', 'app_version', 'app_url',
  'logo', 'server_key', 'sms_url', 'joining_amount', 'admin_commission', 'whats_no', 'bonus', 'bonus_amount',
  'payment_gateway', 'neokred_client_secret', 'neokred_project_id', 'upi_id', 'symbol', 'upi_merchant_id',
  'upi_secret_key', 'razor_api_key', 'razor_secret_key', 'cashfree_client_id', 'cashfree_client_secret',
  'cashfree_stage', 'paytm_mercent_id', 'paytm_mercent_key', 'payumoney_key', 'payumoney_salt', 'share_text',
  'bank_detail_field', 'adhar_card_field', 'upi_field', 'ban_states', 'app_message', 'robot_teenpatti',
  'robot_rummy', 'extra_spinner', 'ander_bahar_random', 'dragon_tiger_random', 'jackpot_random', 'up_down_random',
  'car_roulette_random', 'animal_roulette_random', 'color_prediction_random', 'color_prediction_1_min_random',
  'color_prediction_3_min_random', 'head_tail_random', 'red_black_random', 'bacarate_random',
  'jhandi_munda_random', 'roulette_random', 'ander_bahar_plus_random', 'target_random', 'golden_wheel_random',
  'created_date', 'updated_date', 'isDeleted',
];

const APP_BANNER = ['id', 'banner', 'createdDate', 'updatedDate', 'isDeleted'];
const NOTIFICATION_USER = ['id', 'name', 'gender', 'coin', 'avatar', 'added_date', 'updated_date', 'isDeleted'];
const NOTIFICATION = ['id', 'msg', 'image', 'url', 'added_date', 'updated_date', 'isDeleted'];
const TICKET = ['id', 'user_id', 'description', 'img', 'status', 'category', 'reply', 'added_date', 'updated_date',
  'isDeleted'];
const WELCOME_BONUS = ['id', 'coin', 'game_played', 'added_date', 'updated_date'];

const GAME_SETTING = [
  'id', 'teen_patti', 'dragon_tiger', 'andar_bahar', 'point_rummy', 'private_rummy', 'pool_rummy', 'deal_rummy',
  'private_table', 'custom_boot', 'seven_up_down', 'car_roulette', 'jackpot_teen_patti', 'animal_roulette',
  'color_prediction', 'color_prediction_vertical', 'poker', 'head_tails', 'red_vs_black', 'ludo_local',
  'ludo_online', 'ludo_computer', 'bacarate', 'jhandi_munda', 'roulette', 'tournament_rummy', 'Aviator',
  'aviator_vertical', 'Lottery', 'maintainance', 'added_date', 'updated_date', 'isDeleted', 'aviator_ui_type',
  'color_prediction_ui_type',
];

const PLAN_CHIP = ['id', 'coin', 'price', 'title', 'added_date', 'updated_date', 'isDeleted'];
const PURCHASE_ENTRY = ['id', 'user_id', 'plan_id', 'coin', 'price', 'payment', 'transaction_id',
  'transaction_type', 'photo', 'status', 'utr', 'extra', 'razor_payment_id', 'json_response', 'added_date',
  'updated_date', 'isDeleted'];
const REDEEM_LIST = ['id', 'img', 'title', 'coin', 'amount', 'isDeleted', 'created_date', 'updated_date'];
const WITHDRAWAL_DATUM = ['id', 'user_id', 'redeem_id', 'coin', 'mobile', 'status', 'created_date', 'updated_date',
  'isDeleted', 'user_name', 'user_mobile', 'bank_detail', 'adhar_card', 'upi'];
const STATEMENT = ['id', 'user_id', 'source', 'source_id', 'amount', 'admin_commission', 'current_wallet',
  'added_date', 'isDeleted'];

// Game history entries.
const BET_ENTRY = (gameIdKey) => ['id', gameIdKey, 'user_id', 'bet', 'amount', 'winning_amount', 'user_amount',
  'comission_amount', 'added_date', 'room_id'];
const SPLIT_ENTRY = (gameIdKey) => ['id', gameIdKey, 'user_id', 'bet', 'amount', 'winning_amount', 'user_amount',
  'comission_amount', 'minus_unutilized_wallet', 'minus_winning_wallet', 'minus_bonus_wallet', 'added_date',
  'room_id'];
const ACTION_ENTRY = ['game_id', 'user_id', 'action', 'amount', 'user_amount', 'comission_amount', 'added_date'];
const POOL_ENTRY = ['game_id', 'user_id', 'action', 'amount', 'user_amount', 'winning_amount', 'comission_amount',
  'added_date'];
const INVEST_ENTRY = (gameIdKey) => [gameIdKey, 'invest', 'winning_amount', 'added_date', 'table_type'];
const AVIATOR_ENTRY = ['id', 'dragon_tiger_id', 'user_id', 'bet', 'bet_status', 'amount', 'winning_amount',
  'user_amount', 'comission_amount', 'added_date', 'status', 'name', 'avatar'];

// Path (after "/api/User/") -> how its history reply looks: list key, entry keys, and whether the
// reply carries MinRedeem and message.
const HISTORY = {
  'aviator_myHistory': {list: 'game_data', entry: AVIATOR_ENTRY, minRedeem: false, message: false},
  'wallet_history_head_tail': {list: 'GameLog', entry: BET_ENTRY('head_tail_id')},
  'wallet_history_roulette': {list: 'GameLog', entry: SPLIT_ENTRY('roulette_id')},
  'wallet_history_color_prediction': {list: 'GameLog', entry: SPLIT_ENTRY('color_prediction_id')},
  'teenpatti_gamelog_history': {list: 'TeenPattiGameLog', entry: INVEST_ENTRY('game_id'), minRedeem: false},
  'wallet_history': {list: 'GameLog', entry: BET_ENTRY('ander_baher_id')},
  'wallet_history_andar_bahar_plus': {list: 'GameLog', entry: BET_ENTRY('ander_baher_id')},
  'wallet_history_dragon': {list: 'GameLog', entry: SPLIT_ENTRY('dragon_tiger_id')},
  'wallet_history_seven_up': {list: 'GameLog', entry: BET_ENTRY('seven_up_id')},
  'wallet_history_car_roulette': {list: 'GameLog', entry: BET_ENTRY('ander_baher_id')},
  'wallet_history_animal_roulette': {list: 'GameLog', entry: SPLIT_ENTRY('animal_roulette_id')},
  'rummy_gamelog_history': {list: 'RummyGameLog', entry: ACTION_ENTRY, minRedeem: false},
  'wallet_history_rummy_deal': {list: 'GameLog', entry: POOL_ENTRY},
  'wallet_history_rummy_pool': {list: 'GameLog', entry: POOL_ENTRY},
  'wallet_history_baccarat': {list: 'GameLog', entry: SPLIT_ENTRY('baccarat_id')},
  'wallet_history_jackpot': {list: 'GameLog', entry: SPLIT_ENTRY('baccarat_id')},
  'wallet_history_red_black': {list: 'GameLog', entry: SPLIT_ENTRY('baccarat_id')},
  'jhandiMunda_gamelog_history': {list: 'JhandiMundalog', entry: INVEST_ENTRY('jhandi_munda_id'),
    minRedeem: false},
  'poker_gamelog_history': {list: 'Pokerlog', entry: ACTION_ENTRY, minRedeem: false},
};

function historyReply(layout, entries, minRedeem) {
  const out = {};
  out[layout.list] = entries.map((e) => shape(layout.entry, e));
  if (layout.minRedeem !== false) out.MinRedeem = minRedeem;
  if (layout.message !== false) out.message = 'Success';
  out.code = 200;
  return out;
}

module.exports = {
  shape, historyReply, HISTORY, USER_DATUM, USER_KYC, USER_BANK_DETAIL, SETTINGS, SETTING, APP_BANNER,
  NOTIFICATION_USER, NOTIFICATION, TICKET, WELCOME_BONUS, GAME_SETTING, PLAN_CHIP, PURCHASE_ENTRY, REDEEM_LIST,
  WITHDRAWAL_DATUM, STATEMENT,
};
