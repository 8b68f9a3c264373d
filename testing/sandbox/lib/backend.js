'use strict';
// The backend's request paths. Each handler gets the request's fields and answers with a reply
// record shaped as the app reads it.
const crypto = require('crypto');
const R = require('./records');
const {historyEntries} = require('./history');
const {money, parseAmount, timestamp} = require('./state');

const OK = 'Success';

function refuse(message, code = 400) {
  return {message, code};
}

function userDatum(state, user) {
  return R.shape(R.USER_DATUM, {
    ...user,
    password: crypto.createHash('sha256').update(user.password).digest('hex'),
    bank_detail: user.bank ? user.bank.acc_no : '', adhar_card: user.kyc ? user.kyc.aadhar_no : '', upi: '',
    source: 'app', wallet: money(state.walletOf(user)), unutilized_wallet: money(user.unutilized),
    winning_wallet: money(user.winning), bonus_wallet: money(user.bonus), spin_remaining: '0',
    game_played: '0', status: '1', premium: '0', user_category_id: '0', isDeleted: '0', user_category: '',
  }, {});
}

function settingsOf(state) {
  return R.shape(R.SETTINGS, state.seed.settings);
}

function fullSetting(state) {
  const s = state.seed.settings;
  return R.shape(R.SETTING, {
    id: '1', first_name: 'Sandbox', last_name: 'Admin', email_id: 'admin@sandbox.test', role: '1', status: '1',
    min_redeem: s.min_redeem, referral_amount: s.referral_amount, referral_id: s.referral_id,
    referral_link: s.referral_link, contact_us: s.contact_us, terms: s.terms, privacy_policy: s.privacy_policy,
    help_support: s.help_support, app_version: s.app_version, share_text: s.share_text, symbol: '\u20b9',
    upi_id: state.seed.upiId, bonus: '1', bonus_amount: '10', joining_amount: '0', admin_commission: '5',
    created_date: '2024-01-01 00:00:00', updated_date: '2024-01-01 00:00:00', isDeleted: '0',
  });
}

function banners(state) {
  return state.seed.banners.map((banner, i) => R.shape(R.APP_BANNER, {id: String(i + 1), banner,
    createdDate: '2024-01-01 00:00:00', updatedDate: '2024-01-01 00:00:00', isDeleted: '0'}));
}

function loginReply(state, user, message) {
  return {
    message,
    user_data: [userDatum(state, user)],
    user_kyc: user.kyc ? [R.shape(R.USER_KYC, user.kyc)] : [],
    user_bank_details: user.bank ? [R.shape(R.USER_BANK_DETAIL, user.bank)] : [],
    avatar: [...state.seed.avatars],
    setting: settingsOf(state),
    notification_image: state.seed.notificationImage,
    app_banner: banners(state),
    code: 200,
  };
}

function findOtp(state, otpId, mobile, type) {
  return state.otps.find((o) => String(o.id) === String(otpId ?? '') && o.mobile === mobile && o.type === type &&
      !o.used) || null;
}

// Saves an optional upload; returns [name, refusal].
function upload(state, base64, prefix, what) {
  if (base64 === undefined || base64 === '') return ['', null];
  const name = state.saveUpload(base64, prefix);
  return name ? [name, null] : ['', refuse(`Invalid ${what} image`)];
}

// --- paths that need no signed-in user --------------------------------------------------------

