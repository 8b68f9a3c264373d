/*
 * Drives the withdrawal panel: loading packages, sending a package or custom withdrawal, and
 * showing the log of earlier ones. Both kinds of withdrawal take withdrawInFlight before their
 * task starts, send setOption as the type, and end in Answered, which closes the panel. Lists are
 * rebuilt on each reply, with maps keyed by id that catch repeated entries. Balances come from the
 * Configuration store, so a withdrawal's new figures appear only after the store has been
 * refreshed.
 */
#include "wallet/withdraw_manager.h"

#include <utility>

#include "engine/core/log.h"
#include "foundation/common_util.h"
#include "foundation/popup_util.h"
#include "wallet/wallet_common.h"
#include "wallet/wallet_text.h"

namespace Quillnet {

using namespace wallet_text;

namespace {

// Runs on the home screen while the panel is closing, so the panel is held by handle and looked up
// again after the 0.2 second wait.
engine::Routine RelabelLater(engine::Handle<WithdrawManager> panel) {
    co_await engine::waitRealtime(0.2f);
    if (WithdrawManager* p = panel.get()) p->SetBalances();
}

}  // namespace

void WithdrawManager::onEnable() {
    SetText(custominput, "");
    startTask(ShowWithdrawAPI(), "withdrawal packages");
}

// The withdrawal section is switched on after the reply has been drawn. An exception from the
// request leaves this task before that point, and the sections stay as they were.
engine::Task<void> WithdrawManager::ShowWithdrawAPI() {
    CommonUtil::CheckLog("+ API-Call + ShowWithdrawAPI");
    Redeem_Outputs reply = co_await Backend().Post<Redeem_Outputs>(Configuration::Redeem_list, UserForm());
    ShowRedeem(reply);
    SetBalances();
    SetActive(withdraw, true);
    SetActive(withdrawSelect, true);
    SetActive(Withdrawlogs, false);
    SetActive(WithdrawlogSelect, false);
}

void WithdrawManager::SetBalances() {
    SetText(total, Configuration::GetWallet());
    SetText(bonus, Configuration::GetBonus());
    SetText(winning_wallet, Configuration::GetWinning());
    SetText(unutilized_wallet, Configuration::GetUnutilized());
}

void WithdrawManager::ShowRedeem(const Redeem_Outputs& output) {
    // Rows and map are cleared together; ids left from the previous reply would otherwise be taken
    // for duplicates.
    DestroyChildren(redeem_parent);
    instantiatedredeemLogs.clear();
    if (!output.List || output.List->empty()) {
        SetActive(no_redeem_data, true);
        return;
    }
    engine::GameObject* templ = redeemRowTemplate.get();
    engine::GameObject* parent = redeem_parent.get();
    if (!templ || !parent) {
        CommonUtil::LogError("Withdrawal packages: the row template or its parent is missing");
        return;
    }
    for (const List& package : *output.List) {
        // A repeated id ends the list. Rows already made stay usable, and later packages are not
        // shown.
        if (instantiatedredeemLogs.count(package.id)) {
            CommonUtil::LogError("Withdrawal packages stopped: package id " + package.id + " came twice");
            return;
        }
        engine::GameObject* row = Spawn(templ, parent);
        row->setActive(true);
        // Each new row goes to the top, so packages appear in reverse: a reply of A, B, C is shown
        // as C, B, A.
        row->transform()->setAsFirstSibling();
        if (engine::Text* label = ChildText(row, 0)) label->setText(package.amount);
        // The id is copied into the listener because package refers to the reply, which is gone by
        // the time the button is pressed.
        if (auto* button = row->getComponent<engine::Button>())
            button->onClick.addListener(this, [this, id = package.id] { ApplyWithdraw(id); });
        instantiatedredeemLogs[package.id] = engine::Handle<engine::GameObject>(row);
        SetActive(no_redeem_data, false);
    }
}

// Zero selects the bank and any other value crypto. The choice is held as text because both
// withdrawal requests send it as their type field.
void WithdrawManager::SetWithdrawlOption(int set) {
    setOption = set == 0 ? "0" : "1";
    SetActive(Bank, set == 0);
    SetActive(Crypto, set != 0);
}

void WithdrawManager::ShowWithdraw() {
    for (auto& g : transactionsobj) SetActive(g, false);
    for (auto& g : withdrawobjs) SetActive(g, true);
}

// Reached from a package button. If a withdrawal of either kind already holds the mark, the press
// is dropped without a request.
void WithdrawManager::ApplyWithdraw(const std::string& id) {
    if (!withdrawInFlight.tryBegin("Withdrawal")) return;
    startTask(WithdrawAPI(id), "withdrawal");
}

// The id is taken by value so that the coroutine owns it across the wait; a reference could point
// to a listener's string that no longer exists.
engine::Task<void> WithdrawManager::WithdrawAPI(std::string id) {
    auto busy = withdrawInFlight.scope();
    engine::Log::info(id);
    CommonUtil::CheckLog("+ API-Call + WithdrawAPI");
    FormData form = UserForm();
    form.set("mobile", "");
    form.set("redeem_id", id);
    form.set("type", setOption);
    messageprint reply = co_await Backend().Post<messageprint>(Configuration::Redeem_Withdraw, std::move(form));
    Answered(reply, true);
}

void WithdrawManager::ApplyCustomWithdraw() {
    const std::string text = TextOf(custominput);
    // Tested before the mark is taken, so pressing with an empty field does not block a real
    // withdrawal.
    if (text.empty()) {
        CommonUtil::ShowToast("Please enter amount");
        return;
    }
    if (!withdrawInFlight.tryBegin("Withdrawal")) return;
    startTask(WithdrawCustomAPI(text), "custom withdrawal");
}

// Sends the amount as the text that was typed, with no package id; the field was read before the
// task started.
engine::Task<void> WithdrawManager::WithdrawCustomAPI(std::string amount) {
    auto busy = withdrawInFlight.scope();
    engine::Log::info(amount);
    CommonUtil::CheckLog("+ API-Call + WithdrawAPI");
    FormData form = UserForm();
    form.set("amount", amount);
    form.set("type", setOption);
    messageprint reply =
        co_await Backend().Post<messageprint>(Configuration::Redeem_Withdraw_custom, std::move(form));
    Answered(reply, false);
}

// The toast and the closing happen for every code, and only code 200 goes on to the wallet
// refresh. Package withdrawals pass relabel as true to rewrite this panel's balance labels shortly
// after; custom ones pass false.
void WithdrawManager::Answered(const messageprint& reply, bool relabel) {
    CommonUtil::ShowToast(reply.message);
    PopUpUtil::ButtonCancel(gameObject());
    if (reply.code != 200) return;
    Profile* home = profile.get();
    if (!home) {
        CommonUtil::LogError("No home screen to refresh the wallet after the withdrawal");
        return;
    }
    // On the home screen, so the refresh runs to its end while this panel closes.
    home->startRoutine(home->UpdateWallet());
    if (relabel) home->startRoutine(RelabelLater(engine::makeHandle(this)));
}

// Switches the sections at once and then requests the log, so rows from an earlier visit stay
// visible until HandleLogs replaces them.
void WithdrawManager::ShowTransactions() {
    for (auto& g : transactionsobj) SetActive(g, true);
    for (auto& g : withdrawobjs) SetActive(g, false);
    startTask(ShowWithdrawTransactionsAPI(), "withdrawal log");
}

engine::Task<void> WithdrawManager::ShowWithdrawTransactionsAPI() {
    CommonUtil::CheckLog("+ API-Call + Withdraw");
    WithDrawalLogsOutputs reply = co_await Backend().Post<WithDrawalLogsOutputs>(Configuration::Withdraw, UserForm());
    HandleLogs(reply);
}

void WithdrawManager::HandleLogs(const WithDrawalLogsOutputs& logs) {
    DestroyChildren(transaction_parent);
    instantiatedLogs.clear();
    if (!logs.data || logs.data->empty()) {
        SetActive(no_data, true);
        return;
    }
    SetActive(no_data, false);
    WithdrawtransactionsUI* templ = logRowTemplate.get();
    engine::GameObject* parent = transaction_parent.get();
    if (!templ || !parent) {
        CommonUtil::LogError("Withdrawal log: the row template or its parent is missing");
        return;
    }
    const auto& entries = *logs.data;
    // Goes from the last entry to the first while each row is placed on top, so the two reversals
    // cancel out: three entries are made as 3, 2, 1 and shown as 1, 2, 3. The index is unsigned,
    // so it is tested before the decrement and stops cleanly at zero.
    for (std::size_t i = entries.size(); i-- > 0;) {
        const Datum& entry = entries[i];
        if (instantiatedLogs.count(entry.id)) {
            CommonUtil::LogError("Withdrawal log stopped: entry id " + entry.id + " came twice");
            return;
        }
        // The date is parsed before the row is made, so a bad one leaves no blank row behind.
        // Since the loop runs backwards, the rows kept after a stop are those of the later
        // entries.
        auto date = DisplayDate(entry.created_date);
        if (!date) {
            CommonUtil::LogError("Withdrawal log stopped at entry " + entry.id + ": its date does not parse");
            return;
        }
        WithdrawtransactionsUI* row = Spawn(templ, parent);
        row->gameObject()->setActive(true);
        row->transform()->setAsFirstSibling();
        // The number comes from the position in the reply, not from the order in which rows are
        // made.
        SetText(row->sr_no, std::to_string(i + 1));
        SetText(row->coin, entry.coin);
        SetText(row->status, WithdrawalStatus(entry.status));
        SetText(row->added_date, *date);
        instantiatedLogs[entry.id] = engine::Handle<engine::GameObject>(row->gameObject());
    }
}

}  // namespace Quillnet
