#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/media/qr.h"
#include "engine/media/sprite.h"
#include "engine/media/texture.h"
#include "engine/ui/ui.h"
#include "wallet/in_flight.h"
#include "wallet/records/wallet_records.h"

namespace Quillnet {

// Turns a QR module matrix into a picture.
class QRCodeHelper {
public:
    // A square picture of size() x pixelsPerModule pixels, dark modules black and light ones white,
    // with matrix row 0 along the top edge, so the picture scans like a printed code.
    static std::shared_ptr<engine::Texture2D> GetQRCodeAsTexture2D(const engine::QrMatrix& qrCodeData,
                                                                   int pixelsPerModule);
    static constexpr int kPixelsPerModule = 20;
};

// A deposit through the backend's crypto payment gateway: the amount in coins, its worth in
// dollars at the stored rate, the order, and the pay-to address shown and drawn as a QR code.
class Crypto : public engine::Component {
public:
    engine::Handle<engine::InputField> amounttext;
    engine::Handle<engine::GameObject> qrCodeImage;
    engine::Handle<engine::GameObject> loading, copy;
    engine::Handle<engine::Text> addresstext, paynowtext;
    engine::SpriteRef defaultss;
    // The picture of the last QR code shown (tests and screens that save it).
    std::shared_ptr<engine::Texture2D> lastQrTexture;

    void reset();
    void HandleInputValueChanged(const std::string& input);
    void OnRedeem();
    engine::Routine PostRedeem(std::string Id, std::string Token, std::string amount, std::string coin);
    void GenerateAndDisplayQRCode(const std::string& text);
    void copytext();

    InFlight orderInFlight;

protected:
    void awake() override;
    void onEnable() override;

private:
    // The dollar figure of a coin amount at the stored rate; nothing (after a warning) when either
    // does not read as a number or the rate is zero.
    static std::optional<std::string> DollarFigure(const std::string& coins, bool quiet = false);
};

}  // namespace Quillnet
