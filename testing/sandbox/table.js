'use strict';
// The live Andar Bahar table of the game socket host: its Socket.IO round loop on "/ander_bahar".
//
// A round: betting open (status "0", a countdown of betSteps), bets closed (status "1", a
// countdown of dealSteps), then the deal: the round is settled through the backend state (its
// bets paid into the same ledger as the wallet) and one status with the dealt cards and the
// winner goes out right after the countdown's "1"; a short pause, then the next round.
//
// Pace (--table-pace MS): the length of one countdown step. 0 is manual: nothing moves by itself
// and the control API (POST /__sandbox/table) drives every event. With a pace, the loop starts
// when the first player joins the namespace.
//
// Events sent: "ander_bahar_timer" (the seconds left, as text; the first value of each phase as a
// number), "ander_bahar_status" (the JSON text of the round status), "leave-table" (control API
// only). A client's own "ander_bahar_timer" is answered to that client with the current value.

const NAMESPACE = '/ander_bahar';
const SUITS = ['h', 'd', 'c', 's'];
const RANKS = ['a', '2', '3', '4', '5', '6', '7', '8', '9', '10', 'j', 'q', 'k'];
const DECK = SUITS.flatMap((s) => RANKS.map((r) => s + r));

function rankOf(code) {
  return String(code).slice(1);
}

function shuffled(list) {
  const a = list.slice();
  for (let i = a.length - 1; i > 0; i--) {
    const j = Math.floor(Math.random() * (i + 1));
    [a[i], a[j]] = [a[j], a[i]];
  }
  return a;
}

// Deals from a shuffled deck, Andar first, until a card of the main card's rank comes.
function dealFor(mainCard) {
  const cards = [];
  for (const code of shuffled(DECK.filter((c) => c !== mainCard))) {
    cards.push(code);
    if (rankOf(code) === rankOf(mainCard)) break;
  }
  return {cards, winning: (cards.length - 1) % 2 === 0 ? '0' : '1'};
}

function roundRow(r) {
  return {id: r.id, room_id: r.room_id, main_card: r.main_card, winning: r.winning, status: r.status,
    added_date: r.added_date, time_remaining: r.time_remaining, end_datetime: r.end_datetime,
    updated_date: r.updated_date};
}

function botRow(b) {
  return {id: String(b.id), name: b.name, gender: b.gender, coin: b.coin, avatar: b.avatar,
    added_date: b.added_date, updated_date: b.updated_date, isDeleted: b.isDeleted};
}

class TableLoop {
  constructor({io, state, options}) {
    this.io = io;
    this.state = state;
    this.nsp = io.of(NAMESPACE);
    this.pace = Number(options.tablePace ?? 1000);
    this.betSteps = 10;
    this.dealSteps = 3;
    this.pauseSteps = 2;
    this.timer = '';
    this.scripted = [];       // outcomes queued by the control API: {cards, winning, main_card}
    this.simulated = [0, 0];  // the simulated players' totals of the current round
    this.phase = null;
    this.left = 0;
    this.handle = null;
    this.down = false;
    this.timerRequests = [];  // the argument of every timer request received
    this.nsp.on('connection', (socket) => this.join(socket));
  }

  get running() {
    return this.handle !== null;
  }

  join(socket) {
    socket.on('ander_bahar_timer', (text) => {
      this.timerRequests.push(String(text));
      socket.emit('ander_bahar_timer', this.timer);
    });
    socket.emit('ander_bahar_status', this.statusText());
    if (this.pace > 0 && !this.running) this.startLoop();
  }

  // --- the round status ------------------------------------------------------------------

  sideTotals() {
    const r = this.state.table.round;
    const totals = [...this.simulated];
    if (!r) return totals;
    for (const b of this.state.table.bets) {
      if (b.ander_baher_id !== r.id) continue;
      const whole = Math.floor(Number(b.amount) || 0);
      totals[b.bet === '1' ? 1 : 0] += whole;
    }
    return totals;
  }

  statusText() {
    const r = this.state.table.round;
    const [ander, bahar] = this.sideTotals();
    return JSON.stringify({
      bot_user: this.state.bots.map(botRow),
      message: 'Success',
      game_data: r ? [roundRow(r)] : [],
      game_cards: r && r.settled ? this.state.table.cards : [],
      last_bet: [],
      online: 40 + this.nsp.sockets.size,
      ander_bet: ander,
      bahar_bet: bahar,
      last_winning: this.state.table.lastWinning,
      code: 200,
    });
  }

  emitStatus(raw) {
    this.nsp.emit('ander_bahar_status', raw === undefined ? this.statusText() : String(raw));
  }

