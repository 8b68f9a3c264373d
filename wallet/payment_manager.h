#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/task.h"
#include "engine/media/sprite.h"
#include "engine/ui/ui.h"
#include "wallet/in_flight.h"
#include "wallet/records/wallet_records.h"

namespace Quillnet {

class USDTManual;

// The chip template's parts.
class ChipUI : public engine::Component {
public:
    engine::Handle<engine::Text> coinText;
    engine::Handle<engine::Button> chipButton;

protected:
    void remapReferences(const engine::Remap& remap) override {
        remap(coinText);
        remap(chipButton);
    }
};

// A purchase-history row's labels.
class TransactionUI : public engine::Component {
public:
    engine::Handle<engine::Text> id, pricce, date, status;

protected:
    void remapReferences(const engine::Remap& remap) override {
        remap(id);
        remap(pricce);
        remap(date);
        remap(status);
    }
};

// The add-cash screen: one chip per deposit plan, a custom amount, the payment-method dialogue
// with the UPI gateway order, the manual UPI deposit and the purchase-history tab. Each showing
// reloads the plans and returns to the add-cash tab. No deposit refreshes the wallet.
class PaymentManager : public engine::Component {
public:
    engine::Handle<engine::GameObject> content;
    engine::Handle<ChipUI> chipTemplate;
    engine::Handle<engine::InputField> custom;
    engine::Handle<engine::GameObject> dialogue;
    engine::Handle<engine::Button> automatic_button;
    int manual_amount = 0;
    engine::Handle<USDTManual> uSDTManual;
    // Chips by `coin` text, for the life of the screen.
    std::map<std::string, engine::Handle<engine::GameObject>> spawned_objects;
    std::vector<engine::Handle<engine::GameObject>> add_cash_panel_obj, transaction_panel_obj;
    engine::Handle<engine::GameObject> selectedAddcash, selectedRecentTransaction;

    // Manual UPI deposit.
    engine::Handle<engine::GameObject> manual_panel;
    engine::Handle<engine::Image> qr_code_image;
    engine::Handle<engine::InputField> utr_inputfield;
    engine::Handle<engine::Image> manual_ss_img;
    engine::Handle<engine::GameObject> manual_ss_logo;
    engine::SpriteRef UploadScreenshort;

    // Purchase history.
    engine::Handle<TransactionUI> historyRowTemplate;
    engine::Handle<engine::GameObject> transaction_parent;
    std::vector<engine::Handle<engine::GameObject>> instantiatedHistory;

    engine::Task<void> AvailableChips();
    // False when the plans cannot be sorted (a `coin` that is not a whole number).
    bool ShowChips(const PlanDetailsWrapper& details);
    engine::GameObject* CreateNewChip(const std::string& coin);
    void DefaultSet();
    void ClickAddCashButton();
    void PlaceOrder(const std::string& id, const std::string& amount);
    void CustomPayment();
    engine::Task<void> PlaceOrderAPI(std::string plan_id, std::string amount);
    void OpenURLInBrowser(const std::string& url);
    void OpenURLInAndroid(const std::string& url);
    void OpenURLInWeb(const std::string& url);

    void OpenManual();
    engine::Task<void> QR_API();
    engine::Task<void> DownloadQR(std::string qrImageUrl);
    void OnUpdateScreenShotButtonClick(const std::string& target);
    void SubmitManualPayment();
    engine::Task<void> Manual_Payment_API();
    void ClickPurchaseTransactionsButton();
    engine::Task<void> PurchaseHistoryAPI();
    void ShowTransactions(const PurchaseHistoryData& data);

    // In flight: the gateway order and the manual submission.
    InFlight orderInFlight, manualInFlight;

protected:
    void onEnable() override;

private:
    // Binds the gateway button to an order of `amount` and opens the dialogue.
    void ChooseAmount(const std::string& planId, const std::string& amount, long long value);
};

}  // namespace Quillnet
