// The home screen's settings load: banner, welcome banner, profile and avatar pictures.
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/text/format.h"
#include "foundation/api_manager.h"
#include "foundation/common_util.h"
#include "foundation/configuration.h"
#include "foundation/image_util.h"
#include "foundation/sprite_manager.h"
#include "lobby/banner_manager.h"
#include "lobby/profile.h"

namespace Quillnet {
namespace {

using SpriteRef = SpriteManager::SpriteRef;

engine::Task<SpriteRef> AvatarPicture(std::string name) {
    std::optional<std::string> address = ImageUtil::ImageAddress(Configuration::ProfileImage, name);
    // Without an address no request is made, and the caller gets a null sprite.
    if (!address) co_return nullptr;
    engine::Log::info("RES_check + avatar image download 3 " + *address);
    engine::Log::info("RES_check + Avatar " + *address);
    SpriteRef sprite = co_await ImageUtil::GetSpriteFromURLAsync(*address);
    engine::Log::info("RES_check + Avatar image download 3");
    co_return sprite;
}

}  // namespace

// The steps run strictly one after another: settings reply, banners, welcome banner, profile
// picture, avatars. The profile details and the forms come last, so they are filled once every
// download here has ended.
engine::Task<void> Profile::PostUserSetting(std::string url) {
    // The welcome banner of the profile reply that started this load.
    const std::string welcomeBanner = LogInOutput.notification_image;
    FormData form{{"user_id", Configuration::GetId()}, {"token", Configuration::GetToken()}};
    UserSettingOutPuts reply = co_await Backend().Post<UserSettingOutPuts>(std::move(url), std::move(form));
    engine::Log::info(engine::formatInvariant("RES+Message: {0}\nRES+Code: {1}", reply.message, reply.code));

    CommonUtil::CheckLog("+ getting images");
    std::vector<SpriteRef> banners;
    // A reply without banners counts as an empty list: the loop does not run and the cached
    // banners are replaced by none.
    for (const AppBanner& row : reply.app_banner.value_or(std::vector<AppBanner>{})) {
        CommonUtil::CheckLog("+ getting images");
        // Each download is awaited before the next starts, so the list keeps the order of the
        // rows.
        SpriteRef sprite = co_await ImageUtil::GetSpriteByName(Configuration::BannerImage, row.banner);
        banners.push_back(std::move(sprite));
    }
    // Whole lists replace the cache's, so a load running beside this one never mixes into them.
    if (SpriteManager* cache = SpriteManager::Instance.get()) cache->app_banner = std::move(banners);

    co_await GetBannerImage(welcomeBanner);
    co_await DownloadProfileImage();

    std::vector<SpriteRef> avatars;
    for (const std::string& avatarName : reply.avatar.value_or(std::vector<std::string>{})) {
        // A null picture is added as well, so the positions match the reply. ShowAvatars pairs
        // picture and name by index, and dropping one would shift the names of all that follow.
        SpriteRef sprite = co_await AvatarPicture(avatarName);
        avatars.push_back(std::move(sprite));
    }
    if (SpriteManager* cache = SpriteManager::Instance.get()) cache->avatar = std::move(avatars);

    SetUserProfileDetails();
    FillDetailsForms();
}

// A missing cache costs only the picture: it is logged, and the banner strip is enabled below all
// the same.
engine::Task<void> Profile::GetBannerImage(std::string fileName) {
    if (SpriteManager* cache = SpriteManager::Instance.get()) {
        co_await cache->GetBannerImage(std::move(fileName));
    } else {
        engine::Log::error("No image cache: the welcome banner is not downloaded");
    }
    // Enabled also when the picture did not come.
    if (BannerManager* strip = banner.get()) strip->setEnabled(true);
}

engine::Task<void> Profile::DownloadProfileImage() {
    if (SpriteManager* cache = SpriteManager::Instance.get()) co_await cache->DownloadProfileImage();
    engine::Log::info("RES_check + Profile image download 3");
}

// Appends one picture to the cached avatars, whereas PostUserSetting replaces the list. Calling it
// twice with the same name gives two entries.
engine::Task<void> Profile::DownloadAvatarImage(std::string fileName) {
    SpriteRef sprite = co_await AvatarPicture(std::move(fileName));
    if (SpriteManager* cache = SpriteManager::Instance.get()) cache->avatar.push_back(std::move(sprite));
}

void Profile::GetProfileImage(std::string fileName) {
    // The file name is passed as a parameter, not captured: a coroutine copies its parameters into
    // its own frame, while captures would die with the temporary lambda at the end of this
    // statement.
    startTask(
        [](std::string picture) -> engine::Task<void> {
            SpriteRef sprite = co_await ImageUtil::GetSpriteByName(Configuration::ProfileImage, std::move(picture));
            // Only the cache is updated; the pictures on screen change when something next reads
            // the sprite from there.
            if (SpriteManager* cache = SpriteManager::Instance.get()) cache->profile_image = std::move(sprite);
        }(std::move(fileName)),
        "profile picture");
}

}  // namespace Quillnet
