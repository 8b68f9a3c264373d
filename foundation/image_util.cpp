/*
 * Turns pictures from the backend and from the device gallery into sprites. A backend file name is
 * checked and escaped into an address, then fetched and decoded; failures travel as exceptions
 * inside and come out as a null sprite. A gallery pick is read and decoded in the picker's
 * callback, and the result is queued to the main thread, where it reaches the screen's image and
 * the upload text for its target. Both ways hold a picture to the same kMaxImageBytes limit.
 */
#include "foundation/image_util.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/crypto/base64.h"
#include "engine/device/gallery.h"
#include "engine/media/image_codec.h"
#include "engine/media/texture.h"
#include "engine/net/http/http_request.h"
#include "foundation/app_http.h"
#include "foundation/common_util.h"
#include "foundation/keep_alive.h"
#include "foundation/main_thread_dispatcher.h"
#include "foundation/sprite_manager.h"

namespace Quillnet {
namespace {

// A short, printable preview of a refused name for the log (never the whole of a long text).
std::string preview(std::string_view name) {
    std::string out;
    for (char c : name.substr(0, 40)) {
        const auto u = static_cast<unsigned char>(c);
        // Control bytes become "?" so that a line break inside a refused name cannot split the log
        // line.
        out += (u < 0x20 || u == 0x7F) ? '?' : c;
    }
    // A 300-byte name gives its first 40 bytes followed by "... (300 bytes)".
    if (name.size() > 40) out += "... (" + std::to_string(name.size()) + " bytes)";
    return out;
}

// Reports failure by throwing and never returns a null sprite; GetSpriteFromURLAsync turns the
// exception into nullptr. An empty body counts as a failure even when the status says success.
engine::Task<ImageUtil::SpriteRef> download(std::string url) {
    engine::HttpResponse response = co_await SendRequest(engine::HttpRequest::get(url, ImageUtil::kMaxImageBytes));
    if (!response.isSuccess() || response.body.empty()) {
        // A server that answered is described by its status text, a request that got no answer by
        // its transport error. Either may be empty, hence the fallback below.
        std::string text = response.answered() ? response.statusText : response.errorText;
        if (text.empty()) text = "Unknown error";
        engine::Log::error("Download failed: " + text);
        throw std::runtime_error(text);
    }
    engine::Log::info("Image data received. Processing...");
    try {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(response.body.data());
        auto texture = std::make_shared<engine::Texture2D>(2, 2);
        // Unlike loadPicked, undecodable data is an error here, so a broken download never shows
        // up as a blank picture.
        if (!texture->loadImage(std::span<const std::uint8_t>(bytes, response.body.size())))
            throw std::runtime_error("Failed to load texture from image data.");
        ImageUtil::SpriteRef sprite = engine::Sprite::wholeTexture(std::move(texture));
        if (!sprite) throw std::runtime_error("Failed to load texture from image data.");
        engine::Log::info("Image loaded successfully.");
        co_return sprite;
    } catch (const std::exception& e) {
        engine::Log::error(std::string("Error processing image: ") + e.what());
        // Rethrown after logging, so the caller still learns of the failure and adds the address
        // to its own line.
        throw;
    }
}

struct Pick {
    ImageUtil::SpriteRef sprite;
    std::string base64;
};

// Reads and decodes a picked file. Nothing when it is missing or unreadable (logged).
std::optional<Pick> loadPicked(const std::string& path) {
    try {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) {
            engine::Log::error("File does not exist at path: " + path);
            return std::nullopt;
        }
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("the file cannot be read");
        // Bounded like a downloaded picture: at most one byte more than the limit is ever read.
        std::vector<std::uint8_t> bytes(ImageUtil::kMaxImageBytes + 1);
        // A file shorter than the buffer ends the read early and sets the stream's fail state,
        // which is normal here. So only bad() is tested, and gcount() gives the true length. With
        // the limit at 10,485,760 bytes, a count of 10,485,761 proves the file too large without
        // reading the rest.
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (in.bad()) throw std::runtime_error("the file cannot be read");
        bytes.resize(static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > ImageUtil::kMaxImageBytes)
            throw std::runtime_error("the file is larger than " + std::to_string(ImageUtil::kMaxImageBytes) +
                                     " bytes");
        // A picture too large to decode ends the pick, as a download of it would.
        if (auto info = engine::probeImage(bytes))
            if (auto refusal = engine::overLimits(*info)) throw std::runtime_error(*refusal);
        // A file that does not decode keeps the small blank texture, as the platform's loader does.
        auto texture = std::make_shared<engine::Texture2D>(2, 2);
        std::string why;
        if (!texture->loadImage(bytes, &why)) engine::Log::warning("Picked file is not a picture: " + why);
        Pick pick;
        pick.sprite = engine::Sprite::wholeTexture(std::move(texture));
        // Encodes the file's own bytes, not the decoded texture, so the upload text is filled even
        // when the picture did not decode.
        pick.base64 = engine::crypto::base64Encode(std::span<const std::uint8_t>(bytes));
        return pick;
    } catch (const std::exception& e) {
        engine::Log::error(std::string("Exception during image loading: ") + e.what());
        return std::nullopt;
    }
}

}  // namespace

void ImageUtil::awake() { KeepFirstInstance(_instance, this); }

// An empty name passes, and ".." is refused anywhere, so "a..b.png" fails too. Bytes from 0x80 up
// pass, which lets UTF-8 names through to be escaped later.
bool ImageUtil::IsPlainFileName(std::string_view name) {
    if (name.size() > 255) return false;
    if (name.find("..") != std::string_view::npos) return false;
    for (char c : name) {
        // Where char is signed, bytes from 0x80 up are negative and would count as below 0x20
        // without this cast.
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == '?' || c == '#' || u < 0x20 || u == 0x7F) return false;
    }
    return true;
}

