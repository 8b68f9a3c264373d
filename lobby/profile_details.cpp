// The home screen's bank, crypto and KYC forms: prefill from the last profile reply, the gallery
// photos and the three submits.
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "foundation/common_util.h"
#include "foundation/configuration.h"
#include "foundation/image_util.h"
#include "foundation/records/messageprint.h"
#include "foundation/sprite_manager.h"
#include "lobby/form_checks.h"
#include "foundation/api_manager.h"
#include "lobby/profile.h"
#include "lobby/screen_widgets.h"

namespace Quillnet {
namespace {

using screen::SetText;
using screen::TextOf;


// A gallery pick into a form picture; the picture's frame shows at once.
void PickInto(std::string target, const engine::Handle<engine::Image>& picture,
              const engine::Handle<engine::GameObject>& placeholder) {
    // Without the image service only an error is logged. The frame below still appears, because
    // showing it does not depend on which branch ran. The target text is moved into the gallery
    // call, so it must not be read afterwards.
    if (ImageUtil* images = ImageUtil::Instance())
        images->OpenGallery(std::move(target), picture.get(), placeholder.get());
    else
        CommonUtil::LogError("No image service: the gallery cannot open");
    screen::SetParentActive(picture, true);
}

// The upload text of a field of the image cache ("" without a cache).
std::string Upload(std::string SpriteManager::*field) {
    // The member pointer picks the cache field, so one helper serves the passbook, crypto, Aadhaar
    // and PAN texts. The result is a copy, so a later pick cannot change a text already taken for
    // a submit.
    SpriteManager* cache = SpriteManager::Instance.get();
    return cache ? cache->*field : std::string();
}

// After a submit the backend took: the photo it carried is not kept for another one (a photo
// picked while the request was out stays).
void ClearUpload(std::string SpriteManager::*field, const std::string& sent) {
    // The cache is looked up again because this runs after the reply. If text A was sent and the
    // user has since picked B, the field no longer equals A and B stays; if it still reads A, it
    // is emptied.
    if (SpriteManager* cache = SpriteManager::Instance.get(); cache && cache->*field == sent) (cache->*field).clear();
}

using SentUploads = std::vector<std::pair<std::string SpriteManager::*, std::string>>;

// A details submit: the reply's message shows only on code 200, and then the photos it carried
// are not kept for another submit.
template <class Reply>
engine::Task<void> Submit(std::string url, FormData form, SentUploads sent) {
    // The address, form and sent texts are value parameters, so they live in the coroutine while
    // the request is out. A reply type needs only a code and a message to be used here.
    Reply reply = co_await Backend().Post<Reply>(std::move(url), std::move(form));
    // On any other code the cached photos stay, so the user can submit again without picking them
    // anew.
    if (reply.code != 200) co_return;
    for (const auto& [field, text] : sent) ClearUpload(field, text);
    CommonUtil::ShowToast(reply.message);
}

// Null stands for a missing list, an empty one, and one with two or more rows, so callers need a
// single test. The pointer refers into the list itself: use it at once and do not hold it across a
// co_await, since the list may be replaced meanwhile.
template <class Row>
const Row* OnlyRow(const engine::json::List<Row>& rows) {
    return rows && rows->size() == 1 ? &rows->front() : nullptr;
}

// Downloads a stored document picture into the cache and the form: the frame shows, the
// placeholder goes, and a failed download leaves the frame empty.
engine::Task<void> DownloadInto(std::string fileName, SpriteManager::SpriteRef SpriteManager::*cached,
                                engine::Handle<engine::Image> picture, engine::Handle<engine::GameObject> placeholder) {
    // An empty name changes nothing: the placeholder stays, and so does the sprite already in the
    // cache.
    if (fileName.empty()) co_return;
    SpriteManager::SpriteRef sprite = co_await ImageUtil::GetSpriteByName(Configuration::ProfileImage, fileName);
    // The cache is fetched only after the download, and the form gets its picture even when there
    // is no cache.
    if (SpriteManager* cache = SpriteManager::Instance.get()) cache->*cached = sprite;
    screen::SetParentActive(picture, true);
    screen::SetSprite(picture, sprite);
    screen::SetActive(placeholder, false);
}

}  // namespace

// Zero means bank and every other value means crypto. Both panels and both markers are driven from
// the one flag, so the two sides are always set to opposite states.
void Profile::SwitchBankAndCrypto(int i) {
    const bool bank = i == 0;
    screen::SetActive(bank_panel, bank);
    screen::SetActive(bank_selected, bank);
    screen::SetActive(crypto_panel, !bank);
    screen::SetActive(crypto_selected, !bank);
}

// The text passed by the click is ignored: the passbook pick has a fixed target, while the other
// three handlers hand on the target they are given.
void Profile::OnUpdatePassbookImageButtonClick(std::string) { PickInto("passbook", passbook_img, passbook_logo_img); }

void Profile::OnUpdateCryptoImageButtonClick(std::string target) {
    PickInto(std::move(target), crypto_img, crypto_logo_img);
}

void Profile::OnUpdateAadharImageButtonClick(std::string target) {
    PickInto(std::move(target), aadhar_img, aadhar_logo_img);
}

void Profile::OnUpdatePanImageButtonClick(std::string target) { PickInto(std::move(target), pan_img, pan_logo_img); }

void Profile::OnUpdateBankDetails() {
    // All five inputs are copied before the check, so the values that pass it are the ones posted,
    // even if the user types or picks again meanwhile.
    std::string ifsc = TextOf(IFSCCode), accountNumber = TextOf(account_number), holder = TextOf(account_holder_name),
                bankName = TextOf(bank_name), passbook = Upload(&SpriteManager::base64forimgpassbook);
    if (auto refusal = forms::CheckBankDetails(ifsc, accountNumber, holder, bankName, passbook)) {
        CommonUtil::ShowToast(*refusal);
        return;
    }
    // The argument order differs from the check above: here the account number comes fourth, after
    // holder and bank name. All are strings, so a swap would compile and send values under the
    // wrong fields.
    startTask(PostUpdateBankDetails(std::move(ifsc), std::move(holder), std::move(bankName), std::move(accountNumber),
                                    std::move(passbook)),
              "bank details");
}

engine::Task<void> Profile::PostUpdateBankDetails(std::string ifsc_code, std::string acc_holder_name,
                                                  std::string bank_name_text, std::string acc_no,
                                                  std::string base64forimgpassbook) {
    // The account number is checked again here, so calling this coroutine directly cannot skip
    // that check. The other fields rely on the caller having checked them.
    if (auto refusal = forms::CheckAccountNumber(acc_no)) {
        CommonUtil::ShowToast(*refusal);
        co_return;
    }
    // The texts are moved into the form, except the passbook photo, which is copied because it is
    // needed again for the list of sent uploads.
    FormData form{{"ifsc_code", std::move(ifsc_code)},
                  {"acc_holder_name", std::move(acc_holder_name)},
                  {"bank_name", std::move(bank_name_text)},
                  {"acc_no", std::move(acc_no)},
                  {"user_id", Configuration::GetId()},
                  {"token", Configuration::GetToken()},
                  {"passbook_img", base64forimgpassbook}};
    // Pairs the cache field with the exact text that went out, which is what ClearUpload compares
    // after the reply.
    SentUploads sent{{&SpriteManager::base64forimgpassbook, base64forimgpassbook}};
    co_await Submit<BankOutputs>(Configuration::Update_bank_details, std::move(form), std::move(sent));
}

void Profile::OnUpdateCryptoDetails() {
    std::string address = TextOf(crypto_address), walletType = TextOf(crypto_wallet_type),
                picture = Upload(&SpriteManager::base64forimgcrypto);
    // A refusal is shown as a toast and ends the submit before any request starts; the inputs and
    // the picked photo stay as they are.
    if (auto refusal = forms::CheckCryptoDetails(address, walletType, picture)) {
        CommonUtil::ShowToast(*refusal);
        return;
    }
    startTask(PostUpdateCryptoDetails(std::move(address), std::move(walletType), std::move(picture)), "crypto details");
}

// Posts to the same address as the bank form, but with the crypto fields only, so nothing typed
// into the bank form goes along.
engine::Task<void> Profile::PostUpdateCryptoDetails(std::string crypto_address_text, std::string crypto_wallet_type_text,
                                                    std::string base64forimgcrypto) {
    FormData form{{"crypto_address", std::move(crypto_address_text)},
                  {"crypto_wallet_type", std::move(crypto_wallet_type_text)},
                  {"user_id", Configuration::GetId()},
                  {"token", Configuration::GetToken()},
                  {"crypto_qr", base64forimgcrypto}};
    // Only the crypto photo is listed, so a passbook photo still waiting in the cache survives
    // this submit.
    SentUploads sent{{&SpriteManager::base64forimgcrypto, base64forimgcrypto}};
    co_await Submit<BankOutputs>(Configuration::Update_bank_details, std::move(form), std::move(sent));
}

void Profile::OnUpdate_kyc() {
    std::string aadhar = TextOf(aadhar_no), pan = TextOf(pan_no),
                aadharPicture = Upload(&SpriteManager::base64forimgaadhar),
                panPicture = Upload(&SpriteManager::base64forimgpan);
    if (auto refusal = forms::CheckKycDetails(aadhar, aadharPicture, pan, panPicture)) {
        CommonUtil::ShowToast(*refusal);
        return;
    }
    // Both pictures sit between the two numbers in this call, unlike in the check above, where
    // each number is followed by its picture. Keep the order in step with the parameters of
    // PostUpdateKYDetails.
    startTask(PostUpdateKYDetails(std::move(aadhar), std::move(aadharPicture), std::move(panPicture), std::move(pan)),
              "KYC details");
}

engine::Task<void> Profile::PostUpdateKYDetails(std::string aadhar_no_text, std::string aadhar_img_text,
                                                std::string pan_img_text, std::string pan_no_text) {
    FormData form{{"aadhar_no", std::move(aadhar_no_text)},
                  {"aadhar_img", aadhar_img_text},
                  {"pan_img", pan_img_text},
                  {"pan_no", std::move(pan_no_text)},
                  {"user_id", Configuration::GetId()},
                  {"token", Configuration::GetToken()}};
    // Each photo is compared on its own. If only the PAN photo was replaced while the request was
    // out, the Aadhaar text is cleared and the new PAN text stays.
    SentUploads sent{{&SpriteManager::base64forimgaadhar, aadhar_img_text},
                     {&SpriteManager::base64forimgpan, pan_img_text}};
    co_await Submit<messageprint>(Configuration::Update_kyc, std::move(form), std::move(sent));
}

// Overwrites whatever is in the inputs with the stored values. Without exactly one stored row the
// form is left untouched and no download starts.
void Profile::SetBankDetails() {
    const UserBankDetail* row = OnlyRow(LogInOutput.user_bank_details);
    if (!row) return;
    SetText(IFSCCode, row->ifsc_code);
    SetText(account_holder_name, row->acc_holder_name);
    SetText(account_number, row->acc_no);
    SetText(bank_name, row->bank_name);
    // The picture loads in its own task, so the texts are already in place when the download
    // begins.
    startTask(DownloadPassbookImage(), "passbook picture");
}

// Reads the same row as the bank form, since one record holds both the bank and the crypto fields.
void Profile::SetCryptoDetails() {
    const UserBankDetail* row = OnlyRow(LogInOutput.user_bank_details);
    if (!row) return;
    SetText(crypto_address, row->crypto_address);
    SetText(crypto_wallet_type, row->crypto_wallet_type);
    startTask(DownloadCryptoImage(), "crypto picture");
}

void Profile::SetKYCDetails() {
    const UserKyc* row = OnlyRow(LogInOutput.user_kyc);
    if (!row) return;
    SetText(aadhar_no, row->aadhar_no);
    SetText(pan_no, row->pan_no);
    // The two downloads are separate tasks and neither waits for the other, so the pictures may
    // appear in either order.
    startTask(DownloadPanImage(), "PAN picture");
    startTask(DownloadAadharImage(), "Aadhaar picture");
}

// LogInOutput must hold the profile reply before this runs, as all three forms read from it.
// PostUserSetting calls it as its last step.
void Profile::FillDetailsForms() {
    SetBankDetails();
    SetCryptoDetails();
    SetKYCDetails();
}

// Not a coroutine itself: it copies the file name out of the row and returns the task of
// DownloadInto, so no pointer into LogInOutput outlives this call. Without a single row the name
// is empty and the task ends at once.
engine::Task<void> Profile::DownloadPassbookImage() {
    const UserBankDetail* row = OnlyRow(LogInOutput.user_bank_details);
    return DownloadInto(row ? row->passbook_img : std::string(), &SpriteManager::passbook_image, passbook_img,
                        passbook_logo_img);
}

// The file name comes from the crypto_qr field of the bank row, the same field name the crypto
// submit uploads under.
engine::Task<void> Profile::DownloadCryptoImage() {
    const UserBankDetail* row = OnlyRow(LogInOutput.user_bank_details);
    return DownloadInto(row ? row->crypto_qr : std::string(), &SpriteManager::crypto_image, crypto_img,
                        crypto_logo_img);
}

engine::Task<void> Profile::DownloadAadharImage() {
    const UserKyc* row = OnlyRow(LogInOutput.user_kyc);
    return DownloadInto(row ? row->aadhar_img : std::string(), &SpriteManager::aadhar_image, aadhar_img,
                        aadhar_logo_img);
}

// Cache field, picture and placeholder must belong to the same document; a mix-up would compile,
// since the types match those of the Aadhaar download.
engine::Task<void> Profile::DownloadPanImage() {
    const UserKyc* row = OnlyRow(LogInOutput.user_kyc);
    return DownloadInto(row ? row->pan_img : std::string(), &SpriteManager::pan_image, pan_img, pan_logo_img);
}

}  // namespace Quillnet