const open = {
  '/api/User/login'(state, f) {
    const user = state.userByMobile(f.mobile);
    if (!user || user.password !== (f.password ?? '') || user.user_type === '1') {
      return refuse('Invalid mobile number or password');
    }
    state.issueToken(user);
    return loginReply(state, user, 'Login successful');
  },

  '/api/User/send_otp'(state, f) {
    const mobile = f.mobile ?? '';
    if (mobile === '') return {message: 'Please enter mobile number', otp_id: 0, code: 400};
    if ((f.type ?? '') === 'register' && state.userByMobile(mobile)) {
      return {message: 'Mobile number already registered', otp_id: 0, code: 400};
    }
    const otp = {id: state.nextId('otp'), mobile, type: f.type ?? '', code: state.otpCode, used: false};
    state.otps.push(otp);
    return {message: 'OTP sent successfully', otp_id: otp.id, code: 200};
  },

  '/api/User/register'(state, f) {
    const mobile = f.mobile ?? '';
    if (mobile === '' || (f.name ?? '') === '' || (f.password ?? '') === '') {
      return {message: 'Please fill all details', user_id: '', token: '', code: 400};
    }
    if (state.userByMobile(mobile)) return {message: 'Mobile number already registered', user_id: '', token: '',
      code: 400};
    const otp = findOtp(state, f.otp_id, mobile, 'register');
    if (!otp || otp.code !== (f.otp ?? '')) return {message: 'Invalid OTP', user_id: '', token: '', code: 400};
    let referredBy = '';
    if ((f.referral_code ?? '') !== '') {
      const referrer = state.users.find((u) => u.referral_code === f.referral_code);
      if (!referrer) return {message: 'Invalid referral code', user_id: '', token: '', code: 400};
      referredBy = referrer.id;
    }
    otp.used = true;
    const user = state.createUser({name: f.name, mobile, password: f.password, gender: f.gender || 'm',
      referred_by: referredBy});
    state.issueToken(user);
    return {message: 'Registered successfully', user_id: user.id, token: user.token, code: 200};
  },

  '/api/User/forgot_password'(state, f) {
    const user = state.userByMobile(f.mobile);
    if (!user) return {message: 'Mobile number is not registered', otp_id: '', code: 400};
    const otp = {id: state.nextId('otp'), mobile: user.mobile, type: 'forgot', code: state.otpCode, used: false};
    state.otps.push(otp);
    return {message: 'OTP sent successfully', otp_id: String(otp.id), code: 200};
  },

  '/api/User/update_password'(state, f) {
    const user = state.userByMobile(f.mobile);
    const otp = user && findOtp(state, f.otp_id, user.mobile, 'forgot');
    if (!otp || otp.code !== (f.otp ?? '')) return refuse('Invalid OTP');
    if ((f.new_password ?? '') === '') return refuse('Please enter new password');
    otp.used = true;
    user.password = f.new_password;
    return {message: 'Password updated successfully', code: 200};
  },

  '/api/user/guest_register'(state, f) {
    const unique = f.unique_token ?? '';
    if (unique === '') return {message: 'Invalid device', user_id: '', token: '', code: 400};
    let user = state.users.find((u) => u.user_type === '1' && u.unique_token === unique);
    if (!user) {
      user = state.createUser({name: 'Guest', user_type: '1', unique_token: unique, wallet: '100.00',
        bonus_wallet: '100.00'});
      user.name = `Guest${user.id}`;
    }
    state.issueToken(user);
    return {message: 'Guest registered', user_id: user.id, token: user.token, code: 200};
  },

  '/api/User/randomBoatUsers'(state) {
    return {List: state.bots.map((b) => R.shape(R.NOTIFICATION_USER, b)), message: OK, code: 200};
  },
};

// --- paths of a signed-in user -------------------------------------------------------------------


function withdrawalCheck(user, type) {
  if (type === '1') {
    if (!user.bank || user.bank.crypto_address === '') return refuse('Please add your crypto details first');
  } else if (!user.bank || user.bank.acc_no === '') {
    return refuse('Please add your bank details first');
  }
  return null;
}

