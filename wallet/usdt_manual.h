#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/media/sprite.h"
#include "engine/ui/ui.h"
#include "wallet/in_flight.h"
#include "wallet/records/wallet_records.h"

namespace Quillnet {

// The add-cash screen's manual USDT deposit: the platform's USDT address and QR, the amount in
// dollars, the transfer reference and screenshot, and the player's deposit list. Its requests use
// the engine-request style.
class USDTManual : public engine::Component {
public:
    GetQRApiResponse_USDT qrresponse;
    UPISuccessResponse_USDT upiresponse;
    PurchaseHistoryResponse_USDT historyResponse;
    // In wallet currency units, set by the add-cash screen.
    int amount = 0;
    engine::Handle<engine::Image> qrCodeImage;
    engine::Handle<engine::Text> UPI_ID_text, AmountTxt;
    engine::Handle<engine::InputField> UTRinputfield;
    engine::Handle<engine::Image> SS_IMG;
    engine::SpriteRef SS_Sprite;
    engine::Handle<engine::GameObject> Ss_logo;
    engine::Handle<engine::GameObject> historypanel, parent;
    // A history row: five children, each with its text label.
    engine::Handle<engine::GameObject> historyRowTemplate;

    void CopyToClipboard();
    void UploadScreenShort();
    void addcashbutton();
    void purchaehistorybutton();

    engine::Routine API_GETQR();
    engine::Routine API_AddCash();
    engine::Routine API_PurchaseHistory();

    InFlight submitInFlight;

    static constexpr double kToastSeconds = 4.0;
    static constexpr const char* kThanks =
        ", Thank you for the purchase, our team will shortly add your amount into your wallet.";

protected:
    void onEnable() override;

private:
    void DownloadQR(const std::string& url, engine::Handle<engine::Image> image);
};

}  // namespace Quillnet
