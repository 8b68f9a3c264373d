'use strict';
// The live Andar Bahar table of the game socket host: the place for its Socket.IO round loop.
//
// server.js calls attach() once, after the HTTPS server and its Socket.IO server exist. The round
// loop belongs here: it serves the namespace "/ander_bahar" (events "ander_bahar_status",
// "ander_bahar_timer" and "leave-table"; a client asks for the countdown by emitting
// "ander_bahar_timer" with the text "ander_bahar_timer") and moves the round through the
// backend state's table calls, which the bet and result paths already read:
//
//   state.table.round          the current round (id, status "0" while bets are open, winning, ...)
//   state.openRound()          starts a new round with bets open
//   state.closeBets()          closes betting on the current round
//   state.settleRound(w, cs)   decides the round ("0" Andar, "1" Bahar) with the dealt card codes
//                              and pays its bets; the round joins state.table.lastWinning
//   state.table.bets           every bet placed through /api/AnderBahar/place_bet
//   state.bots                 the simulated players shown in the seats
//
// Until the loop exists the namespace is not served: a client that connects to it gets the
// Socket.IO error for an unknown namespace. Tests and hand runs can drive rounds through the
// control API (POST /__sandbox/table).

const NAMESPACE = '/ander_bahar';

// io: the Socket.IO server; state: the backend State; options: the parsed command line
// (options.clock may later choose real or scripted round timing).
function attach({io, state, options}) {
  void io;
  void state;
  void options;
  return {namespace: NAMESPACE, running: false, stop() {}};
}

module.exports = {attach, NAMESPACE};
