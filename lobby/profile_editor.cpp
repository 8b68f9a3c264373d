// The home screen's profile editor: name and e-mail, the gallery and avatar pictures, and the
// password change.
#include <utility>

#include "engine/core/log.h"
#include "engine/crypto/base64.h"
#include "engine/store/device_store.h"
#include "engine/text/format.h"
#include "engine/ui/button.h"
#include "foundation/common_util.h"
#include "foundation/configuration.h"
#include "foundation/image_util.h"
#include "foundation/popup_util.h"
#include "foundation/sprite_manager.h"
#include "lobby/form_checks.h"
#include "foundation/api_manager.h"
#include "lobby/profile.h"
#include "lobby/screen_widgets.h"

namespace Quillnet {
namespace {

using screen::SetSprite;
using screen::TextOf;

// Message "OK" with code 200 is logged as two lines, "RES+Message: OK" and "RES+Code: 200".
void LogReply(const std::string& message, int code) {
    engine::Log::info(engine::formatInvariant("RES+Message: {0}\nRES+Code: {1}", message, code));
}

// The picture a tile shows: the image on its first child.
engine::Image* TilePicture(engine::GameObject* tile) {
    // Gives null for a missing tile, a tile without children, or a first child without an image,
    // so callers test the result before use.
    if (!tile || tile->childObjects().empty()) return nullptr;
    return tile->childObjects().front()->getComponent<engine::Image>();
}

}  // namespace

void Profile::PopUpPanelOpen(engine::GameObject* panel) { PopUpUtil::ButtonClick(panel); }

void Profile::PopUpPanelClose(engine::GameObject* panel) { PopUpUtil::ButtonCancel(panel); }

void Profile::OpenTermsAndCondition() { CommonUtil::OpenTandC(); }

void Profile::OpenPrivacyAndPolicy() { CommonUtil::OpenPrivacyPolicy(); }

void Profile::UpdateProfileDetails() {
    // Only the name travels on as an argument; PostProfileUpdate reads the e-mail from its input
    // again.
    const std::string userName = TextOf(entername);
    if (auto refusal = forms::CheckProfile(userName, TextOf(EmailAddressInputField))) {
        CommonUtil::ShowToast(*refusal);
        return;
    }
    // The name is stored only once the backend has taken it.
    startTask(PostProfileUpdate(userName), "profile update");
}

// Sends the configured name rather than the one in the input, so confirming an avatar does not
// submit a half-typed name. The form checks are not run on this path.
void Profile::SetProfileDetails() { startTask(PostProfileUpdate(Configuration::GetName()), "profile update"); }

engine::Task<void> Profile::PostProfileUpdate(std::string userName) {
    CommonUtil::CheckLog("+ API-Call + profile");
    // Read before the request goes out, so the e-mail stored after the reply is the one the
    // backend received.
    const std::string email = TextOf(EmailAddressInputField);
    SpriteManager* cache = SpriteManager::Instance.get();
    // This copy is both sent and kept, to tell after the reply whether another picture was picked
    // in the meantime. Without a cache it is empty.
    const std::string picture = cache ? cache->base64forimgrofile : std::string();
    FormData form{{"user_id", Configuration::GetId()},
                  {"token", Configuration::GetToken()},
                  {"email", email},
                  {"name", userName},
                  {"profile_pic", picture}};
    UpdateProfileOutputs reply = co_await Backend().Post<UpdateProfileOutputs>(Configuration::Update_profile, std::move(form));
    LogReply(reply.message, reply.code);
    // Any other code leaves the stored values, the labels, the pictures, the popup and the pending
    // photo as they were.
    if (reply.code != 200) co_return;
    auto& store = engine::DeviceStore::instance();
    store.setString("name", userName);
    store.setString("MyEmail", email);
    store.save();
    // UpdateUI: the name labels and the three pictures.
    screen::SetText(name, userName);
    screen::SetText(profilename, userName);
    // The cache is looked up again after the wait instead of reusing the earlier pointer, which
    // may no longer be valid. Without a cache the three pictures get a null sprite.
    const engine::SpriteRef shown = SpriteManager::Instance ? SpriteManager::Instance->profile_image : nullptr;
    SetSprite(profilepic, shown);
    SetSprite(profilesettingpic, shown);
    SetSprite(profilesettingpic2, shown);
    // The picture went up with this update: the next one does not send it again.
    if (SpriteManager* now = SpriteManager::Instance.get(); now && now->base64forimgrofile == picture)
        now->base64forimgrofile.clear();
    screen::SetActive(ProfilePopup, false);
    // Half-typed passwords are dropped too, because the same popup closes here and after a
    // password change.
    ResetFieldUpdatePassword();
    CommonUtil::ShowToast("Profile Updated Successfully");
}

void Profile::OnUpdateProfileImageButtonClick(std::string target) {
    CommonUtil::CheckLog("Clicked profile image");
    if (ImageUtil* images = ImageUtil::Instance())
        images->OpenGallery(std::move(target), profilesettingpic2.get(), nullptr);
    else
        CommonUtil::LogError("No image service: the gallery cannot open");
}

void Profile::OnClickAvatar() { ShowAvatars(); }

void Profile::ShowAvatars() {
    // The tiles of the last opening are destroyed before the list is cleared; otherwise each
    // opening would add another full set. This happens ahead of the checks below, so a missing
    // template leaves the picker empty.
    for (const auto& tile : AvatarReset) engine::destroy(tile.get());
    AvatarReset.clear();
    SpriteManager* cache = SpriteManager::Instance.get();
    engine::GameObject* tileTemplate = avatar.get();
    engine::Transform* parent = content.get();
    if (!cache || !tileTemplate || !parent) {
        CommonUtil::LogError("Avatar picker: no image cache, tile template or tile parent");
        return;
    }
    for (std::size_t i = 0; i < cache->avatar.size(); ++i) {
        engine::GameObject* tile = engine::instantiate(tileTemplate, parent);
        // The names come with the cache's configuration and may be fewer than the pictures.
        std::string tileName;
        // With three pictures and two names, the third tile (i = 2) is called "Avatar3" and an
        // error is logged; the picture is still offered.
        if (i < cache->avatar_name.size()) {
            tileName = cache->avatar_name[i];
        } else {
            tileName = "Avatar" + std::to_string(i + 1);
            CommonUtil::LogError("No name for avatar " + std::to_string(i + 1) + ": the tile is named " + tileName);
        }
        tile->setName(tileName);
        tile->setActive(true);
        CommonUtil::CheckLog("+ name " + tileName);
        // Remembered so that the next opening can destroy it.
        AvatarReset.emplace_back(tile);
        CommonUtil::CheckLog("+ fetch images");
        // The cached sprite may be null, as when an avatar had no address; the tile is still made,
        // which keeps positions and names in step.
        if (engine::Image* picture = TilePicture(tile)) picture->setSprite(cache->avatar[i]);
        if (auto* button = tile->getComponent<engine::Button>()) {
            // The listener holds a handle of its own tile, not the raw pointer. A null result is
            // harmless, as avataringname ends when it finds no picture.
            engine::Handle<engine::GameObject> handle(tile);
            button->onClick.addListener(this, [this, handle] { avataringname(handle.get()); });
        }
    }
}

void Profile::avataringname(engine::GameObject* tile) {
    engine::Image* tapped = TilePicture(tile);
    // Ends before anything changes, so an earlier choice stays selected.
    if (!tapped) return;
    // Every tile goes back to full opacity before the tapped one is dimmed below. In the reverse
    // order the tapped tile would lose its mark again.
    if (engine::Transform* parent = content.get())
        for (engine::Transform* child : parent->children())
            if (engine::Image* picture = TilePicture(child->gameObject())) picture->setAlpha(1.0f);
    const engine::SpriteRef& sprite = tapped->sprite();
    // Texture and sprite are set together: confirm encodes the first and displays the second, so
    // they must come from the same tile. Both are null for a tile without a sprite.
    texture2d = sprite ? sprite->texture() : nullptr;
    tapped->setAlpha(0.5f);
    selectedavatar = sprite;
}

// Copies the pixels into a new texture of the same size, which is what confirm encodes; the
// avatar's own texture is left unchanged. A null texture is logged and gives null back.
std::shared_ptr<engine::Texture2D> Profile::ConvertToUncompressed(const std::shared_ptr<engine::Texture2D>& texture) {
    if (!texture) {
        engine::Log::error("Original texture is null.");
        return nullptr;
    }
    auto copy = std::make_shared<engine::Texture2D>(texture->width(), texture->height());
    copy->setPixels(texture->pixels());
    copy->apply();
    return copy;
}

void Profile::confirm() {
    std::shared_ptr<engine::Texture2D> copy = ConvertToUncompressed(texture2d);
    // Covers a confirm with no avatar chosen: nothing is stored, shown or sent.
    if (!copy) return;
    const std::vector<std::uint8_t> png = copy->encodeToPng();
    if (png.empty()) {
        CommonUtil::LogError("The chosen avatar could not be encoded as PNG: nothing stored or sent");
        return;
    }
    const std::string text = engine::crypto::base64Encode(std::span<const std::uint8_t>(png));
    auto& store = engine::DeviceStore::instance();
    store.setString("profile_pic", text);
    store.save();
    // Must be filled before SetProfileDetails: PostProfileUpdate takes the picture to send from
    // this cache and, on code 200, shows the cached profile sprite. With the old sprite left here,
    // the reply would put the old picture back on screen.
    if (SpriteManager* cache = SpriteManager::Instance.get()) {
        cache->base64forimgrofile = text;
        cache->profile_image = selectedavatar;
    }
    SetSprite(profilepic, selectedavatar);
    SetSprite(profilesettingpic, selectedavatar);
    SetSprite(profilesettingpic2, selectedavatar);
    SetProfileDetails();
}

void Profile::OnUpdatePassword() {
    std::string oldText = TextOf(oldpassword);
    std::string newText = TextOf(newpassword);
    if (auto refusal = forms::CheckPasswordChange(oldText, newText)) {
        CommonUtil::ShowToast(*refusal);
        return;
    }
    startTask(PostUpdatePassword(std::move(oldText), std::move(newText)), "password change");
}

engine::Task<void> Profile::PostUpdatePassword(std::string oldPassword, std::string newPassword) {
    CommonUtil::CheckLog("+ API-Call + PostUpdatePassword");
    FormData form{{"old_password", std::move(oldPassword)},
                  {"new_password", std::move(newPassword)},
                  {"user_id", Configuration::GetId()},
                  {"token", Configuration::GetToken()}};
    BankOutputs reply = co_await Backend().Post<BankOutputs>(Configuration::Change_password, std::move(form));
    // On any other code the popup stays open with both inputs as typed.
    if (reply.code != 200) co_return;
    screen::SetActive(ProfilePopup, false);
    ResetFieldUpdatePassword();
    CommonUtil::ShowToast(reply.message);
}

void Profile::ResetFieldUpdatePassword() {
    screen::SetText(oldpassword, "");
    screen::SetText(newpassword, "");
}

}  // namespace Quillnet