  emitTimer(value, asNumber = false) {
    this.timer = String(value);
    this.nsp.emit('ander_bahar_timer', asNumber && /^\d+$/.test(this.timer) ? Number(this.timer) : this.timer);
  }

  // --- round steps (the loop and the control API share them) -------------------------------

  open(mainCard) {
    const round = this.state.openRound();
    round.main_card = mainCard || DECK[Math.floor(Math.random() * DECK.length)];
    this.simulated = [0, 0];
    this.emitStatus();
    return round;
  }

  close() {
    const round = this.state.closeBets();
    this.emitStatus();
    return round;
  }

  settle(winning, cards) {
    const round = this.state.settleRound(winning, cards);
    this.emitStatus();
    return round;
  }

  // The outcome of the current round: the next scripted one, else a real deal from its main card.
  outcome() {
    const round = this.state.table.round;
    const next = this.scripted.shift();
    if (next && Array.isArray(next.cards) && ['0', '1'].includes(String(next.winning))) {
      return {cards: next.cards.map(String), winning: String(next.winning)};
    }
    return dealFor(round ? round.main_card : 'hk');
  }

  // --- the loop ------------------------------------------------------------------------------

  startLoop() {
    const r = this.state.table.round;
    if (r && r.status === '0' && !r.settled) this.enter('betting', false);
    else this.enter('betting', true);
    this.handle = setInterval(() => this.tick(), this.pace);
  }

  enter(phase, openNew = true) {
    this.phase = phase;
    if (phase === 'betting') {
      if (openNew) {
        const next = this.scripted[0];
        this.open(next && next.main_card);
      }
      this.left = this.betSteps;
    } else if (phase === 'closed') {
      this.close();
      this.left = this.dealSteps;
    } else {
      this.left = this.pauseSteps;
    }
    this.first = true;
  }

  tick() {
    if (this.down) return;
    if (this.phase === 'pause') {
      if (--this.left <= 0) this.enter('betting');
      return;
    }
    this.emitTimer(this.left, this.first);
    this.first = false;
    if (this.phase === 'betting') {
      this.simulated[0] += 50 * Math.floor(Math.random() * 6);
      this.simulated[1] += 50 * Math.floor(Math.random() * 6);
      this.emitStatus();
    }
    if (--this.left > 0) return;
    if (this.phase === 'betting') {
      this.enter('closed');
    } else {
      const {cards, winning} = this.outcome();
      this.settle(winning, cards);
      this.enter('pause');
    }
  }

  // Every player's connection goes at once (they reconnect by themselves).
  drop() {
    for (const socket of this.nsp.sockets.values()) socket.conn.close();
  }

  // The server goes away for downMs: connections closed, new ones refused, the round loop held;
  // then it comes back with the round where it was (the ledger is kept).
  restart(downMs) {
    this.down = true;
    const engine = this.io.engine;
    const allow = engine.opts.allowRequest;
    engine.opts.allowRequest = (req, fn) => fn('restarting', false);
    for (const client of Object.values(engine.clients)) client.close();
    setTimeout(() => {
      engine.opts.allowRequest = allow;
      this.down = false;
    }, Math.max(0, Number(downMs) || 0));
  }

  stop() {
    if (this.handle) clearInterval(this.handle);
    this.handle = null;
  }

  // POST /__sandbox/table: {action, ...}.
  control(b) {
    switch (b.action) {
      case 'open': return this.open(b.main_card);
      case 'close': return this.close();
      case 'settle': {
        if (!['0', '1'].includes(String(b.winning))) throw new Error('winning must be "0" or "1"');
        return this.settle(String(b.winning), Array.isArray(b.cards) ? b.cards.map(String) : []);
      }
      case 'timer':
        this.emitTimer(b.value ?? '', !!b.number);
        return {timer: this.timer};
      case 'status':
        this.emitStatus(b.raw);
        return {ok: true};
      case 'leave':
        this.nsp.emit('leave-table', String(b.text ?? ''));
        return {ok: true};
      case 'script':
        this.scripted.push({cards: b.cards, winning: b.winning, main_card: b.main_card});
        return {queued: this.scripted.length};
      case 'drop':
        this.drop();
        return {ok: true};
      case 'restart':
        this.restart(b.downMs ?? 500);
        return {ok: true};
      case 'players':
        return {players: this.nsp.sockets.size, timer: this.timer, phase: this.phase,
          timerRequests: this.timerRequests};
      default:
        throw new Error('action must be open, close, settle, timer, status, leave, script, drop, restart or players');
    }
  }
}

// io: the Socket.IO server; state: the backend State; options: the parsed command line.
function attach({io, state, options}) {
  return new TableLoop({io, state, options});
}

module.exports = {attach, NAMESPACE, DECK, dealFor};
