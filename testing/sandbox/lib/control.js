'use strict';
// The control API for tests, under /__sandbox/ (a prefix the app never uses). Every call must carry
// the secret given with --control-secret in the X-Sandbox-Secret header; without that option the
// control API is off. Bodies and answers are JSON.
const crypto = require('crypto');
const {readRaw} = require('./body');
const {money} = require('./state');
const {solidPng, pngForName} = require('./png');
const {lobbyRoutes} = require('./lobby');

const PREFIX = '/__sandbox/';

function sameSecret(given, expected) {
  const a = Buffer.from(String(given ?? ''));
  const b = Buffer.from(expected);
  return a.length === b.length && crypto.timingSafeEqual(a, b);
}

function userView(state, user) {
  return {
    id: user.id, name: user.name, mobile: user.mobile, email: user.email, user_type: user.user_type,
    profile_pic: user.profile_pic, referral_code: user.referral_code, token: user.token,
    staleTokens: user.staleTokens.length, wallet: money(state.walletOf(user)), unutilized_wallet: money(user.unutilized),
    winning_wallet: money(user.winning), bonus_wallet: money(user.bonus), kyc: user.kyc, bank: user.bank,
    tickets: user.tickets, purchases: user.purchases, withdrawals: user.withdrawals, statement: user.statement,
    welcome: user.welcome,
  };
}

function makeControl(ctx) {
  const {state, log, scripts, gates, options} = ctx;
  const secret = options.controlSecret || '';

  const routes = {
    'GET requests': (q) => log.query({path: q.get('path'), method: q.get('method'), since: q.get('since')}),
    'DELETE requests': () => {
      log.clear();
      return {ok: true};
    },
    'POST script': (q, b) => {
      if (typeof b.path !== 'string' || !b.path.startsWith('/')) throw new Error('script needs a path starting with /');
      const answers = Array.isArray(b.answers) ? b.answers : [b.answer ?? {}];
      for (const a of answers) {
        if (a.hold !== undefined && (typeof a.hold !== 'string' || a.hold === '')) throw new Error('hold names a gate');
      }
      for (const a of answers) if (a.hold !== undefined) gates.arm(a.hold);
      return {ok: true, queued: scripts.add(b.path, b.method, answers)};
    },
    'GET script': () => scripts.pending(),
    'DELETE script': () => {
      scripts.clear();
      gates.clear();
      return {ok: true};
    },
    // {gate}: the requests held there are answered, and later ones go through at once.
    'POST release': (q, b) => {
      if (typeof b.gate !== 'string' || b.gate === '') throw new Error('release needs a gate');
      return gates.release(b.gate);
    },
    'GET gates': (q) => gates.query(q.get('name')),
    'POST reset': () => {
      state.reset();
      log.clear();
      scripts.clear();
      gates.clear();
      return {ok: true};
    },
    'GET state': () => ({users: state.users.map((u) => userView(state, u)), round: state.table.round,
      lastWinning: state.table.lastWinning, bets: state.table.bets, otp: state.otpCode}),
    'POST users': (q, b) => {
      if (b.id !== undefined && state.userById(b.id)) throw new Error(`user ${b.id} exists`);
      const user = state.createUser(b);
      if (b.login !== false && !b.token) state.issueToken(user);
      return userView(state, user);
    },
    'GET user': (q) => {
      const user = state.userById(q.get('id'));
      if (!user) throw new Error('no such user');
      return userView(state, user);
    },
    // Signs the user in anew, as a login on another device would: the previous token turns stale.
    'POST login': (q, b) => {
      const user = state.userById(b.id);
      if (!user) throw new Error('no such user');
      state.issueToken(user);
      return userView(state, user);
    },
    'POST otp': (q, b) => {
      state.otpCode = String(b.code ?? state.otpCode);
      return {otp: state.otpCode};
    },
    'POST purchases/decide': (q, b) => {
      const r = state.approvePurchase(b.id, b.approve !== false);
      if (r.error) throw new Error(r.error);
      return r.purchase;
    },
    'POST withdrawals/decide': (q, b) => {
      const r = state.decideWithdrawal(b.id, b.approve !== false);
      if (r.error) throw new Error(r.error);
      return r.withdrawal;
    },
    'POST next-day': () => {
      state.nextDay();
      return {ok: true};
    },
    // {action: open | close | settle | timer | status | leave | script | drop | restart | players, ...}
    'POST table': (q, b) => ctx.table.control(b),
    // {path: "/data/post/x.png", base64} or {path, width, height, rgba}
    'POST images': (q, b) => {
      if (typeof b.path !== 'string' || !b.path.startsWith('/')) throw new Error('image needs a path');
      let bytes;
      if (typeof b.base64 === 'string') bytes = Buffer.from(b.base64, 'base64');
      else if (b.width && b.height) bytes = solidPng(b.width, b.height, b.rgba || [255, 0, 0, 255]);
      else bytes = pngForName(b.path);
      state.addImage(b.path, bytes);
      return {ok: true, bytes: bytes.length};
    },
    'DELETE images': (q) => {
      state.images.delete(q.get('path'));
      return {ok: true};
    },
    ...lobbyRoutes(state),
  };

  return async function handle(req, res, url) {
    const send = (status, value) => {
      const text = JSON.stringify(value);
      res.writeHead(status, {'Content-Type': 'application/json; charset=utf-8',
        'Content-Length': Buffer.byteLength(text)});
      res.end(text);
    };
    if (!secret) return send(404, {error: 'control API is off (start with --control-secret)'});
    if (!sameSecret(req.headers['x-sandbox-secret'], secret)) return send(403, {error: 'wrong control secret'});
    const route = routes[`${req.method} ${url.pathname.slice(PREFIX.length)}`];
    if (!route) return send(404, {error: `no control call ${req.method} ${url.pathname}`});
    try {
      const raw = await readRaw(req);
      const body = raw.length ? JSON.parse(raw.toString('utf8')) : {};
      send(200, await route(url.searchParams, body));
    } catch (e) {
      send(400, {error: String(e.message || e)});
    }
  };
}

module.exports = {makeControl, PREFIX};
