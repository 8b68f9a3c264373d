'use strict';
// The sandbox's whole backend state, in memory: users and sessions, balances, deposits,
// withdrawals, tickets, welcome bonus, the Andar Bahar round and its bets, and the pictures it serves.
const crypto = require('crypto');
const {pngForName, solidPng} = require('./png');

const CENTS = 100;

function money(cents) {
  const sign = cents < 0 ? '-' : '';
  const abs = Math.abs(Math.round(cents));
  return `${sign}${Math.floor(abs / CENTS)}.${String(abs % CENTS).padStart(2, '0')}`;
}

// Reads a decimal amount sent by the app; null when it is not a plain non-negative number.
function parseAmount(text) {
  const s = String(text ?? '').trim();
  if (!/^\d+(\.\d{1,2})?$/.test(s)) return null;
  return Math.round(Number(s) * CENTS);
}

function pad(n) {
  return String(n).padStart(2, '0');
}

function timestamp(date = new Date()) {
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())} ` +
      `${pad(date.getHours())}:${pad(date.getMinutes())}:${pad(date.getSeconds())}`;
}

// Picture bytes from a base64 upload, or null when it is not a PNG or JPEG.
function decodeImage(base64) {
  const text = String(base64 ?? '');
  if (!/^[A-Za-z0-9+/]*={0,2}$/.test(text) || text.length % 4 !== 0 || text.length === 0) return null;
  const bytes = Buffer.from(text, 'base64');
  const png = bytes.length > 8 && bytes.subarray(0, 8).equals(Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]));
  const jpeg = bytes.length > 3 && bytes[0] === 0xff && bytes[1] === 0xd8 && bytes[2] === 0xff;
  return png || jpeg ? {bytes, ext: png ? 'png' : 'jpg'} : null;
}

const DEFAULT_SEED = {
  otp: '1234',
  settings: {
    min_redeem: '100', referral_amount: '50', contact_us: 'support@sandbox.test', terms: 'terms-conditions',
    privacy_policy: 'privacy-policy', help_support: 'support@sandbox.test', app_version: '1',
    share_text: 'Play cards and casino games with me!', dollar: '83', referral_link: 'https://sandbox.test/r/',
    referral_id: '',
  },
  banners: ['banner1.png', 'banner2.png', 'banner3.png'],
  avatars: ['avatar1.png', 'avatar2.png', 'avatar3.png', 'avatar4.png'],
  notificationImage: 'welcome.png',
  notifications: [
    {msg: 'Welcome to the sandbox table!', image: 'notice1.png', url: '', added_date: '2024-03-05 14:07:00'},
    {msg: 'Deposits are credited after review.', image: 'notice2.png', url: '', added_date: '2024-12-31 00:15:00'},
  ],
  bots: [
    ['Aarav', 'm'], ['Diya', 'f'], ['Kabir', 'm'], ['Meera', 'f'], ['Rohan', 'm'], ['Sara', 'f'],
  ].map(([name, gender], i) => ({name, gender, coin: String(5000 + 1000 * i), avatar: `bot${i + 1}.png`})),
  plans: [100, 200, 500, 1000, 2000, 5000].map((c) => ({coin: String(c), price: String(c), title: `${c} coins`})),
  redeem: [100, 500, 1000].map((a) => ({title: `Withdraw ${a}`, coin: String(a), amount: String(a),
    img: 'redeem.png'})),
  welcomeBonus: ['10', '20', '30', '40', '50', '60', '100'],
  games: {poker: '0', Lottery: '0', maintainance: '0', private_table: '0', custom_boot: '0', id: '1',
    aviator_ui_type: '0', color_prediction_ui_type: '0'},
  upiId: 'sandbox@upi',
  usdtAddress: 'TSandboxUsdtAddress000000000000000',
  users: [
    {mobile: '9999999999', password: 'sandbox', name: 'Sandbox Player', email: 'player@sandbox.test',
      wallet: '1000.00', winning_wallet: '250.00', bonus_wallet: '50.00', ledger: true,
      bank: {bank_name: 'Sandbox Bank', ifsc_code: 'SBXB0000001', acc_holder_name: 'Sandbox Player',
        acc_no: '000111222333', crypto_address: 'TPlayerCryptoAddress0000000000000', crypto_wallet_type: 'USDT'}},
  ],
};

class State {
  constructor(seed = {}, options = {}) {
    this.seed = {...DEFAULT_SEED, ...seed, settings: {...DEFAULT_SEED.settings, ...(seed.settings || {})}};
    this.origin = options.origin || '';
    this.reset();
  }

  reset() {
    const s = this.seed;
    this.counters = {};
    this.users = [];
    this.otps = [];
    this.images = new Map();
    this.table = {round: null, rounds: new Map(), bets: [], lastWinning: [], cards: []};
    for (const name of s.banners) this.addImage(`/uploads/banner/${name}`, pngForName(name, 64, 32));
    for (const name of s.avatars) this.addImage(`/data/post/${name}`, pngForName(name));
    for (const b of s.bots) this.addImage(`/data/post/${b.avatar}`, pngForName(b.avatar));
    for (const n of s.notifications) if (n.image) this.addImage(`/uploads/images/${n.image}`, pngForName(n.image));
    this.addImage(`/uploads/images/${s.notificationImage}`, pngForName(s.notificationImage, 64, 32));
    this.addImage('/data/post/default.png', pngForName('default.png'));
    this.addImage('/uploads/images/upi_qr.png', solidPng(33, 33, [0, 0, 0, 255]));
    this.addImage('/uploads/images/usdt_qr.png', solidPng(33, 33, [0, 0, 0, 255]));
    this.notifications = s.notifications.map((n) => ({id: this.nextId('notification'), url: '',
      updated_date: n.added_date, isDeleted: '0', ...n}));
    this.bots = s.bots.map((b) => ({id: this.nextId('bot'), added_date: '2024-01-01 00:00:00',
      updated_date: '2024-01-01 00:00:00', isDeleted: '0', ...b}));
    this.plans = s.plans.map((p) => ({id: this.nextId('plan'), added_date: '2024-01-01 00:00:00',
      updated_date: '2024-01-01 00:00:00', isDeleted: '0', ...p}));
    this.redeem = s.redeem.map((r) => ({id: this.nextId('redeem'), isDeleted: '0',
      created_date: '2024-01-01 00:00:00', updated_date: '2024-01-01 00:00:00', ...r}));
    this.otpCode = s.otp;
    for (const u of s.users) this.createUser(u);
    this.openRound();
  }

  nextId(kind) {
    const start = {user: 1001, round: 5001}[kind] || 1;
    this.counters[kind] = (this.counters[kind] ?? start - 1) + 1;
    return this.counters[kind];
  }

  addImage(path, bytes) {
    this.images.set(path, bytes);
  }

  // Stores an uploaded picture under /data/post/ and returns its file name, or null if it is not one.
  saveUpload(base64, prefix) {
    const image = decodeImage(base64);
    if (!image) return null;
    const name = `${prefix}_${this.nextId('upload')}.${image.ext}`;
    this.addImage(`/data/post/${name}`, image.bytes);
    return name;
  }

  // --- users and sessions ---------------------------------------------------------------

  createUser(fields) {
    const id = String(fields.id ?? this.nextId('user'));
    const user = {
      id, name: fields.name ?? '', mobile: fields.mobile ?? '', password: fields.password ?? '',
      email: fields.email ?? '', gender: fields.gender ?? 'm', user_type: fields.user_type ?? '0',
      profile_pic: fields.profile_pic ?? 'default.png', referral_code: fields.referral_code ?? `SBX${id}`,
      referred_by: fields.referred_by ?? '', unique_token: fields.unique_token ?? '', fcm: '', app_version: '1',
      unutilized: 0, winning: 0, bonus: 0,
      token: '', staleTokens: [], kyc: null, bank: null, tickets: [], purchases: [], withdrawals: [],
      statement: [], history: {}, welcome: {collected_days: 0, today_collected: '0'},
      added_date: fields.added_date ?? timestamp(), updated_date: timestamp(),
    };
    // "wallet" is the total; the part not named as winning or bonus is the unutilized deposit balance.
    const winning = parseAmount(fields.winning_wallet ?? '0') ?? 0;
    const bonus = parseAmount(fields.bonus_wallet ?? '0') ?? 0;
    const total = parseAmount(fields.wallet ?? '0') ?? 0;
    user.winning = winning;
    user.bonus = bonus;
    user.unutilized = fields.unutilized_wallet !== undefined ? parseAmount(fields.unutilized_wallet) ?? 0
      : Math.max(0, total - winning - bonus);
    this.users.push(user);
    if (fields.token) user.token = String(fields.token);
    return user;
  }

  userById(id) {
    return this.users.find((u) => u.id === String(id ?? '')) || null;
  }

  userByMobile(mobile) {
    return this.users.find((u) => u.mobile !== '' && u.mobile === String(mobile ?? '')) || null;
  }

  // A new login invalidates the previous session: its token then answers 411.
  issueToken(user) {
    if (user.token) user.staleTokens.push(user.token);
    user.token = crypto.randomBytes(16).toString('hex');
    return user.token;
  }

  // Checks user id and token of a request; returns {user} or {refusal}.
  authenticate(fields) {
    const id = fields.user_id ?? fields.id ?? '';
    const token = fields.token ?? '';
    const user = this.userById(id);
    if (!user || id === '') return {refusal: {message: 'Invalid user', code: 401}};
    if (token !== '' && token === user.token) return {user};
    if (token !== '' && user.staleTokens.includes(token)) {
      return {refusal: {message: 'You are logged in on another device', code: 411}};
    }
    return {refusal: {message: 'Invalid token', code: 401}};
  }

  walletOf(user) {
    return user.unutilized + user.winning + user.bonus;
  }

  addStatement(user, source, sourceId, cents) {
    user.statement.push({id: String(this.nextId('statement')), user_id: user.id, source, source_id: String(sourceId),
      amount: money(cents), admin_commission: '0', current_wallet: money(this.walletOf(user)),
      added_date: timestamp(), isDeleted: '0'});
  }

  // Spends from the deposit balance first, then bonus, then winnings.
  debit(user, cents) {
    let rest = cents;
    for (const key of ['unutilized', 'bonus', 'winning']) {
      const take = Math.min(user[key], rest);
      user[key] -= take;
      rest -= take;
    }
  }

  approvePurchase(id, approve = true) {
    for (const user of this.users) {
      const p = user.purchases.find((x) => x.id === String(id));
      if (!p) continue;
      if (p.payment !== '0') return {error: 'purchase already decided'};
      p.payment = approve ? '1' : '2';
      p.status = approve ? '1' : '2';
      p.updated_date = timestamp();
      if (approve) {
        const cents = parseAmount(p.price) ?? 0;
        user.unutilized += cents;
        this.addStatement(user, 'Deposit', p.id, cents);
      }
      return {purchase: p};
    }
    return {error: 'no such purchase'};
  }

  decideWithdrawal(id, approve = true) {
    for (const user of this.users) {
      const w = user.withdrawals.find((x) => x.id === String(id));
      if (!w) continue;
      if (w.status !== '0') return {error: 'withdrawal already decided'};
      w.status = approve ? '1' : '2';
      w.updated_date = timestamp();
      if (!approve) {
        const cents = parseAmount(w.coin) ?? 0;
        user.winning += cents;
        this.addStatement(user, 'Withdrawal refund', w.id, cents);
      }
      return {withdrawal: w};
    }
    return {error: 'no such withdrawal'};
  }

  nextDay() {
    for (const u of this.users) u.welcome.today_collected = '0';
  }

  // --- Andar Bahar round ----------------------------------------------------------------
  // The table's round loop (table.js) drives these; the control API can too.

  openRound() {
    const id = String(this.nextId('round'));
    const now = timestamp();
    this.table.round = {id, room_id: '1', main_card: 'hk', winning: '', status: '0', added_date: now,
      time_remaining: 0, end_datetime: now, updated_date: now};
    this.table.rounds.set(id, this.table.round);
    this.table.cards = [];
    return this.table.round;
  }

  closeBets() {
    if (this.table.round) this.table.round.status = '1';
    return this.table.round;
  }

  // Pays the bets of the current round: a winning side pays twice the stake less 5% of the profit.
  settleRound(winning, cards = []) {
    const round = this.table.round;
    if (!round) return null;
    round.status = '1';
    round.winning = String(winning);
    round.updated_date = timestamp();
    this.table.cards = cards.map((card, i) => ({id: String(i + 1), ander_bahar_id: round.id, card,
      added_date: round.updated_date}));
    for (const bet of this.table.bets.filter((b) => b.ander_baher_id === round.id && !b.settled)) {
      bet.settled = true;
      const stake = parseAmount(bet.amount) ?? 0;
      if (bet.bet === round.winning) {
        const commission = Math.round(stake * 0.05);
        const pay = 2 * stake - commission;
        bet.winning_amount = money(2 * stake);
        bet.comission_amount = money(commission);
        bet.user_amount = money(pay);
        const user = this.userById(bet.user_id);
        if (user) {
          user.winning += pay;
          this.addStatement(user, 'Andar Bahar Win', round.id, pay);
        }
      }
    }
    this.table.lastWinning.unshift({id: round.id, room_id: round.room_id, main_card: round.main_card,
      winning: round.winning, status: '1', winning_amount: '0', user_amount: '0', comission_amount: '0',
      total_amount: '0', admin_profit: '0', end_datetime: round.updated_date, random: '0',
      added_date: round.added_date, updated_date: round.updated_date});
    this.table.lastWinning.length = Math.min(this.table.lastWinning.length, 20);
    round.settled = true;
    return round;
  }
}

module.exports = {State, DEFAULT_SEED, money, parseAmount, timestamp, decodeImage};