function withdraw(state, user, cents, redeemId, type, mobile) {
  if (cents > user.winning) return refuse('Insufficient winning balance');
  user.winning -= cents;
  const w = {id: String(state.nextId('withdrawal')), user_id: user.id, redeem_id: String(redeemId),
    coin: money(cents), mobile: mobile ?? '', status: '0', created_date: timestamp(), updated_date: timestamp(),
    isDeleted: '0', user_name: user.name, user_mobile: user.mobile,
    bank_detail: type === '1' ? user.bank.crypto_address : user.bank.acc_no, adhar_card: user.kyc ?
      user.kyc.aadhar_no : '', upi: ''};
  user.withdrawals.push(w);
  state.addStatement(user, 'Withdrawal', w.id, -cents);
  return {message: 'Withdrawal request submitted successfully', code: 200};
}

const signedIn = {
  '/api/User/profile'(state, f, user) {
    user.fcm = f.fcm ?? user.fcm;
    user.app_version = f.app_version ?? user.app_version;
    return loginReply(state, user, OK);
  },

  '/api/user/setting'(state) {
    return {message: OK, notification_image: state.seed.notificationImage, app_banner: banners(state),
      avatar: [...state.seed.avatars], setting: fullSetting(state), code: 200};
  },

  '/api/User/wallet'(state, f, user) {
    return {message: OK, wallet: money(state.walletOf(user)), winning_wallet: money(user.winning),
      unutilized_wallet: money(user.unutilized), bonus_wallet: money(user.bonus), code: 200};
  },

  '/api/user/update_profile'(state, f, user) {
    const name = (f.name ?? '').trim();
    if (name === '') return refuse('Please enter name');
    const [pic, bad] = upload(state, f.profile_pic, `profile_${user.id}`, 'profile');
    if (bad) return bad;
    user.name = name;
    if (f.email !== undefined) user.email = f.email;
    if (pic) user.profile_pic = pic;
    user.updated_date = timestamp();
    return {message: 'Profile updated successfully', code: 200};
  },

  '/api/user/update_kyc'(state, f, user) {
    if ((f.aadhar_no ?? '') === '' || (f.pan_no ?? '') === '') return refuse('Please fill KYC details');
    const [aadhar, badA] = upload(state, f.aadhar_img, `aadhar_${user.id}`, 'aadhar');
    if (badA) return badA;
    const [pan, badP] = upload(state, f.pan_img, `pan_${user.id}`, 'pan');
    if (badP) return badP;
    if (!aadhar || !pan) return refuse('Please upload KYC images');
    user.kyc = {id: user.kyc ? user.kyc.id : String(state.nextId('kyc')), user_id: user.id, pan_no: f.pan_no,
      pan_img: pan, aadhar_no: f.aadhar_no, aadhar_img: aadhar, status: '0', reason: '',
      added_date: user.kyc ? user.kyc.added_date : timestamp(), updated_date: timestamp(), isDeleted: '0'};
    return {message: 'KYC submitted successfully', code: 200};
  },

  '/api/user/update_bank_details'(state, f, user) {
    const bank = user.bank || {id: String(state.nextId('bank')), user_id: user.id, bank_name: '', ifsc_code: '',
      acc_holder_name: '', acc_no: '', passbook_img: '', crypto_address: '', crypto_wallet_type: '', crypto_qr: '',
      added_date: timestamp(), updated_date: '', isDeleted: '0'};
    if (f.crypto_address !== undefined) {
      if (f.crypto_address === '' || (f.crypto_wallet_type ?? '') === '') return refuse('Please fill crypto details');
      const [qr, bad] = upload(state, f.crypto_qr, `crypto_${user.id}`, 'crypto');
      if (bad) return bad;
      bank.crypto_address = f.crypto_address;
      bank.crypto_wallet_type = f.crypto_wallet_type;
      if (qr) bank.crypto_qr = qr;
    } else {
      for (const k of ['ifsc_code', 'acc_holder_name', 'bank_name', 'acc_no']) {
        if ((f[k] ?? '') === '') return refuse('Please fill bank details');
      }
      const [passbook, bad] = upload(state, f.passbook_img, `passbook_${user.id}`, 'passbook');
      if (bad) return bad;
      Object.assign(bank, {ifsc_code: f.ifsc_code, acc_holder_name: f.acc_holder_name, bank_name: f.bank_name,
        acc_no: f.acc_no});
      if (passbook) bank.passbook_img = passbook;
    }
    bank.updated_date = timestamp();
    user.bank = bank;
    return {message: 'Details updated successfully', code: 200};
  },

  '/api/user/change_password'(state, f, user) {
    if ((f.old_password ?? '') !== user.password) return refuse('Old password is incorrect');
    if ((f.new_password ?? '') === '') return refuse('Please enter new password');
    user.password = f.new_password;
    return {message: 'Password changed successfully', code: 200};
  },

  '/api/user/game_on_off'(state) {
    const games = state.seed.games;
    const values = {};
    for (const k of R.GAME_SETTING) values[k] = games[k] ?? '1';
    Object.assign(values, {added_date: games.added_date ?? '2024-01-01 00:00:00',
      updated_date: games.updated_date ?? '2024-01-01 00:00:00', isDeleted: games.isDeleted ?? '0'});
    return {message: OK, game_setting: R.shape(R.GAME_SETTING, values), code: 200};
  },

  '/api/User/welcome_bonus'(state, f, user) {
    return {message: OK, today_collected: user.welcome.today_collected, collected_days: user.welcome.collected_days,
      welcome_bonus: state.seed.welcomeBonus.map((coin, i) => R.shape(R.WELCOME_BONUS, {id: String(i + 1), coin,
        game_played: '0', added_date: '2024-01-01 00:00:00', updated_date: '2024-01-01 00:00:00'})),
      code: 200};
  },

  '/api/User/collect_welcome_bonus'(state, f, user) {
    const days = state.seed.welcomeBonus;
    if (user.welcome.collected_days >= days.length) return refuse('Welcome bonus already completed');
    if (user.welcome.today_collected !== '0') return refuse('Today\'s bonus is already collected');
    const cents = parseAmount(days[user.welcome.collected_days]) ?? 0;
    user.bonus += cents;
    user.welcome.collected_days += 1;
    user.welcome.today_collected = '1';
    state.addStatement(user, 'Welcome Bonus', user.welcome.collected_days, cents);
    return {message: `Bonus of ${days[user.welcome.collected_days - 1]} collected`, code: 200};
  },

  '/api/User/getNotifications'(state) {
    return {message: OK, notification: state.notifications.map((n) => R.shape(R.NOTIFICATION, n)), code: 200};
  },

  '/api/User/createTicket'(state, f, user) {
    if ((f.description ?? '').trim() === '') return refuse('Please enter description');
    if (!['1', '2', '3'].includes(f.category ?? '')) return refuse('Invalid category');
    user.tickets.push({id: String(state.nextId('ticket')), user_id: user.id, description: f.description, img: '',
      status: '0', category: f.category, reply: '', added_date: timestamp(), updated_date: timestamp(),
      isDeleted: '0'});
    return {message: 'Ticket created successfully', code: 200};
  },

  '/api/User/getTickets'(state, f, user) {
    return {message: OK, tickets: user.tickets.slice().reverse().map((t) => R.shape(R.TICKET, t)), code: 200};
  },

  '/api/plan'(state) {
    return {code: 200, message: OK, PlanDetails: state.plans.map((p) => R.shape(R.PLAN_CHIP, p))};
  },

  '/api/Plan/Place_Order_Upi_Gateway'(state, f, user) {
    const cents = parseAmount(f.amount);
    if (cents === null || cents <= 0) return {order_id: 0, Total_Amount: '', intent_url: '', intentData: '',
      message: 'Invalid amount', code: 400};
    const p = newPurchase(state, user, {plan_id: f.plan_id ?? '', price: money(cents), transaction_type: 'gateway'});
    const intent = `upi://pay?pa=${encodeURIComponent(state.seed.upiId)}&pn=Sandbox&am=${money(cents)}&tr=${p.id}`;
    return {order_id: Number(p.id), Total_Amount: money(cents), intent_url: intent, intentData: intent,
      message: 'Order placed', code: 200};
  },

  '/api/Plan/addcash'(state, f, user) {
    const cents = parseAmount(f.price);
    if (cents === null || cents <= 0) return {message: 'Invalid amount', Utr: '', code: 400};
    if ((f.utr ?? '').trim() === '') return {message: 'Please enter UTR', Utr: '', code: 400};
    const [photo, bad] = upload(state, f.ss_image, `deposit_${user.id}`, 'screenshot');
    if (bad) return {message: bad.message, Utr: '', code: bad.code};
    newPurchase(state, user, {price: money(cents), utr: f.utr, photo,
      transaction_type: f.type === 'USDT' ? 'usdt' : 'manual_upi'});
    return {message: 'Deposit request submitted', Utr: f.utr, code: 200};
  },

  '/api/Plan/get_qr'(state, f, user, ctx) {
    return {code: 200, message: OK, qr_image: `${ctx.origin}/uploads/images/upi_qr.png`, upi_id: state.seed.upiId};
  },

  '/api/Plan/get_usdt_qr'(state, f, user, ctx) {
    return {code: 200, message: OK, qr_image: `${ctx.origin}/uploads/images/usdt_qr.png`, upi_id: state.seed.upiId,
      usdt_address: state.seed.usdtAddress};
  },

  '/api/Plan/Place_Order_NowPayment'(state, f, user) {
    const dollars = Number(f.amount);
    const coins = parseAmount(f.coin);
    if (!(String(f.amount ?? '').trim() !== '' && Number.isFinite(dollars) && dollars > 0) || coins === null) {
      return {order_id: 0, Total_Amount: '', payment_id: '', pay_address: '', pay_amount: 0, coin_type: '',
        message: 'Invalid amount', code: 400};
    }
    const p = newPurchase(state, user, {price: money(coins), transaction_type: 'crypto'});
    const address = `TSandbox${String(p.id).padStart(26, '0')}`;
    return {order_id: Number(p.id), Total_Amount: money(coins), payment_id: `np_${p.id}`, pay_address: address,
      pay_amount: Math.round(dollars * 100) / 100, coin_type: 'usdttrc20', message: 'Order created', code: 200};
  },

  '/api/User/purchase_history'(state, f, user) {
    return {message: OK, purchase_history: user.purchases.slice().reverse().map((p) => R.shape(R.PURCHASE_ENTRY, p)),
      code: 200};
  },

  '/api/Redeem/list'(state) {
    return {List: state.redeem.map((r) => R.shape(R.REDEEM_LIST, r)), message: OK, code: 200};
  },

  '/api/Redeem/Withdraw'(state, f, user) {
    const pack = state.redeem.find((r) => String(r.id) === String(f.redeem_id ?? ''));
    if (!pack) return refuse('Invalid withdrawal package');
    const type = f.type ?? '0';
    const bad = withdrawalCheck(user, type);
    if (bad) return bad;
    return withdraw(state, user, parseAmount(pack.amount) ?? 0, pack.id, type, f.mobile);
  },

  '/api/Redeem/Withdraw_custom'(state, f, user) {
    const cents = parseAmount(f.amount);
    if (cents === null || cents <= 0) return refuse('Please enter a valid amount');
    const min = parseAmount(state.seed.settings.min_redeem) ?? 0;
    if (cents < min) return refuse(`Minimum withdrawal amount is ${state.seed.settings.min_redeem}`);
    const type = f.type ?? '0';
    const bad = withdrawalCheck(user, type);
    if (bad) return bad;
    return withdraw(state, user, cents, '0', type, '');
  },

  '/api/User/withdrawal_log'(state, f, user) {
    return {message: OK, data: user.withdrawals.slice().reverse().map((w) => R.shape(R.WITHDRAWAL_DATUM, w)),
      code: 200};
  },

  '/api/User/getStatement'(state, f, user) {
    return {message: OK, statement: user.statement.slice().reverse().map((s) => R.shape(R.STATEMENT, s)), code: 200};
  },

  '/api/AnderBahar/place_bet'(state, f, user) {
    const round = state.table.round;
    const reply = (message, code) => ({message, bet_id: 0, wallet: money(state.walletOf(user)), code});
    if (!round || String(f.game_id ?? '') !== round.id || round.status !== '0') return reply('Betting is closed', 406);
    if (!['0', '1'].includes(f.bet ?? '')) return reply('Invalid bet', 406);
    const cents = parseAmount(f.amount);
    if (cents === null || cents <= 0) return reply('Invalid bet amount', 406);
    if (cents > state.walletOf(user)) return reply('Insufficient Balance', 406);
    state.debit(user, cents);
    const bet = {id: String(state.nextId('bet')), ander_baher_id: round.id, user_id: user.id, bet: f.bet,
      amount: money(cents), winning_amount: '0', user_amount: '0', comission_amount: '0', added_date: timestamp(),
      room_id: round.room_id, settled: false};
    state.table.bets.push(bet);
    state.addStatement(user, 'Andar Bahar Bet', round.id, -cents);
    return {message: 'Bet placed successfully', bet_id: Number(bet.id), wallet: money(state.walletOf(user)),
      code: 200};
  },

  '/api/AnderBahar/get_result'(state, f, user) {
    const round = state.table.rounds.get(String(f.game_id ?? ''));
    const wallet = money(state.walletOf(user));
    const reply = (message, code, win = 0, bet = 0, diff = 0) => ({win_amount: win, bet_amount: bet,
      diff_amount: diff, message, code, wallet});
    if (!round) return reply('Invalid game', 400);
    if (!round.settled) return reply('Result not declared yet', 101);
    const bets = state.table.bets.filter((b) => b.ander_baher_id === round.id && b.user_id === user.id);
    if (bets.length === 0) return reply('No bet placed in this game', 104);
    const staked = bets.reduce((sum, b) => sum + (parseAmount(b.amount) ?? 0), 0);
    const won = bets.reduce((sum, b) => sum + (parseAmount(b.user_amount) ?? 0), 0);
    if (won > staked) return reply('You won', 102, won / 100, staked / 100, (won - staked) / 100);
    return reply('Result', 103, won / 100, staked / 100, (staked - won) / 100);
  },
};

