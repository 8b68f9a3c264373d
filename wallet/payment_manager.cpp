/*
 * Loads the deposit plans as tappable chips, takes a plan's price or a typed amount, and pays it
 * through a gateway link or a manual UPI transfer with a screenshot. Both ways of picking an
 * amount meet in ChooseAmount, which rebinds the gateway button, stores manual_amount and opens
 * the dialogue. The manual deposit later sends that stored number, so an amount must be chosen
 * first. The picked screenshot is held in SpriteManager's cache and is cleared by DefaultSet and
 * after an accepted deposit. Purchase history is fetched anew when its tab is opened.
 */
#include "wallet/payment_manager.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/core/log.h"
#include "engine/device/android_bridge.h"
#include "engine/device/system.h"
#include "foundation/api_manager.h"
#include "foundation/common_util.h"
#include "foundation/configuration.h"
#include "foundation/image_util.h"
#include "foundation/popup_util.h"
#include "foundation/sprite_manager.h"
#include "wallet/usdt_manual.h"
#include "wallet/wallet_common.h"
#include "wallet/wallet_text.h"

namespace Quillnet {

using namespace wallet_text;

void PaymentManager::onEnable() { startTask(AvailableChips(), "deposit plans"); }

// The panel is reset only after the chips are shown; when ShowChips fails, the inputs and the open
// tab stay as they were.
engine::Task<void> PaymentManager::AvailableChips() {
    CommonUtil::CheckLog("+ API-Call + AvailableChips");
    PlanDetailsWrapper reply =
        co_await Backend().Post<PlanDetailsWrapper>(Configuration::PlanChips, UserForm());
    if (!ShowChips(reply)) co_return;
    DefaultSet();
}

// Reads all the coin values before touching a chip, so one bad plan leaves the screen unchanged.
// Two plans with the same coin text share one chip, and the later in sorted order gets its click.
bool PaymentManager::ShowChips(const PlanDetailsWrapper& details) {
    const std::vector<PlanDetailchip> none;
    const std::vector<PlanDetailchip>& plans = details.PlanDetails ? *details.PlanDetails : none;
    std::vector<std::pair<long long, const PlanDetailchip*>> sorted;
    sorted.reserve(plans.size());
    for (const PlanDetailchip& plan : plans) {
        auto value = ReadWholeAmount(plan.coin);
        if (!value) {
            CommonUtil::LogError("Deposit plans not shown: a plan's coin is not a whole number (plan id " + plan.id +
                                 ")");
            return false;
        }
        sorted.emplace_back(*value, &plan);
    }
    // Sorted as numbers, since as text "1000" would come before "200"; plans of equal value keep
    // the server's order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [value, plan] : sorted) {
        engine::GameObject* chip = nullptr;
        if (auto it = spawned_objects.find(plan->coin); it != spawned_objects.end()) chip = it->second.get();
        if (!chip) chip = CreateNewChip(plan->coin);
        if (!chip) return false;
        chip->setActive(true);
        auto* ui = chip->getComponent<ChipUI>();
        if (!ui) continue;
        SetText(ui->coinText, plan->coin);
        if (auto* button = ui->chipButton.get()) {
            // A reused chip still has its listener from the last load; without this, a tap would
            // also run PlaceOrder with the old id and price.
            button->onClick.removeAllListeners();
            // The id and price are copied, since `plan` points into a reply that is gone by the
            // time of a tap.
            button->onClick.addListener(this, [this, id = plan->id, price = plan->price] { PlaceOrder(id, price); });
        }
    }
    return true;
}

engine::GameObject* PaymentManager::CreateNewChip(const std::string& coin) {
    ChipUI* templ = chipTemplate.get();
    engine::GameObject* parent = content.get();
    if (!templ || !parent) {
        CommonUtil::LogError("Deposit plans: the chip template or its parent is missing");
        return nullptr;
    }
    ChipUI* chip = Spawn(templ, parent);
    SetText(chip->coinText, coin);
    spawned_objects[coin] = engine::Handle<engine::GameObject>(chip->gameObject());
    return chip->gameObject();
}

