'use strict';
// Deposits and withdrawals: the review rule that turns a deposit request into money, and the
// bank details and past rows (deposits, a withdrawal, statement lines) of a user seeded with
// `ledger: true`, so the wallet screens have realistic lists from the first showing.
const {State, money, parseAmount} = require('./state');

const DEPOSIT_PATHS = ['/api/Plan/Place_Order_Upi_Gateway', '/api/Plan/addcash', '/api/Plan/Place_Order_NowPayment'];

// Past rows of a ledger user, oldest first; their amounts add up to the user's balance.
const SAMPLE = [
  {source: 'Deposit', amount: 80000, date: '2024-03-01 10:15:00', purchase: {payment: '1', transaction_type: 'manual_upi',
    utr: '407112345678'}},
  {source: 'Deposit', amount: 30000, date: '2024-03-02 11:20:00', purchase: {payment: '2', transaction_type: 'usdt',
    utr: 'a9f1c2e3d4'}, credited: false},
  {source: 'Welcome Bonus', amount: 5000, date: '2024-03-02 12:00:00'},
  {source: 'Andar Bahar Bet', amount: -20000, date: '2024-03-03 20:05:10'},
  {source: 'Andar Bahar Win', amount: 45000, date: '2024-03-03 20:06:40'},
  {source: 'Withdrawal', amount: -10000, date: '2024-03-04 09:45:30', withdrawal: {status: '1'}},
];

function seedLedger(state, user, fields) {
  if (fields.bank) {
    user.bank = {id: String(state.nextId('bank')), user_id: user.id, bank_name: '', ifsc_code: '', acc_holder_name: '',
      acc_no: '', passbook_img: '', crypto_address: '', crypto_wallet_type: '', crypto_qr: '',
      added_date: '2024-03-01 09:00:00', updated_date: '2024-03-01 09:00:00', isDeleted: '0', ...fields.bank};
  }
  if (!fields.ledger) return;
  const total = state.walletOf(user);
  let running = total - SAMPLE.reduce((sum, e) => sum + (e.credited === false ? 0 : e.amount), 0);
  for (const e of SAMPLE) {
    let sourceId = '';
    if (e.purchase) {
      const p = {id: String(state.nextId('purchase')), user_id: user.id, plan_id: '', coin: money(e.amount),
        price: money(e.amount), transaction_id: '', photo: '', extra: '', razor_payment_id: '', json_response: '',
        added_date: e.date, updated_date: e.date, isDeleted: '0', ...e.purchase, status: e.purchase.payment};
      user.purchases.push(p);
      sourceId = p.id;
    }
    if (e.withdrawal) {
      const w = {id: String(state.nextId('withdrawal')), user_id: user.id, redeem_id: '0', coin: money(-e.amount),
        mobile: '', created_date: e.date, updated_date: e.date, isDeleted: '0', user_name: user.name,
        user_mobile: user.mobile, bank_detail: user.bank ? user.bank.acc_no : '', adhar_card: '', upi: '',
        ...e.withdrawal};
      user.withdrawals.push(w);
      sourceId = w.id;
    }
    if (e.credited === false) continue;
    running += e.amount;
    user.statement.push({id: String(state.nextId('statement')), user_id: user.id, source: e.source,
      source_id: sourceId || '1', amount: money(e.amount), admin_commission: '0', current_wallet: money(running),
      added_date: e.date, isDeleted: '0'});
  }
}

const createUser = State.prototype.createUser;
State.prototype.createUser = function createWithLedger(fields) {
  const user = createUser.call(this, fields);
  seedLedger(this, user, fields);
  return user;
};

// Deposits are credited as soon as they are placed, unless the seed asks for `depositReview: "manual"`
// (then they wait for the control API's purchases/decide).
function install(signedIn) {
  for (const path of DEPOSIT_PATHS) {
    const place = signedIn[path];
    signedIn[path] = (state, f, user, ctx) => {
      const reply = place(state, f, user, ctx);
      if (reply.code === 200 && state.seed.depositReview !== 'manual') {
        const p = user.purchases[user.purchases.length - 1];
        if (p && (parseAmount(p.price) ?? 0) > 0) state.approvePurchase(p.id, true);
      }
      return reply;
    };
  }
}

module.exports = {install, seedLedger};
