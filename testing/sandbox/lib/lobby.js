'use strict';
// Control calls for the home lobby's data: a user's welcome-bonus progress.

function lobbyRoutes(state) {
  return {
    // {id, collected_days, today_collected}: where the user stands with the welcome bonus.
    'POST welcome': (q, b) => {
      const user = state.userById(b.id);
      if (!user) throw new Error('no such user');
      if (b.collected_days !== undefined) {
        const days = Number(b.collected_days);
        if (!Number.isInteger(days) || days < 0) throw new Error('collected_days must be a whole number');
        user.welcome.collected_days = days;
      }
      if (b.today_collected !== undefined) user.welcome.today_collected = String(b.today_collected);
      return user.welcome;
    },
  };
}

module.exports = {lobbyRoutes};
