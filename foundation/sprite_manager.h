#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/task.h"
#include "engine/media/sprite.h"
#include "foundation/records/profile_records.h"

namespace Quillnet {

// Keep-alive image cache: the pictures every screen shows and the base64 texts of photos
// picked for upload. It also runs the profile refresh at start-up (when a user is stored) and
// right after a login.
class SpriteManager : public engine::Component {
public:
    using SpriteRef = std::shared_ptr<engine::Sprite>;

    static inline engine::Handle<SpriteManager> Instance;

    SpriteRef welcome_app_banner;
    SpriteRef profile_image;
    SpriteRef passbook_image, crypto_image, aadhar_image, pan_image;
    // Banner pictures in the backend's order (an empty entry for one that did not download).
    std::vector<SpriteRef> app_banner;
    std::vector<SpriteRef> avatar;
    std::vector<std::string> avatar_name;

    // Picked photos awaiting upload.
    std::string base64forimgpassbook, base64forimgcrypto, base64forimgmanualss, base64forimgrofile,
        base64forimgpan, base64forimgaadhar, base64forimgeforusdt;
    // The support ticket's picture (kept apart from the profile's).
    std::string base64forimgticket;

    // The reply of this cache's last profile request.
    newLogInOutputs LogInOutput;

    // What a profile refresh was answered.
    struct RefreshAnswer {
        int code = 0;
        std::string message;
    };

    // UpdateData with the stored "id" and "token", not awaited.
    void SetProfile();
    // The profile refresh; fails when the profile request fails. Code 411 clears the user's
    // pictures and upload texts and, with `changeSceneOn411`, sends the user to "LoginRegister"
    // (the store is kept); a caller that decides for itself (the login) passes false.
    engine::Task<RefreshAnswer> UpdateData(std::string id, std::string token, bool changeSceneOn411 = true);
    // The stored "profile_pic" into profile_image (a stored text that is not a file name is left alone).
    engine::Task<void> DownloadProfileImage();
    // The welcome banner picture into welcome_app_banner.
    engine::Task<void> GetBannerImage(std::string notificationpic);
    // Starts the settings request that refills app_banner; returns at once.
    void PostUserSetting(std::string url);

    // Forgets everything of the signed-in user: the upload texts, the user's pictures and the
    // last profile reply. Every logout calls it, so a next account never sees or sends them; a
    // refresh still on its way for the session that ended stores nothing more.
    void ClearUserData();

protected:
    void awake() override;

private:
    engine::Task<void> RefreshSettings(std::string url);
    // Counts settings requests: only the newest one fills the banner list.
    std::uint64_t settingsGeneration_ = 0;
    // Counts ended sessions (ClearUserData).
    std::uint64_t sessionGeneration_ = 0;
};

}  // namespace Quillnet
