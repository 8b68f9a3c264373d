/*
 * Prices a coin amount in dollars, places a crypto payment order for it and shows the address to
 * pay as text and as a QR code. An edit of the amount goes through reset(), which puts the panel
 * back to its state before an order and recomputes the dollar figure. OnRedeem checks the amount
 * and marks orderInFlight before it starts PostRedeem. PostRedeem clears the mark when it ends,
 * and a successful reply fills the labels and draws the code.
 */
#include "wallet/crypto.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/device/system.h"
#include "foundation/common_util.h"
#include "foundation/log_redaction.h"
#include "lobby/engine_request.h"
#include "wallet/wallet_common.h"
#include "wallet/wallet_text.h"

namespace Quillnet {

using namespace wallet_text;

// With 21 modules at 20 pixels the side is 420: y = 0 reads row 419 / 20 = 20, the last, and y =
// 419 reads row 0. A pixelsPerModule below 1 gives a side of 0, so the loops, and their divisions
// by ppm, never run.
std::shared_ptr<engine::Texture2D> QRCodeHelper::GetQRCodeAsTexture2D(const engine::QrMatrix& qrCodeData,
                                                                      int pixelsPerModule) {
    const int ppm = pixelsPerModule < 1 ? 0 : pixelsPerModule;
    const int side = qrCodeData.size() * ppm;
    auto texture = std::make_shared<engine::Texture2D>(side, side);
    const engine::Color32 black(0, 0, 0, 255), white(255, 255, 255, 255);
    for (int y = 0; y < side; ++y) {
        // Texture rows count up from the bottom; matrix rows count down from the top.
        const int row = (side - 1 - y) / ppm;
        for (int x = 0; x < side; ++x) texture->setPixel(x, y, qrCodeData.dark(row, x / ppm) ? black : white);
    }
    texture->apply();
    return texture;
}

void Crypto::awake() {
    // An edit after an order takes the old address and QR code off the panel, since they belong to
    // the earlier amount.
    if (auto* field = amounttext.get())
        field->onValueChanged.addListener(this, [this](const std::string&) { reset(); });
}

void Crypto::onEnable() { reset(); }

void Crypto::reset() {
    if (auto* image = qrCodeImage.get() ? qrCodeImage->getComponent<engine::Image>() : nullptr)
        image->setSprite(defaultss);
    SetActive(paynowtext, true);
    SetActive(loading, false);
    SetActive(copy, false);
    SetActive(addresstext, false);
    HandleInputValueChanged(TextOf(amounttext));
}

// Divides the coins by the stored rate: 500 coins at a rate of 80 give 6.25. `quiet` drops only
// the warning about the coins, for a caller that tells the user itself; a bad rate is logged
// either way.
std::optional<std::string> Crypto::DollarFigure(const std::string& coins, bool quiet) {
    auto value = ReadAmount(coins);
    if (!value) {
        if (!quiet) engine::Log::warning("Invalid input, please enter a valid number.");
        return std::nullopt;
    }
    auto rate = ReadAmount(Configuration::getdollar());
    if (!rate || *rate == 0) {
        engine::Log::warning("Dollar figure not computed: the stored dollar rate is missing, unreadable or zero");
        return std::nullopt;
    }
    return General(*value / *rate, 7);
}

void Crypto::HandleInputValueChanged(const std::string& input) {
    auto figure = DollarFigure(input);
    if (!figure) return;
    engine::Log::info("RES_Check + Dollar Value " + Configuration::getdollar());
    SetText(paynowtext, *figure);
    SetActive(paynowtext, true);
    engine::Log::info("RES_Check + Result: " + *figure);
}

void Crypto::OnRedeem() {
    // The order carries the figure of the amount as it reads now, never an older one.
    const std::string coins = TextOf(amounttext);
    auto value = ReadAmount(coins);
    // DollarFigure accepts zero and negative amounts, so they are turned away here.
    if (!value || *value <= 0) {
        CommonUtil::ShowToast("Invalid input, please enter a valid number.");
        return;
    }
    auto figure = DollarFigure(coins, true);
    if (!figure) {
        CommonUtil::ShowToast("Invalid input, please enter a valid number.");
        return;
    }
    // Comes after the checks: a return between this mark and the start of the routine would leave
    // it set with nothing to clear it.
    if (!orderInFlight.tryBegin("Crypto order")) return;
    engine::Log::info("OnWithdrawalLog: ");
    SetActive(loading, true);
    startRoutine(PostRedeem(Configuration::GetId(), Configuration::GetToken(), *figure, coins));
}

// The strings come by value because the routine outlives the caller's locals while it waits.
engine::Routine Crypto::PostRedeem(std::string Id, std::string Token, std::string amount, std::string coin) {
    auto busy = orderInFlight.scope();
    EngineRequest<PaymentData> request;
    request.url = Configuration::Place_Order_NowPayment;
    request.form = {{"user_id", std::move(Id)}, {"token", std::move(Token)}, {"amount", amount}, {"coin", coin}};
    request.onTransportFailure = [](const EngineRequestState& state) {
        engine::Log::error("Error: " + (state.errorText.empty() ? "HTTP " + std::to_string(state.status)
                                                                : state.errorText));
    };
    request.onBody = [](const std::string& body, const engine::json::Value* parsed) {
        engine::Log::info("Response WithdrawalLog : " + RedactForLog(body, parsed));
    };
    // The reply can arrive after the panel is gone, so the callback holds a handle and looks the
    // panel up again.
    request.onSuccess = [self = engine::makeHandle(this)](PaymentData& reply) {
        Crypto* panel = self.get();
        if (!panel) return;
        SetText(panel->addresstext, reply.pay_address);
        SetActive(panel->copy, true);
        SetActive(panel->addresstext, true);
        auto sum = ReadAmount(reply.pay_amount);
        // An amount that does not read as a number is shown as the server sent it.
        SetText(panel->paynowtext, "Pay now " + (sum ? General(*sum) : reply.pay_amount) + " " + reply.coin_type);
        panel->GenerateAndDisplayQRCode(reply.pay_address);
    };
    request.onRefusal = [](PaymentData& reply, const std::string&) { CommonUtil::ShowToast(reply.message); };
    co_await RunEngineRequest(std::move(request));
}

void Crypto::GenerateAndDisplayQRCode(const std::string& text) {
    std::string error;
    auto matrix = engine::makeQrMatrix(text, engine::QrErrorCorrection::Quartile, &error);
    if (!matrix) {
        CommonUtil::LogError("QR code not drawn: " + error);
        return;
    }
    lastQrTexture = QRCodeHelper::GetQRCodeAsTexture2D(*matrix, QRCodeHelper::kPixelsPerModule);
    auto sprite = engine::Sprite::wholeTexture(lastQrTexture);
    if (auto* image = qrCodeImage.get() ? qrCodeImage->getComponent<engine::Image>() : nullptr)
        image->setSprite(sprite);
    SetActive(loading, false);
    SetActive(qrCodeImage, true);
    SetActive(paynowtext, true);
}

void Crypto::copytext() {
    // Taken from the label, so the clipboard gets the address on show.
    engine::device::Clipboard::instance().setText(TextOf(addresstext));
    CommonUtil::ShowToast("Address Copied");
}

}  // namespace Quillnet
