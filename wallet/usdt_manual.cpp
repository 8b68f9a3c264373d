/*
 * Runs a manual USDT deposit from showing the address to listing past deposits. Enabling the panel
 * resets the screenshot, requests the address and QR picture, and converts amount to dollars with
 * the stored rate. Submitting posts the typed reference together with the image text cached in
 * SpriteManager, so a screenshot has to be in that cache before addcashbutton is pressed. Each
 * request passes success and refusal to one shared handler, which reaches the panel through a
 * handle because the panel may be gone when the reply arrives.
 */
#include "wallet/usdt_manual.h"

#include <memory>
#include <utility>

#include "engine/core/log.h"
#include "engine/device/system.h"
#include "engine/device/toast.h"
#include "foundation/common_util.h"
#include "foundation/image_util.h"
#include "foundation/log_redaction.h"
#include "foundation/sprite_manager.h"
#include "lobby/engine_request.h"
#include "wallet/wallet_common.h"
#include "wallet/wallet_text.h"

namespace Quillnet {

using namespace wallet_text;

namespace {

// Clears the image text that API_AddCash sends as ss_image; without a SpriteManager there is
// nothing to clear.
void ForgetScreenshot() {
    if (SpriteManager* cache = SpriteManager::Instance.get()) cache->base64forimgeforusdt.clear();
}

void Toast(const std::string& text) {
    engine::device::ToastView::instance().show(text, USDTManual::kToastSeconds);
}

}  // namespace

void USDTManual::onEnable() {
    if (auto* image = SS_IMG.get()) {
        image->setSprite(SS_Sprite);
        // The emptiness check comes first because front() needs at least one element.
        if (!image->gameObject()->childObjects().empty()) image->gameObject()->childObjects().front()->setActive(true);
    }
    // The placeholder is back, so the picked screenshot is forgotten with it.
    ForgetScreenshot();
    // Started before the rate is read, so the address and QR are still requested when the early
    // return below skips the amount.
    startRoutine(API_GETQR());
    const std::string rate = Configuration::getdollar();
    engine::Log::info("RES_VALUE AddCashManager Dollar Value: " + rate);
    auto dollars = ReadAmount(rate);
    // A zero rate parses correctly but would make the division below infinite, so it is turned
    // away together with missing or unreadable text.
    if (!dollars || *dollars == 0) {
        engine::Log::warning("USDT amount not shown: the stored dollar rate is missing, unreadable or zero");
        return;
    }
    // The rate is wallet units per dollar: amount 400 at a rate of "80" gives 5, shown as "Please
    // Pay 05.00". The cast keeps the fraction, so 1000 at "80" gives "12.50".
    SetText(AmountTxt, "Please Pay " + TwoDecimals(static_cast<double>(amount) / *dollars));
}

// Fills the address label and starts the QR download from the same reply. The body is logged only
// after RedactForLog has processed it.
engine::Routine USDTManual::API_GETQR() {
    engine::Log::info("GetQR");
    EngineRequest<GetQRApiResponse_USDT> request;
    request.url = Configuration::USDT_Get_QR;
    request.form = {{"user_id", Configuration::GetId()}, {"token", Configuration::GetToken()}};
    request.onBody = [](const std::string& body, const engine::json::Value* parsed) {
        engine::Log::info("Res_Value + addcashgetQR: " + RedactForLog(body, parsed));
    };
    // The handle is resolved when the reply arrives, not when the request is sent; a panel
    // destroyed in between makes the handler return without touching its fields.
    auto use = [self = engine::makeHandle(this)](GetQRApiResponse_USDT& reply) {
        USDTManual* panel = self.get();
        if (!panel) return;
        panel->qrresponse = reply;
        SetText(panel->UPI_ID_text, reply.usdt_address);
        panel->DownloadQR(reply.qr_image, panel->qrCodeImage);
    };
    request.onSuccess = use;
    // A refusal is shown the same way as a success, and its separate message argument is ignored.
    request.onRefusal = [use](GetQRApiResponse_USDT& reply, const std::string&) { use(reply); };
    co_await RunEngineRequest(std::move(request));
}

// An address that fails the https check is logged and not requested, and the image keeps the
// sprite it had.
void USDTManual::DownloadQR(const std::string& url, engine::Handle<engine::Image> image) {
    if (!IsDownloadAddress(url)) {
        engine::Log::error("Error downloading image: the address is not https");
        return;
    }
    // The lambda captures nothing and takes its values as parameters, which are copied into the
    // coroutine frame. Captures would live in the temporary lambda object and be gone after the
    // first suspension.
    startTask(
        [](std::string address, engine::Handle<engine::Image> target) -> engine::Task<void> {
            engine::SpriteRef sprite = co_await ImageUtil::GetSpriteFromURLAsync(std::move(address));
            if (!sprite) {
                engine::Log::error("Error downloading image: the picture did not download or decode");
                co_return;
            }
            // The target is looked up after the download, since the image may have been destroyed
            // during the wait.
            if (auto* i = target.get()) i->setSprite(BottomLeftSprite(sprite));
        }(url, image),
        "USDT QR picture");
}

void USDTManual::CopyToClipboard() {
    engine::device::Clipboard::instance().setText(TextOf(UPI_ID_text));
    Toast("Address Copied");
}

void USDTManual::UploadScreenShort() {
    if (ImageUtil* images = ImageUtil::Instance())
        images->OpenGallery("usdt_screenshort", SS_IMG.get(), Ss_logo.get());
    else
        CommonUtil::LogError("No image service to pick the screenshot");
}

// The mark is taken before the routine starts, so a second press that tryBegin refuses sends no
// second deposit.
void USDTManual::addcashbutton() {
    if (!submitInFlight.tryBegin("USDT deposit")) return;
    startRoutine(API_AddCash());
}

engine::Routine USDTManual::API_AddCash() {
    // Lives in the coroutine frame, so it spans the whole request, including the wait for the
    // reply.
    auto busy = submitInFlight.scope();
    engine::Log::info("API_AddCash");
    CommonUtil::CheckLog("+ API-Call + API_AddCash");
    SpriteManager* cache = SpriteManager::Instance.get();
    EngineRequest<UPISuccessResponse_USDT> request;
    request.url = Configuration::addcash;
    // The form is filled before the wait, so later edits to the input field do not change what is
    // sent. With no SpriteManager, ss_image goes out empty.
    request.form = {{"utr", TextOf(UTRinputfield)},
                    {"user_id", Configuration::GetId()},
                    {"price", std::to_string(amount)},
                    {"ss_image", cache ? cache->base64forimgeforusdt : std::string()},
                    {"token", Configuration::GetToken()},
                    {"type", "USDT"}};
    request.onBody = [](const std::string& body, const engine::json::Value* parsed) {
        engine::Log::info("Res_Value + API_AddCash: " + RedactForLog(body, parsed));
    };
    // The toast and the cache reset come before the panel check, so the user gets the answer even
    // if the panel has been destroyed. Code 200 adds the thanks text and drops the screenshot;
    // another code shows the message alone. In both cases the reference field is cleared and the
    // panel closes.
    auto answered = [self = engine::makeHandle(this)](UPISuccessResponse_USDT& reply) {
        Toast(reply.code == 200 ? reply.message + kThanks : reply.message);
        if (reply.code == 200) ForgetScreenshot();
        USDTManual* panel = self.get();
        if (!panel) return;
        panel->upiresponse = reply;
        SetText(panel->UTRinputfield, "");
        panel->gameObject()->setActive(false);
    };
    request.onSuccess = answered;
    request.onRefusal = [answered](UPISuccessResponse_USDT& reply, const std::string&) { answered(reply); };
    co_await RunEngineRequest(std::move(request));
}

void USDTManual::purchaehistorybutton() { startRoutine(API_PurchaseHistory()); }

// Opens the history panel when the reply arrives and rebuilds its list from scratch.
engine::Routine USDTManual::API_PurchaseHistory() {
    engine::Log::info("API_PurchaseHistory");
    CommonUtil::CheckLog("+ API-Call + API_PurchaseHistory");
    EngineRequest<PurchaseHistoryResponse_USDT> request;
    request.url = Configuration::purchasehistory;
    request.form = {{"user_id", Configuration::GetId()}, {"token", Configuration::GetToken()}};
    request.onBody = [](const std::string& body, const engine::json::Value* parsed) {
        engine::Log::info("Res_Value + API_PurchaseHistory: " + RedactForLog(body, parsed));
    };
    auto show = [self = engine::makeHandle(this)](PurchaseHistoryResponse_USDT& reply) {
        USDTManual* panel = self.get();
        if (!panel) return;
        panel->historyResponse = reply;
        SetActive(panel->historypanel, true);
        // Old rows are removed before the list is checked, so a reply without a list leaves the
        // panel open and empty instead of showing earlier entries.
        DestroyChildren(panel->parent);
        engine::GameObject* templ = panel->historyRowTemplate.get();
        engine::GameObject* rows = panel->parent.get();
        if (!templ || !rows || !reply.purchase_history) return;
        int number = 0;
        for (const PurchaseHistoryItem& item : *reply.purchase_history) {
            engine::GameObject* row = Spawn(templ, rows);
            row->setActive(true);
            // The order here is the order of the row's children: number, reference, price, date,
            // status. Numbers start at 1 and follow the reply; an unknown status gives a blank
            // cell.
            const std::string texts[] = {std::to_string(++number), item.utr, item.price, item.added_date,
                                         UsdtStatus(item.status)};
            for (std::size_t i = 0; i < std::size(texts); ++i)
                if (engine::Text* label = ChildText(row, i)) label->setText(texts[i]);
        }
    };
    request.onSuccess = show;
    request.onRefusal = [show](PurchaseHistoryResponse_USDT& reply, const std::string&) { show(reply); };
    co_await RunEngineRequest(std::move(request));
}

}  // namespace Quillnet
