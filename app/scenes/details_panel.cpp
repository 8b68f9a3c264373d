/*
 * Builds the hidden form in which a player enters bank, crypto and identity details, and connects
 * it to the profile component. The fields, pictures and placeholders are stored in the profile,
 * whose methods are called by the tab, pick and submit buttons. The profile must therefore exist
 * before the form is built. Bank and crypto are two alternatives behind tabs, while the identity
 * section stands apart from them.
 */
#include <string>

#include "app/scenes/home_panels.h"
#include "engine/ui/widget_builders.h"
#include "lobby/profile.h"

namespace app {
namespace {

using Quillnet::Profile;
namespace w = engine::widgets;

// A document photo: its frame (shown once a photo is picked or downloaded) with the picture, the
// placeholder shown until then, and the pick button.
struct Photo {
    engine::Image* picture;
    engine::GameObject* placeholder;
};

// `key` is passed to `pick` on each click and is independent of `name`, which serves for the
// widgets' names.
Photo photo(const std::string& name, engine::GameObject* parent, const std::string& caption, Profile* profile,
            void (Profile::*pick)(std::string), const std::string& key) {
    auto* frame = w::panel(name + "Frame", parent, false);
    // The picture sits inside the hidden frame, so activating the picture alone does not show it.
    // The frame is not returned; it is the picture's parent.
    Photo p{w::image("Picture", frame), w::label(name + "Placeholder", parent, caption)->gameObject()};
    w::button("Pick" + name, parent, "Pick a photo")->onClick.addSceneListener(profile, pick, key);
    return p;
}

}  // namespace

void buildDetailsPanel(Profile* profile, engine::GameObject* canvas, engine::GameObject* header) {
    auto* panel = w::panel("DetailsPanel", canvas, false);
    // The tab numbers are 0 for bank and 1 for crypto, and must agree with what the profile's
    // method expects.
    w::button("BankTab", panel, "Bank")->onClick.addSceneListener(profile, &Profile::SwitchBankAndCrypto, 0);
    w::button("CryptoTab", panel, "Crypto")->onClick.addSceneListener(profile, &Profile::SwitchBankAndCrypto, 1);
    profile->bank_selected = w::label("BankSelected", panel, "Bank details")->gameObject();
    profile->crypto_selected = w::label("CryptoSelected", panel, "Crypto details")->gameObject();
    // The form starts on the bank tab: this caption is off here and the crypto panel below is
    // created hidden. Change the two together, or caption and panel will disagree.
    profile->crypto_selected->setActive(false);

    auto* bank = w::panel("BankPanel", panel);
    profile->bank_panel = bank;
    profile->IFSCCode = w::input("IFSC", bank, "IFSC code");
    profile->account_number = w::input("AccountNumber", bank, "Account number");
    profile->account_holder_name = w::input("Holder", bank, "Account holder name");
    profile->bank_name = w::input("BankName", bank, "Bank name");
    Photo passbook = photo("Passbook", bank, "Upload your passbook photo", profile,
                           &Profile::OnUpdatePassbookImageButtonClick, "passbook");
    profile->passbook_img = passbook.picture;
    profile->passbook_logo_img = passbook.placeholder;
    w::button("Submit", bank, "Save bank details")->onClick.addSceneListener(profile, &Profile::OnUpdateBankDetails);

    auto* crypto = w::panel("CryptoPanel", panel, false);
    profile->crypto_panel = crypto;
    profile->crypto_address = w::input("Address", crypto, "Wallet address");
    profile->crypto_wallet_type = w::input("WalletType", crypto, "Wallet type");
    Photo qr = photo("Qr", crypto, "Upload your wallet's QR code", profile, &Profile::OnUpdateCryptoImageButtonClick,
                     "qr");
    profile->crypto_img = qr.picture;
    profile->crypto_logo_img = qr.placeholder;
    w::button("Submit", crypto, "Save crypto details")->onClick.addSceneListener(profile, &Profile::OnUpdateCryptoDetails);

    // Not stored in the profile, unlike the bank and crypto panels, and created visible, so it
    // shows beside whichever of them is open.
    auto* kyc = w::panel("KycPanel", panel);
    profile->aadhar_no = w::input("Aadhaar", kyc, "Aadhaar number");
    Photo aadhaar = photo("Aadhaar", kyc, "Upload your Aadhaar card", profile, &Profile::OnUpdateAadharImageButtonClick,
                          "adhar");
    profile->aadhar_img = aadhaar.picture;
    profile->aadhar_logo_img = aadhaar.placeholder;
    profile->pan_no = w::input("Pan", kyc, "PAN number");
    Photo pan = photo("Pan", kyc, "Upload your PAN card", profile, &Profile::OnUpdatePanImageButtonClick, "pan");
    profile->pan_img = pan.picture;
    profile->pan_logo_img = pan.placeholder;
    w::button("Submit", kyc, "Save KYC details")->onClick.addSceneListener(profile, &Profile::OnUpdate_kyc);

    w::button("Close", panel, "Close")->onClick.addSceneListener(profile, &Profile::PopUpPanelClose, panel);
    // This button is in the header, outside the panel, so it stays reachable while the panel is
    // hidden. Both buttons pass the same panel object to the profile.
    w::button("Details", header, "Details")->onClick.addSceneListener(profile, &Profile::PopUpPanelOpen, panel);
}

}  // namespace app
