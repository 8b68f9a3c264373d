/*
 * Builds the wallet's panels for adding cash, withdrawing and viewing the statement, together with
 * the bar buttons that open them. Each panel starts hidden and carries a manager component, which
 * is handed its labels, inputs and row templates and receives the button presses. Plain opening
 * and closing needs no manager method: `shows` binds a button straight to a panel's active state.
 * The USDT and crypto panels hang from the canvas beside the add-cash panel, whose dialogue leads
 * to them.
 */
#include "app/scenes/wallet_panels.h"

#include "engine/core/game_object.h"
#include "engine/media/sprite.h"
#include "engine/ui/widget_builders.h"
#include "lobby/profile.h"
#include "wallet/crypto.h"
#include "wallet/payment_manager.h"
#include "wallet/statement_manager.h"
#include "wallet/usdt_manual.h"
#include "wallet/withdraw_manager.h"

namespace app {
namespace {

namespace w = engine::widgets;
using namespace Quillnet;

using GameObjectHandle = engine::Handle<engine::GameObject>;

// Makes a press switch `panel` on or off. It adds a listener and replaces none, so one button can
// be given several effects by repeated calls. The handle makes the press harmless after the panel
// is destroyed, and `owner` is the component the listener is registered for.
void shows(engine::Button* button, engine::Component* owner, engine::GameObject* panel, bool show) {
    GameObjectHandle target(panel);
    button->onClick.addListener(owner, [target, show] {
        if (auto* g = target.get()) g->setActive(show);
    });
}

// Rows are copied from templates kept under an inactive holder, so the templates never show.
engine::GameObject* templates(engine::GameObject* panel) { return w::panel("Templates", panel, false); }

// A row of labels, one child per name.
engine::GameObject* labelRow(const std::string& name, engine::GameObject* parent,
                             std::initializer_list<const char*> labels) {
    // Children are created in the order of the names. Callers below pick them by index, so that
    // order matters.
    auto* row = w::object(name, parent);
    for (const char* label : labels) w::label(label, row);
    return row;
}

// A flat, opaque light-grey picture for slots that have no image yet. Every call makes a new
// texture, and the result is null if no sprite can be made from it.
engine::SpriteRef placeholder(const std::string& name) {
    auto texture = std::make_shared<engine::Texture2D>(4, 4);
    texture->fill(engine::Color32(200, 200, 200, 255));
    auto sprite = engine::Sprite::wholeTexture(texture);
    if (sprite) sprite->name = name;
    return sprite;
}

// Returns the component rather than the panel, because buildAddCash needs both: PaymentManager
// keeps the component, and its object is what the "USDT" button shows.
USDTManual* buildUsdt(engine::GameObject* canvas) {
    auto* panel = w::panel("UsdtPanel", canvas, false);
    auto* usdt = panel->addComponent<USDTManual>();
    usdt->qrCodeImage = w::image("Qr", panel);
    usdt->UPI_ID_text = w::label("Address", panel);
    w::button("Copy", panel, "Copy address")->onClick.addSceneListener(usdt, &USDTManual::CopyToClipboard);
    usdt->AmountTxt = w::label("Amount", panel);
    usdt->UTRinputfield = w::input("Utr", panel, "Transfer reference (UTR)");
    auto* shot = w::image("Screenshot", panel);
    usdt->SS_IMG = shot;
    // The prompt is a child of the screenshot image, so it moves with the image and is hidden with
    // it, yet it can be switched off alone.
    usdt->Ss_logo = w::label("Logo", shot->gameObject(), "Upload screenshot")->gameObject();
    usdt->SS_Sprite = placeholder("upload-placeholder");
    w::button("Upload", panel, "Upload")->onClick.addSceneListener(usdt, &USDTManual::UploadScreenShort);
    w::button("Submit", panel, "Submit")->onClick.addSceneListener(usdt, &USDTManual::addcashbutton);
    w::button("History", panel, "History")->onClick.addSceneListener(usdt, &USDTManual::purchaehistorybutton);
    // The history lies inside the USDT panel: its own Close returns to that panel, while the
    // panel's Close hides both.
    auto* history = w::panel("HistoryPanel", panel, false);
    usdt->historypanel = history;
    usdt->parent = w::object("Rows", history);
    shows(w::button("Close", history, "Close"), usdt, history, false);
    // The row's own active flag stays on; it is the inactive holder that hides it.
    usdt->historyRowTemplate = labelRow("Row", templates(panel), {"No", "Utr", "Price", "Date", "Status"});
    shows(w::button("Close", panel, "Close"), usdt, panel, false);
    return usdt;
}

// The caller just shows this panel and never calls its component, so the object is what it gets
// back.
engine::GameObject* buildCrypto(engine::GameObject* canvas) {
    auto* panel = w::panel("CryptoPanel", canvas, false);
    auto* crypto = panel->addComponent<Crypto>();
    // Fractions are accepted here, unlike in the custom amount of the add-cash panel, which takes
    // whole numbers.
    crypto->amounttext = w::input("Amount", panel, "Amount in coins", engine::InputField::ContentType::DecimalNumber);
    crypto->paynowtext = w::label("PayNow", panel);
    w::button("Order", panel, "Pay with crypto")->onClick.addSceneListener(crypto, &Crypto::OnRedeem);
    crypto->loading = w::label("Loading", panel, "Placing order…")->gameObject();
    auto* qr = w::image("Qr", panel);
    crypto->qrCodeImage = qr->gameObject();
    crypto->defaultss = placeholder("qr-placeholder");
    crypto->addresstext = w::label("Address", panel);
    auto* copy = w::button("Copy", panel, "Copy address");
    copy->onClick.addSceneListener(crypto, &Crypto::copytext);
    // Crypto gets the copy button's object, as it does for the QR image and the loading text, so
    // it can switch the whole widget on or off.
    crypto->copy = copy->gameObject();
    shows(w::button("Close", panel, "Close"), crypto, panel, false);
    return panel;
}

// The USDT and crypto panels are built first, since the dialogue's buttons below need them as
// targets.
void buildAddCash(engine::GameObject* canvas, engine::Button* open) {
    auto* usdt = buildUsdt(canvas);
    auto* cryptoPanel = buildCrypto(canvas);

    auto* panel = w::panel("AddCashPanel", canvas, false);
    auto* pay = panel->addComponent<PaymentManager>();
    shows(open, pay, panel, true);
    pay->uSDTManual = usdt;

    auto* tabs = w::panel("Tabs", panel);
    w::button("AddCashTab", tabs, "Add cash")->onClick.addSceneListener(pay, &PaymentManager::DefaultSet);
    pay->selectedAddcash = w::label("AddCashSelected", tabs, "[add cash]")->gameObject();
    w::button("HistoryTab", tabs, "History")
        ->onClick.addSceneListener(pay, &PaymentManager::ClickPurchaseTransactionsButton);
    pay->selectedRecentTransaction = w::label("HistorySelected", tabs, "[history]")->gameObject();

    auto* addCash = w::panel("AddCash", panel);
    pay->content = w::object("Chips", addCash);
    pay->custom = w::input("Custom", addCash, "Enter amount", engine::InputField::ContentType::IntegerNumber);
    w::button("Pay", addCash, "Add cash")->onClick.addSceneListener(pay, &PaymentManager::CustomPayment);
    auto* history = w::panel("History", panel, false);
    pay->transaction_parent = w::object("Rows", history);
    // The two tab pages are passed as lists of objects, here with one entry each. The add-cash
    // page starts visible and the history page hidden.
    pay->add_cash_panel_obj = {GameObjectHandle(addCash)};
    pay->transaction_panel_obj = {GameObjectHandle(history)};

    auto* dialogue = w::panel("Dialogue", panel, false);
    pay->dialogue = dialogue;
    pay->automatic_button = w::button("Gateway", dialogue, "UPI apps");
    auto* manual = w::button("ManualUpi", dialogue, "Manual UPI");
    manual->onClick.addSceneListener(pay, &PaymentManager::OpenManual);
    // A second listener on the same button: one press calls OpenManual and also puts the dialogue
    // away.
    shows(manual, pay, dialogue, false);
    auto* toUsdt = w::button("Usdt", dialogue, "USDT");
    // One press shows the USDT panel and hides the dialogue. The USDT panel isn't a child of the
    // dialogue, so hiding the one leaves the other visible. The crypto button below works the same
    // way.
    shows(toUsdt, pay, usdt->gameObject(), true);
    shows(toUsdt, pay, dialogue, false);
    auto* toCrypto = w::button("Crypto", dialogue, "Crypto");
    shows(toCrypto, pay, cryptoPanel, true);
    shows(toCrypto, pay, dialogue, false);
    shows(w::button("Close", dialogue, "Close"), pay, dialogue, false);

    auto* manualPanel = w::panel("ManualPanel", panel, false);
    pay->manual_panel = manualPanel;
    pay->qr_code_image = w::image("Qr", manualPanel);
    pay->utr_inputfield = w::input("Utr", manualPanel, "UTR number");
    auto* shot = w::image("Screenshot", manualPanel);
    pay->manual_ss_img = shot;
    pay->manual_ss_logo = w::label("Logo", shot->gameObject(), "Upload screenshot")->gameObject();
    pay->UploadScreenshort = placeholder("upload-placeholder");
    // The string is passed to the handler with every press and tells it which upload this button
    // is for.
    w::button("Upload", manualPanel, "Upload")
        ->onClick.addSceneListener(pay, &PaymentManager::OnUpdateScreenShotButtonClick, std::string("manual_ss"));
    w::button("Submit", manualPanel, "Submit")->onClick.addSceneListener(pay, &PaymentManager::SubmitManualPayment);
    shows(w::button("Close", manualPanel, "Close"), pay, manualPanel, false);
    shows(w::button("Close", panel, "Close"), pay, panel, false);

    auto* held = templates(panel);
    auto* chipButton = w::button("Chip", held, "0");
    auto* chip = chipButton->gameObject()->addComponent<ChipUI>();
    chip->chipButton = chipButton;
    // Relies on w::button making the caption its first child; a child placed before it would leave
    // the chip with the wrong text or none.
    chip->coinText = chipButton->gameObject()->childObjects().front()->getComponent<engine::Text>();
    pay->chipTemplate = chip;
    auto* row = labelRow("Row", held, {"Id", "Price", "Date", "Status"});
    auto* rowUi = row->addComponent<TransactionUI>();
    const auto& labels = row->childObjects();
    // The indexes follow the names given to labelRow: "Id" is 0, "Price" 1, "Date" 2 and "Status"
    // 3. A name inserted in the middle shifts those after it, so both places must change together.
    rowUi->id = labels[0]->getComponent<engine::Text>();
    rowUi->pricce = labels[1]->getComponent<engine::Text>();
    rowUi->date = labels[2]->getComponent<engine::Text>();
    rowUi->status = labels[3]->getComponent<engine::Text>();
    pay->historyRowTemplate = rowUi;
}

// Unlike the other two managers, this one also needs the player's profile.
void buildWithdraw(engine::GameObject* canvas, engine::Button* open, Profile* profile) {
    auto* panel = w::panel("WithdrawPanel", canvas, false);
    auto* wm = panel->addComponent<WithdrawManager>();
    shows(open, wm, panel, true);
    wm->profile = profile;
    auto* balances = w::panel("Balances", panel);
    wm->total = w::label("Total", balances);
    wm->bonus = w::label("Bonus", balances);
    wm->winning_wallet = w::label("Winning", balances);
    wm->unutilized_wallet = w::label("Unutilized", balances);

    auto* tabs = w::panel("Tabs", panel);
    w::button("WithdrawTab", tabs, "Withdraw")->onClick.addSceneListener(wm, &WithdrawManager::ShowWithdraw);
    wm->withdrawSelect = w::label("WithdrawSelected", tabs, "[withdraw]")->gameObject();
    w::button("LogTab", tabs, "Withdrawals")->onClick.addSceneListener(wm, &WithdrawManager::ShowTransactions);
    wm->WithdrawlogSelect = w::label("LogSelected", tabs, "[withdrawals]")->gameObject();

    auto* withdraw = w::panel("Withdraw", panel);
    wm->withdraw = withdraw;
    // The number is the option's code: 0 for the bank and 1 for crypto.
    w::button("BankOption", withdraw, "Bank")->onClick.addSceneListener(wm, &WithdrawManager::SetWithdrawlOption, 0);
    w::button("CryptoOption", withdraw, "Crypto")
        ->onClick.addSceneListener(wm, &WithdrawManager::SetWithdrawlOption, 1);
    // The bank text starts visible and the crypto panel hidden, which matches option 0.
    wm->Bank = w::label("Bank", withdraw, "To your bank account")->gameObject();
    wm->Crypto = w::panel("Crypto", withdraw, false);
    w::label("Text", wm->Crypto.get(), "To your crypto wallet");
    wm->redeem_parent = w::object("Packages", withdraw);
    wm->no_redeem_data = w::label("NoPackages", withdraw, "No withdrawal packages")->gameObject();
    // The notice for an empty list starts hidden, as does the one for the withdrawal log below, so
    // neither shows before the manager switches it on.
    wm->no_redeem_data->setActive(false);
    wm->custominput = w::input("Custom", withdraw, "Enter amount", engine::InputField::ContentType::DecimalNumber);
    w::button("Apply", withdraw, "Withdraw")->onClick.addSceneListener(wm, &WithdrawManager::ApplyCustomWithdraw);

    auto* logs = w::panel("Logs", panel, false);
    wm->Withdrawlogs = logs;
    wm->transaction_parent = w::object("Rows", logs);
    wm->no_data = w::label("NoLogs", logs, "No withdrawals yet")->gameObject();
    wm->no_data->setActive(false);
    wm->withdrawobjs = {GameObjectHandle(withdraw)};
    wm->transactionsobj = {GameObjectHandle(logs)};
    shows(w::button("Close", panel, "Close"), wm, panel, false);

    auto* held = templates(panel);
    auto* package = w::button("Package", held, "0");
    // The whole button is the template for a package, caption included, whereas a log row goes
    // through a component that names its labels.
    wm->redeemRowTemplate = package->gameObject();
    auto* row = labelRow("Row", held, {"No", "Coin", "Status", "Date"});
    auto* rowUi = row->addComponent<WithdrawtransactionsUI>();
    const auto& labels = row->childObjects();
    // As with the payment rows, the indexes must follow the order of the names above: here the
    // status is 2 and the date 3.
    rowUi->sr_no = labels[0]->getComponent<engine::Text>();
    rowUi->coin = labels[1]->getComponent<engine::Text>();
    rowUi->status = labels[2]->getComponent<engine::Text>();
    rowUi->added_date = labels[3]->getComponent<engine::Text>();
    wm->logRowTemplate = rowUi;
}

void buildStatement(engine::GameObject* canvas, engine::Button* open) {
    auto* panel = w::panel("StatementPanel", canvas, false);
    auto* sm = panel->addComponent<StatementManager>();
    shows(open, sm, panel, true);
    sm->parent = w::object("Rows", panel);
    shows(w::button("Close", panel, "Close"), sm, panel, false);
    auto* row = labelRow("Row", templates(panel), {"No", "Source", "SourceId", "Wallet", "Date"});
    // The amount goes under the "Wallet" label, child 3, and not under the row. The row thus keeps
    // five direct children, and "Date" stays at index 4.
    w::label("Amount", row->childObjects()[3].get());
    sm->rowTemplate = row;
}

}  // namespace

// The bar's buttons must exist before the panels, because each builder attaches the opening of its
// panel to the button it is given.
void buildWalletPanels(engine::GameObject* canvas, Profile* profile) {
    auto* bar = w::panel("WalletBar", canvas);
    auto* addCash = w::button("AddCash", bar, "Add cash");
    auto* withdraw = w::button("Withdraw", bar, "Withdraw");
    auto* statement = w::button("Statement", bar, "Statement");
    buildAddCash(canvas, addCash);
    buildWithdraw(canvas, withdraw, profile);
    buildStatement(canvas, statement);
}

}  // namespace app
