'use strict';
// The game history lists (paths "/api/User/<game>", shapes in records.js HISTORY). Every game has a
// few past entries of its record shape, made for a user the first time the list is asked for, except:
// - Roulette has several pages' worth (PAGES_GAME, 36 entries);
// - Dragon Tiger has none (EMPTY_GAME), so the screen's no-data rules show;
// - Teen Patti sends its amounts as JSON numbers (NUMBERS_GAME), which the client keeps as text;
// - Andar Bahar ("wallet_history") lists the user's real table bets, newest first.

const PAGES_GAME = 'wallet_history_roulette';
const EMPTY_GAME = 'wallet_history_dragon';
const NUMBERS_GAME = 'teenpatti_gamelog_history';
const PAGE_ENTRIES = 36;

// Midnight, noon and both halves of the day, so the two-line date shows 12 AM and 12 PM too.
const DATES = ['2024-03-05 14:07:00', '2024-03-06 09:30:15', '2024-03-07 00:05:59', '2024-03-08 12:45:00'];

function entry(state, user, game, i) {
  const id = String(state.nextId('history'));
  const won = i % 2 === 0;
  const stake = 10 * (i + 1);
  const amount = (n) => (game === NUMBERS_GAME ? n + 0.5 : `${n}.00`);
  const day = 1 + (i % 28);
  const added = i < DATES.length ? DATES[i]
    : `2024-02-${String(day).padStart(2, '0')} ${String(i % 24).padStart(2, '0')}:${String(i % 60).padStart(2, '0')}:00`;
  return {
    id, game_id: id, user_id: user.id, bet: String(i % 2), amount: amount(stake), invest: amount(stake),
    action: won ? 'win' : 'lost', winning_amount: won ? amount(2 * stake) : amount(0),
    user_amount: won ? amount(19 * (i + 1)) : amount(0), comission_amount: won ? amount(i + 1) : amount(0),
    minus_unutilized_wallet: amount(stake), minus_winning_wallet: amount(0), minus_bonus_wallet: amount(0),
    added_date: added, room_id: '1', table_type: 'public', bet_status: won ? '1' : '0', status: '1',
    name: user.name, avatar: 'avatar1.png', head_tail_id: id, roulette_id: id, color_prediction_id: id,
    ander_baher_id: id, dragon_tiger_id: id, seven_up_id: id, animal_roulette_id: id, baccarat_id: id,
    jhandi_munda_id: id,
  };
}

function historyEntries(state, user, game) {
  if (game === 'wallet_history') return state.table.bets.filter((b) => b.user_id === user.id).slice().reverse();
  if (!user.history[game]) {
    const count = game === EMPTY_GAME ? 0 : game === PAGES_GAME ? PAGE_ENTRIES : DATES.length;
    user.history[game] = Array.from({length: count}, (_, i) => entry(state, user, game, i));
  }
  return user.history[game];
}

module.exports = {historyEntries, PAGES_GAME, EMPTY_GAME, NUMBERS_GAME, PAGE_ENTRIES};