function newPurchase(state, user, fields) {
  const p = R.shape(R.PURCHASE_ENTRY, {id: String(state.nextId('purchase')), user_id: user.id, plan_id: '',
    coin: fields.price, payment: '0', transaction_id: '', photo: '', status: '0', utr: '', extra: '',
    razor_payment_id: '', json_response: '', added_date: timestamp(), updated_date: timestamp(), isDeleted: '0',
    ...fields});
  user.purchases.push(p);
  return p;
}

for (const [game, layout] of Object.entries(R.HISTORY)) {
  signedIn[`/api/User/${game}`] = (state, f, user) =>
    R.historyReply(layout, historyEntries(state, user, game), state.seed.settings.min_redeem);
}

// Answers one API request: {status, json}. Unknown paths get null (the caller answers 404).
function handle(state, path, fields, ctx) {
  if (open[path]) return {status: 200, json: open[path](state, fields, null, ctx)};
  if (signedIn[path]) {
    const auth = state.authenticate(fields);
    if (auth.refusal) return {status: 200, json: auth.refusal};
    return {status: 200, json: signedIn[path](state, fields, auth.user, ctx)};
  }
  return null;
}

require('./wallet').install(signedIn);

const PATHS = [...Object.keys(open), ...Object.keys(signedIn)];

module.exports = {handle, PATHS};