std::optional<std::string> ImageUtil::ImageAddress(std::string_view root, std::string_view fileName) {
    if (!IsPlainFileName(fileName)) {
        CommonUtil::LogError("Image name is not a plain file name; not downloaded: " + preview(fileName));
        return std::nullopt;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    // The root is copied unescaped and no separator is added, so it must already end the way the
    // address needs.
    std::string out(root);
    for (char c : fileName) {
        const auto u = static_cast<unsigned char>(c);
        const bool unreserved = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += c;
        } else {
            // Each other byte becomes "%" and two hex digits: a space (0x20) gives "%20", and a
            // "%" gives "%25", so a name that is already escaped gets escaped again.
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 0x0F];
        }
    }
    return out;
}

engine::Task<ImageUtil::SpriteRef> ImageUtil::GetSpriteFromURLAsync(std::string url) {
    try {
        SpriteRef sprite = co_await download(url);
        co_return sprite;
    } catch (const std::exception& e) {
        engine::Log::error("Error downloading image from " + url + ": " + e.what());
    }
    co_return nullptr;
}

// Both texts are taken by value so that the coroutine owns them however long the caller's strings
// live.
engine::Task<ImageUtil::SpriteRef> ImageUtil::GetSpriteByName(std::string root, std::string fileName) {
    std::optional<std::string> address = ImageAddress(root, fileName);
    if (!address) co_return nullptr;
    SpriteRef sprite = co_await GetSpriteFromURLAsync(*address);
    co_return sprite;
}

void ImageUtil::OpenGallery(std::string target, engine::Image* img, engine::GameObject* logo_img) {
    engine::Log::info("Opening gallery to pick an image...");
    // The answer may come after the screen has closed, so handles are captured instead of the raw
    // pointers and looked up again when the picture is applied.
    engine::Handle<engine::Image> image(img);
    engine::Handle<engine::GameObject> logo(logo_img);
    engine::device::GalleryPicker::instance().pickImage(
        [target = std::move(target), image, logo](const engine::device::GalleryAnswer& answer) {
            if (answer.outcome == engine::device::GalleryOutcome::PermissionDenied) {
                engine::Log::error("File picker permission denied or not granted.");
                return;
            }
            // Closing the picker without a choice ends here, with the image and the stored upload
            // text unchanged.
            if (answer.outcome != engine::device::GalleryOutcome::Picked || answer.path.empty()) {
                CommonUtil::CheckLog("No image selected.");
                return;
            }
            engine::Log::info("Image selected from gallery: " + answer.path);
            std::optional<Pick> pick = loadPicked(answer.path);
            if (!pick) return;
            // Only the applying step is queued; reading and decoding are already done. The lambda
            // is mutable so that the sprite and the long base64 text can be moved on instead of
            // copied.
            MainThreadDispatcher::Enqueue([target, image, logo, sprite = std::move(pick->sprite),
                                           base64 = std::move(pick->base64)]() mutable {
                ApplyPickedImage(target, image, logo, std::move(sprite), std::move(base64));
            });
        },
        "image/*", "image/*");
}

void ImageUtil::ApplyPickedImage(const std::string& target, engine::Handle<engine::Image> img,
                                 engine::Handle<engine::GameObject> logo_img, SpriteRef sprite, std::string base64) {
    SpriteManager* cache = SpriteManager::Instance.get();
    // The branches below only choose: which upload text to fill, whether a placeholder gets
    // hidden, and whether the sprite is also kept as the profile picture. The work that follows is
    // shared by the targets.
    std::string SpriteManager::*field = nullptr;
    bool hidesPlaceholder = true;
    bool profile = false;
    if (target == "passbook") {
        field = &SpriteManager::base64forimgpassbook;
    } else if (target == "profile") {
        field = &SpriteManager::base64forimgrofile;
        hidesPlaceholder = false;
        profile = true;
    } else if (target == "ticket") {
        // The ticket's own upload text: picking a ticket photo leaves the profile as it is.
        field = &SpriteManager::base64forimgticket;
        hidesPlaceholder = false;
    } else if (target == "adhar") {
        field = &SpriteManager::base64forimgaadhar;
    } else if (target == "pan") {
        field = &SpriteManager::base64forimgpan;
    } else if (target == "qr") {
        field = &SpriteManager::base64forimgcrypto;
    } else if (target == "manual_ss") {
        field = &SpriteManager::base64forimgmanualss;
    } else if (target == "usdt_screenshort") {
        field = &SpriteManager::base64forimgeforusdt;
    } else {
        // Returns before anything is touched, so an unknown target changes neither the screen nor
        // the cache.
        engine::Log::error("Unknown image name: " + target);
        return;
    }
    // A missing image is logged but does not stop the pick; the upload text is still stored below.
    if (engine::Image* image = img.get())
        image->setSprite(sprite);
    else
        engine::Log::error("OpenGallery: the image for \"" + target + "\" is missing");
    if (cache) {
        cache->*field = std::move(base64);
        // The sprite is shared, so the cache and the screen's image refer to the same one.
        if (profile) cache->profile_image = sprite;
    } else {
        engine::Log::error("OpenGallery: no image cache to keep the picked \"" + target + "\" photo");
    }
    if (hidesPlaceholder) {
        if (engine::GameObject* logo = logo_img.get())
            logo->setActive(false);
        else
            engine::Log::error("OpenGallery: the placeholder for \"" + target + "\" is missing");
    }
}

}  // namespace Quillnet