void PaymentManager::DefaultSet() {
    SetActive(selectedAddcash, true);
    SetActive(selectedRecentTransaction, false);
    ClickAddCashButton();
    if (auto* image = manual_ss_img.get()) image->setSprite(UploadScreenshort);
    SetText(utr_inputfield, "");
    SetActive(manual_ss_logo, true);
    // The placeholder is back, so the picked screenshot is forgotten too: a later submit needs a new pick.
    if (SpriteManager* cache = SpriteManager::Instance.get()) cache->base64forimgmanualss.clear();
    SetText(custom, "");
}

void PaymentManager::ClickAddCashButton() {
    for (auto& g : transaction_panel_obj) SetActive(g, false);
    for (auto& g : add_cash_panel_obj) SetActive(g, true);
}

void PaymentManager::ChooseAmount(const std::string& planId, const std::string& amount, long long value) {
    if (auto* button = automatic_button.get()) {
        // The button serves one choice at a time: without this, a tap would also start orders for
        // amounts chosen earlier.
        button->onClick.removeAllListeners();
        button->onClick.addListener(this, [this, planId, amount] {
            startTask(PlaceOrderAPI(planId, amount), "gateway order");
        });
    }
    // Manual_Payment_API sends this int as the price, while the gateway order sends the amount
    // text as given. The USDT panel gets its own copy.
    manual_amount = ClampToInt(value);
    if (USDTManual* usdt = uSDTManual.get()) usdt->amount = manual_amount;
    if (engine::GameObject* panel = dialogue.get()) PopUpUtil::ButtonClick(panel);
}

// The price is first checked here, because ShowChips reads only the coin as a number.
void PaymentManager::PlaceOrder(const std::string& id, const std::string& amount) {
    auto value = ReadWholeAmount(amount);
    if (!value) {
        CommonUtil::LogError("Deposit plan " + id + " not offered: its price is not a whole number");
        return;
    }
    ChooseAmount(id, amount, *value);
}

void PaymentManager::CustomPayment() {
    const std::string text = custom.get() ? custom->text() : std::string();
    if (text.empty()) {
        CommonUtil::ShowToast("Please enter a valid amount");
        return;
    }
    auto value = ReadWholeAmount(text);
    if (!value) {
        CommonUtil::ShowToast("Please enter a valid amount");
        return;
    }
    if (*value <= 0) {
        CommonUtil::ShowToast("Please enter a number greater than 0");
        return;
    }
    // A typed amount belongs to no plan, so it goes to the gateway with an empty plan id.
    ChooseAmount("", text, *value);
}

engine::Task<void> PaymentManager::PlaceOrderAPI(std::string plan_id, std::string amount) {
    // A plan priced "0" can get this far, as PlaceOrder checks only that the price is a whole
    // number; CustomPayment has already turned zero away.
    if (amount == "0") {
        CommonUtil::ShowToast("Please Enter Amount Greater than 0");
        co_return;
    }
    if (!orderInFlight.tryBegin("Gateway order")) co_return;
    // Held in the coroutine's frame across the request, so further orders are refused until the
    // reply is handled; the mark is cleared as well if the request throws.
    auto busy = orderInFlight.scope();
    CommonUtil::CheckLog("+ API-Call + PlaceOrder " + plan_id + " , " + amount);
    FormData form = UserForm();
    form.set("plan_id", plan_id);
    form.set("amount", amount);
    OrderDetails reply = co_await Backend().Post<OrderDetails>(Configuration::UpiGateway, std::move(form));
    if (reply.code == 200)
        OpenURLInBrowser(reply.intentData);
    else
        CommonUtil::ShowToast(reply.message);
}

