#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/task.h"
#include "engine/media/sprite.h"
#include "engine/ui/graphic.h"

namespace Quillnet {

// Keep-alive image service: downloads pictures into sprites, and picks photos from the gallery
// into a screen's image and the image cache's upload texts.
class ImageUtil : public engine::Component {
public:
    using SpriteRef = std::shared_ptr<engine::Sprite>;

    static inline engine::Handle<ImageUtil> _instance;
    static ImageUtil* Instance() { return _instance.get(); }

    // The welcome banner popup has been shown in this run.
    bool bannerloaded = false;
    // Set by guest entry.
    bool isGuest = false;

    // Most of a picture's response held in memory.
    static constexpr std::size_t kMaxImageBytes = 10u * 1024u * 1024u;

    // Downloads and decodes one picture (PNG or JPEG), every call anew. nullptr on any failure,
    // after the "Error downloading image from " line.
    static engine::Task<SpriteRef> GetSpriteFromURLAsync(std::string url);
    // GetSpriteFromURLAsync of a picture the backend names under one of the image roots
    // (Configuration::ProfileImage, BannerImage, NotificationBannerImage). A name that is not a
    // plain file name is not downloaded: nullptr after one error line.
    static engine::Task<SpriteRef> GetSpriteByName(std::string root, std::string fileName);

    // Lets the user pick one photo. It is shown in `img` and its base64 text stored in the image
    // cache's upload text for `target`; for the document targets the placeholder `logo_img` is
    // hidden. Targets: "passbook", "profile", "ticket", "adhar", "pan", "qr", "manual_ss",
    // "usdt_screenshort".
    void OpenGallery(std::string target, engine::Image* img, engine::GameObject* logo_img);

    // A file name given by the backend as used in a picture address: at most 255 bytes, and no
    // "/", "\", "..", "?", "#" or control character (so not a path, a query or a base64 picture).
    static bool IsPlainFileName(std::string_view name);
    // `root` followed by the name as one percent-encoded path segment; nothing (and an error line)
    // when the name is not a plain file name. An empty name gives the root itself.
    static std::optional<std::string> ImageAddress(std::string_view root, std::string_view fileName);

    // The handling step of a pick, on the main thread: routes the picture by target.
    static void ApplyPickedImage(const std::string& target, engine::Handle<engine::Image> img,
                                 engine::Handle<engine::GameObject> logo_img, SpriteRef sprite,
                                 std::string base64);

protected:
    void awake() override;
};

}  // namespace Quillnet
