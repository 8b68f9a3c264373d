/*
 * Keeps the shared pictures and upload texts and refreshes them from the backend. awake or a login
 * starts UpdateData, which posts the profile request, then fetches the profile picture and the
 * welcome banner one after the other, and last starts the settings request for the banner list.
 * Because a logout can happen during any of these waits, sessionGeneration_ is noted at the start
 * and compared again after each one. settingsGeneration_ does the same job between overlapping
 * settings answers.
 */
#include "foundation/sprite_manager.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/text/format.h"
#include "foundation/api_manager.h"
#include "foundation/common_util.h"
#include "foundation/configuration.h"
#include "foundation/image_util.h"
#include "foundation/keep_alive.h"
#include "foundation/loader_util.h"

namespace Quillnet {

void SpriteManager::awake() {
    // A later scene's copy goes without a refresh: the first cache already refreshes for the stored user.
    if (!KeepFirstInstance(Instance, this)) return;
    const std::string id = Configuration::GetId();
    engine::Log::info("CHECK SAVE OR NOT::" + id);
    if (!id.empty())
        SetProfile();
    else
        CommonUtil::CheckLog("New User!");
}

void SpriteManager::SetProfile() {
    startTask(UpdateData(Configuration::GetId(), Configuration::GetToken()), "profile refresh");
}

engine::Task<SpriteManager::RefreshAnswer> SpriteManager::UpdateData(std::string id, std::string token,
                                                                     bool changeSceneOn411) {
    // Bound to this cache: if it goes while a request is out, the refresh (and whoever awaits it) ends there.
    co_await engine::ownedBy(*this);
    // If this is 3 and ClearUserData runs during a wait, the counter reads 4 afterwards and the
    // rest of the refresh is skipped.
    const std::uint64_t session = sessionGeneration_;
    CommonUtil::CheckLog("+ API-Call + UPDATE Data");
    FormData form{{"fcm", Configuration::getFCMToken()}, {"app_version", "1"}, {"id", id}, {"token", token}};
    // Emptied before sending, so a request that fails leaves a blank reply instead of the previous
    // one.
    LogInOutput = newLogInOutputs{};
    if (!APIManager::Instance) throw RequestFailed("no backend client for the profile refresh");
    newLogInOutputs reply = co_await APIManager::Instance->Post<newLogInOutputs>(Configuration::profile, std::move(form));
    // Copied out before the reply is moved away. The copy also survives the 411 branch, where
    // ClearUserData resets LogInOutput.
    RefreshAnswer answer{reply.code, reply.message};
    if (sessionGeneration_ != session) {
        engine::Log::info("Profile refresh answered after a logout: its answer is dropped");
        co_return answer;
    }
    LogInOutput = std::move(reply);
    if (answer.code == 200) {
        // A copy, because LogInOutput can be reset or replaced while the profile picture is
        // downloading.
        const std::string banner = LogInOutput.notification_image;
        co_await DownloadProfileImage();
        if (sessionGeneration_ != session) co_return answer;
        co_await GetBannerImage(banner);
        // Not awaited: the caller gets its answer while the banner list may still be loading.
        if (sessionGeneration_ == session) PostUserSetting(Configuration::Usersetting);
    } else if (answer.code == 411) {
        CommonUtil::CheckLog("Already Login Somewhere Devices");
        // This also raises sessionGeneration_, so other refreshes still under way drop their
        // results.
        ClearUserData();
        if (!changeSceneOn411) co_return answer;
        if (LoaderUtil* loader = LoaderUtil::instance.get())
            loader->LoadScene("LoginRegister");
        else
            (void)engine::SceneManager::loadSceneAsync("LoginRegister");
    }
    co_return answer;
}

engine::Task<void> SpriteManager::DownloadProfileImage() {
    const std::string name = Configuration::GetProfilePic();
    std::optional<std::string> address = ImageUtil::ImageAddress(Configuration::ProfileImage, name);
    // Without a usable address the current picture stays.
    if (!address) co_return;
    engine::Log::info("RES_check + Profile image download 3 " + *address);
    engine::Log::info("RES_check + Avatar " + *address);
    // The handle is read again after the download, since the cache may be gone or replaced by
    // then. A replacement has its own counter, so the number noted here is compared only when the
    // cache is still the same one.
    SpriteManager* before = Instance.get();
    const std::uint64_t session = before ? before->sessionGeneration_ : 0;
    SpriteRef sprite = co_await ImageUtil::GetSpriteFromURLAsync(*address);
    // The picture of a user who has logged out meanwhile is not kept.
    if (SpriteManager* cache = Instance.get(); cache && (cache != before || cache->sessionGeneration_ == session))
        cache->profile_image = std::move(sprite);
}

engine::Task<void> SpriteManager::GetBannerImage(std::string notificationpic) {
    SpriteRef sprite = co_await ImageUtil::GetSpriteByName(Configuration::NotificationBannerImage, notificationpic);
    if (SpriteManager* cache = Instance.get()) cache->welcome_app_banner = std::move(sprite);
}

void SpriteManager::PostUserSetting(std::string url) {
    startTask(RefreshSettings(std::move(url)), "settings request");
}

engine::Task<void> SpriteManager::RefreshSettings(std::string url) {
    co_await engine::ownedBy(*this);
    if (!APIManager::Instance) throw RequestFailed("no backend client for the settings request");
    FormData form{{"user_id", Configuration::GetId()}, {"token", Configuration::GetToken()}};
    UserSettingOutPuts reply = co_await APIManager::Instance->Post<UserSettingOutPuts>(url, std::move(form));
    engine::Log::info(engine::formatInvariant("RES+Message: {0}\nRES+Code: {1}", reply.message, reply.code));
    // Numbered when the answer arrives, not when it is sent: if the first request answers after
    // the second, the first becomes the newest and the second stops at its next picture.
    const std::uint64_t generation = ++settingsGeneration_;
    // Built apart and swapped in whole: the home screen's settings load fills the same list.
    std::vector<SpriteRef> banners;
    // An answer without the list counts as an empty one, so app_banner ends up empty.
    for (const AppBanner& row : reply.app_banner.value_or(std::vector<AppBanner>{})) {
        CommonUtil::CheckLog("+ getting images");
        SpriteRef sprite = co_await ImageUtil::GetSpriteByName(Configuration::BannerImage, row.banner);
        // A newer settings answer has started over: its list wins.
        if (settingsGeneration_ != generation) co_return;
        banners.push_back(std::move(sprite));
    }
    app_banner = std::move(banners);
}

void SpriteManager::ClearUserData() {
    // Tells UpdateData and DownloadProfileImage that their session has ended. The general banners
    // and the avatar lists are not cleared below.
    ++sessionGeneration_;
    base64forimgpassbook.clear();
    base64forimgcrypto.clear();
    base64forimgmanualss.clear();
    base64forimgrofile.clear();
    base64forimgpan.clear();
    base64forimgaadhar.clear();
    base64forimgeforusdt.clear();
    base64forimgticket.clear();
    profile_image.reset();
    passbook_image.reset();
    crypto_image.reset();
    aadhar_image.reset();
    pan_image.reset();
    LogInOutput = newLogInOutputs{};
}

}  // namespace Quillnet