void PaymentManager::OpenURLInBrowser(const std::string& url) {
    if (!IsPaymentLink(url)) {
        CommonUtil::LogError("Payment link refused: only upi: and https: links are opened, got " + LinkForLog(url));
        return;
    }
    CommonUtil::CheckLog("+ url open " + LinkForLog(url));
    // The phone's bridge is the hand-off here (the desktop stand-in turns ACTION_VIEW into a URL open).
    OpenURLInAndroid(url);
}

// Hands the link to Android as a view intent and turns standard exceptions into log lines, so a
// phone with no app for the link does not break the order flow. The scheme is checked earlier, in
// OpenURLInBrowser. An empty url skips the masking loop, because find matches an empty string at
// each position and the loop would not end.
void PaymentManager::OpenURLInAndroid(const std::string& url) {
    try {
        auto& activity = engine::device::AndroidBridge::instance().currentActivity();
        engine::device::AndroidIntent intent{std::string(engine::device::kActionView), url};
        activity.startActivity(intent);
    } catch (const std::exception& e) {
        std::string error = e.what();
        if (error.find("ActivityNotFoundException") != std::string::npos) {
            engine::Log::error("No application can handle this intent. URL: " + LinkForLog(url));
            return;
        }
        // The platform's text may quote the intent with its link.
        if (!url.empty())
            for (auto at = error.find(url); at != std::string::npos; at = error.find(url, at))
                error.replace(at, url.size(), LinkForLog(url));
        engine::Log::error("Failed to launch intent: " + error);
    }
}

void PaymentManager::OpenURLInWeb(const std::string& url) {
    engine::Log::info("Open URL Online");
    engine::device::UrlOpener::instance().open(url);
}

// --- manual UPI deposit ----------------------------------------------------------------------------

void PaymentManager::OpenManual() { startTask(QR_API(), "manual UPI QR"); }

// The picture loads in a task of its own, so the panel opens without waiting for it, and opens
// even when the address is refused.
engine::Task<void> PaymentManager::QR_API() {
    CommonUtil::CheckLog("+ API-Call + QR_API");
    GetQRApiResponse reply = co_await Backend().Post<GetQRApiResponse>(Configuration::addcashgetQR, UserForm());
    engine::Log::info(reply.message);
    engine::Log::info(reply.qr_image);
    if (IsDownloadAddress(reply.qr_image))
        startTask(DownloadQR(reply.qr_image), "manual UPI QR picture");
    else
        engine::Log::error("Error downloading QR image: the address is not https");
    SetActive(manual_panel, true);
}

// The address is taken by value because QR_API and its reply may be gone before the download ends.
// A failed download leaves the picture already shown.
engine::Task<void> PaymentManager::DownloadQR(std::string qrImageUrl) {
    engine::SpriteRef sprite = co_await ImageUtil::GetSpriteFromURLAsync(std::move(qrImageUrl));
    if (!sprite) {
        engine::Log::error("Error downloading QR image: the picture did not download or decode");
        co_return;
    }
    if (auto* image = qr_code_image.get()) image->setSprite(BottomLeftSprite(sprite));
    engine::Log::info("QR code updated successfully.");
}

void PaymentManager::OnUpdateScreenShotButtonClick(const std::string& target) {
    if (ImageUtil* images = ImageUtil::Instance())
        images->OpenGallery(target, manual_ss_img.get(), manual_ss_logo.get());
    else
        CommonUtil::LogError("No image service to pick the screenshot");
}

// The in-flight mark is set here, after the checks, and Manual_Payment_API clears it; starting
// that task by another route would skip both the checks and the guard.
void PaymentManager::SubmitManualPayment() {
    if (!utr_inputfield.get() || utr_inputfield->text().empty()) {
        CommonUtil::ShowToast("Please enter UTR Address");
        return;
    }
    SpriteManager* cache = SpriteManager::Instance.get();
    if (!cache || cache->base64forimgmanualss.empty()) {
        CommonUtil::ShowToast("Please upload the Screen Shot of your payment");
        return;
    }
    if (!manualInFlight.tryBegin("Manual UPI deposit")) return;
    startTask(Manual_Payment_API(), "manual UPI deposit");
}

