#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/task.h"
#include "engine/ui/ui.h"
#include "foundation/records/messageprint.h"
#include "lobby/profile.h"
#include "wallet/in_flight.h"
#include "wallet/records/wallet_records.h"

namespace Quillnet {

// A withdrawal log row's labels.
class WithdrawtransactionsUI : public engine::Component {
public:
    engine::Handle<engine::Text> sr_no, coin, status, added_date;

protected:
    void remapReferences(const engine::Remap& remap) override {
        remap(sr_no);
        remap(coin);
        remap(status);
        remap(added_date);
    }
};

// The home screen's withdrawal panel: the four balances, bank or crypto as the destination, the
// backend's withdrawal packages, a custom amount, and the log of earlier requests. It closes after
// every withdrawal reply; a successful one refreshes the wallet on the home screen.
class WithdrawManager : public engine::Component {
public:
    std::string setOption = "0";
    engine::Handle<engine::GameObject> Bank, Crypto;
    engine::Handle<engine::Text> total, bonus, winning_wallet, unutilized_wallet;
    engine::Handle<engine::InputField> custominput;
    engine::Handle<engine::GameObject> redeem_parent, no_redeem_data;
    // A package row: a button whose first child holds the amount's label.
    engine::Handle<engine::GameObject> redeemRowTemplate;
    engine::Handle<engine::GameObject> transaction_parent, no_data;
    engine::Handle<WithdrawtransactionsUI> logRowTemplate;
    std::map<std::string, engine::Handle<engine::GameObject>> instantiatedredeemLogs, instantiatedLogs;
    std::vector<engine::Handle<engine::GameObject>> withdrawobjs, transactionsobj;
    engine::Handle<engine::GameObject> withdraw, Withdrawlogs, withdrawSelect, WithdrawlogSelect;
    engine::Handle<Profile> profile;

    void SetWithdrawlOption(int set);
    void ShowWithdraw();
    void ShowTransactions();
    void ApplyCustomWithdraw();
    void ApplyWithdraw(const std::string& id);

    engine::Task<void> ShowWithdrawAPI();
    engine::Task<void> ShowWithdrawTransactionsAPI();
    engine::Task<void> WithdrawAPI(std::string id);
    engine::Task<void> WithdrawCustomAPI(std::string amount);
    void ShowRedeem(const Redeem_Outputs& output);
    void HandleLogs(const WithDrawalLogsOutputs& logs);
    // The four balance labels from the store.
    void SetBalances();

    // Package and custom withdrawals share one mark: one intent moves money once.
    InFlight withdrawInFlight;

protected:
    void onEnable() override;

private:
    // Toast, close, and on code 200 the wallet refresh on the home screen.
    void Answered(const messageprint& reply, bool relabel);
};

}  // namespace Quillnet