// The form is filled before the wait, so later edits do not change what is sent. A refusal closes
// the panel but keeps the UTR and the screenshot for another try; only code 200 clears them.
engine::Task<void> PaymentManager::Manual_Payment_API() {
    auto busy = manualInFlight.scope();
    CommonUtil::CheckLog("+ API-Call + Manual_Payment_API");
    SpriteManager* cache = SpriteManager::Instance.get();
    FormData form{{"user_id", Configuration::GetId()},
                  {"token", Configuration::GetToken()},
                  {"utr", utr_inputfield.get() ? utr_inputfield->text() : std::string()},
                  {"price", std::to_string(manual_amount)},
                  {"ss_image", cache ? cache->base64forimgmanualss : std::string()},
                  {"type", "0"}};
    UPISuccessResponse reply = co_await Backend().Post<UPISuccessResponse>(Configuration::addcash, std::move(form));
    CommonUtil::ShowToast(reply.message);
    SetActive(manual_panel, false);
    if (reply.code != 200) co_return;
    SetText(utr_inputfield, "");
    SetActive(manual_ss_logo, true);
    if (auto* image = manual_ss_img.get()) image->setSprite(UploadScreenshort);
    // Looked up again, as the instance may have gone during the wait.
    if (SpriteManager* c = SpriteManager::Instance.get()) c->base64forimgmanualss.clear();
}

// --- purchase history ------------------------------------------------------------------------------

void PaymentManager::ClickPurchaseTransactionsButton() {
    for (auto& g : transaction_panel_obj) SetActive(g, true);
    for (auto& g : add_cash_panel_obj) SetActive(g, false);
    startTask(PurchaseHistoryAPI(), "purchase history");
}

engine::Task<void> PaymentManager::PurchaseHistoryAPI() {
    CommonUtil::CheckLog("+ API-Call + PurchaseHistoryAPI");
    PurchaseHistoryData reply =
        co_await Backend().Post<PurchaseHistoryData>(Configuration::purchasehistory, UserForm());
    engine::Log::info(reply.message);
    if (reply.code == 200)
        ShowTransactions(reply);
    else
        engine::Log::info("RES_CHECK:" + reply.message + "CODE:" + std::to_string(reply.code));
}

void PaymentManager::ShowTransactions(const PurchaseHistoryData& data) {
    const std::size_t count = data.purchase_history ? data.purchase_history->size() : 0;
    engine::Log::info("RES_check + transactions count " + std::to_string(count));
    if (count == 0) return;
    // Rows are destroyed and rebuilt, unlike the chips, which are reused. A row may already be
    // gone, hence the null check.
    for (auto& row : instantiatedHistory)
        if (auto* g = row.get()) engine::destroy(g);
    instantiatedHistory.clear();
    TransactionUI* templ = historyRowTemplate.get();
    engine::GameObject* parent = transaction_parent.get();
    if (!templ || !parent) {
        CommonUtil::LogError("Purchase history: the row template or its parent is missing");
        return;
    }
    for (const PurchaseHistoryEntry& entry : *data.purchase_history) {
        // Parsed before the row is made, so a bad date leaves no half-filled row; the rows added
        // before it stay.
        auto date = DisplayDate(entry.added_date);
        if (!date) {
            CommonUtil::LogError("Purchase history stopped at entry " + entry.id + ": its date does not parse");
            return;
        }
        TransactionUI* row = Spawn(templ, parent);
        row->gameObject()->setActive(true);
        SetText(row->id, entry.id);
        SetText(row->pricce, entry.price);
        SetText(row->date, *date);
        // The label is worked out from `payment`; the entry's own `status` field is not shown.
        SetText(row->status, PurchaseStatus(entry.payment));
        instantiatedHistory.emplace_back(row->gameObject());
    }
}

}  // namespace Quillnet
