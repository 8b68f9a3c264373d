// The image service: downloads against the sandbox, picture addresses from backend names, and
// gallery picks routed into the image cache's upload texts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/crypto/base64.h"
#include "engine/device/gallery.h"
#include "engine/media/texture.h"
#include "foundation/image_util.h"
#include "foundation/main_thread_dispatcher.h"
#include "foundation/sprite_manager.h"
#include "tests/foundation/app_fixture.h"
#include "tests/support/secrets.h"

namespace {

namespace fs = std::filesystem;
using namespace Quillnet;
using engine::device::GalleryAnswer;
using engine::device::GalleryPicker;
using testsupport::Sandbox;

// Writes a one-colour picture of the given size and returns the Base64 text of exactly the bytes
// in the file. Tests compare that text with what a pick stored, which shows that the picked file
// is kept as it is and not encoded anew.
std::string writePng(const fs::path& path, int width, int height) {
    engine::Texture2D texture(width, height);
    texture.fill(engine::Color32{10, 20, 30, 255});
    const std::vector<std::uint8_t> png = texture.encodeToPng();
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before anyone picks it. Binary mode keeps line-end bytes inside the PNG
    // from being changed on some platforms.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                static_cast<std::streamsize>(png.size()));
    return engine::crypto::base64Encode(std::span<const std::uint8_t>(png));
}

class ImageDownloadTest : public testsupport::SandboxTest {
protected:
    // Runs the asynchronous download to its end on the test's clock, for at most twenty seconds.
    // An empty result stands for each kind of failure, so the tests tell them apart by their log
    // lines.
    ImageUtil::SpriteRef download(const std::string& url) {
        return clock.run(ImageUtil::GetSpriteFromURLAsync(url), std::chrono::seconds(20));
    }
};

TEST_F(ImageDownloadTest, APictureBecomesASpriteOfTheWholeTexturePivotedAtItsCentre) {
    auto sprite = download(sandbox.url("/uploads/images/welcome.png"));
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->texture()->width(), 64);
    EXPECT_EQ(sprite->texture()->height(), 32);
    EXPECT_EQ(sprite->rect().width, 64.0f);
    EXPECT_EQ(sprite->normalizedPivot().x, 0.5f);
    EXPECT_EQ(sprite->normalizedPivot().y, 0.5f);
    EXPECT_TRUE(log.contains("Image data received. Processing..."));
    EXPECT_TRUE(log.contains("Image loaded successfully."));
    // The log is written during a download that talks to the backend, so this makes sure the API
    // token does not show up in it.
    testsupport::expectNoSecret(log, sandbox.token());
}

// This layer keeps no pictures. A caller that wants to avoid a second request has to hold on to
// the sprite itself.
TEST_F(ImageDownloadTest, EveryCallDownloadsAgain) {
    download(sandbox.url("/uploads/banner/banner1.png"));
    download(sandbox.url("/uploads/banner/banner1.png"));
    EXPECT_EQ(sandbox.requests("/uploads/banner/banner1.png").size(), 2u);
}

TEST_F(ImageDownloadTest, A404YieldsNothingWithOneLineOfEachKind) {
    const std::string url = sandbox.url("/data/post/nobody.png");
    EXPECT_FALSE(download(url));
    // A failure is logged twice, once with the reason and once with the address. The counts make
    // sure neither line is repeated.
    EXPECT_EQ(log.count("Download failed: "), 1u);
    EXPECT_TRUE(log.contains("Download failed: Not Found"));
    EXPECT_EQ(log.count("Error downloading image from " + url + ": "), 1u);
}

TEST_F(ImageDownloadTest, ABodyThatIsNoPictureFailsToDecode) {
    // The request itself succeeds and brings a body, so the failure comes from the decoding step
    // and has its own log line in place of "Download failed".
    sandbox.script("/data/post/text.png", {{"body", "not a picture at all"}});
    EXPECT_FALSE(download(sandbox.url("/data/post/text.png")));
    EXPECT_TRUE(log.contains("Error processing image: Failed to load texture from image data."));
    EXPECT_TRUE(log.contains("Error downloading image from"));
    EXPECT_FALSE(log.contains("Image loaded successfully."));
}

TEST_F(ImageDownloadTest, PicturesOverTenMebibytesAreRefused) {
    for (const char* path : {"/uploads/images/huge.png", "/uploads/images/huge-chunked.png"}) {
        SCOPED_TRACE(path);
        // Cleared for each path, so the counts of one below apply to a single download.
        log.clear();
        EXPECT_FALSE(download(sandbox.url(path)));
        EXPECT_EQ(log.count("Download failed: "), 1u);
        EXPECT_EQ(log.count("Error downloading image from "), 1u);
    }
}

// The limit is 10 x 1024 x 1024 = 10485760 bytes and is inclusive. A body of exactly that size is
// received and handed to the decoder, which refuses it because it is no picture; one byte more
// ends the download before any processing.
TEST_F(ImageDownloadTest, TheBoundIsTenMebibytesToTheByte) {
    sandbox.script("/data/post/limit.png", {{"bytes", 10485760}});
    EXPECT_FALSE(download(sandbox.url("/data/post/limit.png")));
    EXPECT_EQ(log.count("Download failed: "), 0u);  // held whole: the decoder is what refuses it
    EXPECT_TRUE(log.contains("Image data received. Processing..."));
    EXPECT_TRUE(log.contains("Error processing image: Failed to load texture from image data."));

    log.clear();
    sandbox.script("/data/post/limit.png", {{"bytes", 10485761}});
    EXPECT_FALSE(download(sandbox.url("/data/post/limit.png")));
    EXPECT_EQ(log.count("Download failed: "), 1u);
    EXPECT_FALSE(log.contains("Image data received."));
}

TEST_F(ImageDownloadTest, AnEmptyBodyIsAFailedDownload) {
    // An empty body counts as a failed download and does not get as far as the decoder, unlike the
    // text body above.
    sandbox.script("/data/post/empty.png", {{"body", ""}});
    EXPECT_FALSE(download(sandbox.url("/data/post/empty.png")));
    EXPECT_EQ(log.count("Download failed: "), 1u);
}

TEST_F(ImageDownloadTest, NoServerIsAFailedDownload) {
    // Nothing is expected to listen on port 1 of the local machine, so the connection itself fails
    // and no response ever arrives.
    EXPECT_FALSE(download("https://127.0.0.1:1/data/post/a.png"));
    EXPECT_EQ(log.count("Download failed: "), 1u);
}

TEST_F(ImageDownloadTest, PicturesByNameAreFetchedUnderTheirRootOnlyWhenTheNameIsPlain) {
    // The root comes from the configuration, which the fixture has pointed at the sandbox; that is
    // why the request can be counted there.
    auto avatar = clock.run(ImageUtil::GetSpriteByName(Configuration::ProfileImage, "avatar2.png"));
    EXPECT_TRUE(avatar);
    EXPECT_EQ(sandbox.requests("/data/post/avatar2.png").size(), 1u);

    // Forgets the avatar request, so that the empty list below speaks for the refused name alone.
    sandbox.clearRequests();
    // Joined as it stands, this name would climb out of data/post/ and reach the banner folder.
    // The name is checked before the network is used, so no request is made at all.
    EXPECT_FALSE(clock.run(ImageUtil::GetSpriteByName(Configuration::ProfileImage, "../uploads/banner/banner1.png")));
    EXPECT_TRUE(log.contains("RES_Error Image name is not a plain file name; not downloaded: "));
    EXPECT_TRUE(sandbox.requests().empty());
}

TEST(ImageAddressTest, PlainNamesBecomeOnePercentEncodedSegment) {
    struct Case {
        std::string name;
        const char* expected;
    };
    // Encoding works on the bytes of the UTF-8 text: the two bytes C3 BC become "%C3%BC", a space
    // becomes "%20", and a percent sign becomes "%25" so that it is not read as an escape. An
    // empty name is not refused; it yields the bare root.
    const Case cases[] = {
        {"avatar1.png", "https://h/data/post/avatar1.png"},
        {"my pic.png", "https://h/data/post/my%20pic.png"},
        {"\xC3\xBC.png", "https://h/data/post/%C3%BC.png"},
        {"a+b=c&d.png", "https://h/data/post/a%2Bb%3Dc%26d.png"},
        {"100%.png", "https://h/data/post/100%25.png"},
        {"", "https://h/data/post/"},
    };
    for (const Case& c : cases) EXPECT_EQ(ImageUtil::ImageAddress("https://h/data/post/", c.name), c.expected) << c.name;
}

TEST(ImageAddressTest, NamesThatAreNotPlainFileNamesAreRefusedWithALogLine) {
    engine::LogCapture log;
    // A long text where a file name is expected. It is well over the length limit, and the check
    // further down makes sure the log does not carry it in full.
    const std::string avatarText = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==" +
                                   std::string(300, 'A');
    // The refused forms are path separators, two dots in a row even inside a name, the query and
    // fragment signs, control characters, and texts over 255 bytes. The name with a zero byte is
    // built with its length of 7, since it would otherwise end after the "a".
    const std::vector<std::string> refused = {
        "../secret.png", "a/b.png", "a\\b.png", "x..png", "a.png?size=1", "a.png#top", std::string("a\nb.png"),
        std::string("a\0b.png", 7), "a\x7F.png", std::string(256, 'a'), avatarText,
    };
    for (const std::string& name : refused) {
        SCOPED_TRACE(name.substr(0, 20));
        log.clear();
        EXPECT_FALSE(ImageUtil::IsPlainFileName(name));
        EXPECT_EQ(ImageUtil::ImageAddress("https://h/data/post/", name), std::nullopt);
        EXPECT_EQ(log.count("RES_Error Image name is not a plain file name; not downloaded: "), 1u);
    }
    EXPECT_FALSE(log.contains(avatarText.substr(0, 60)));  // a long refused text is only previewed
    // The length limit is inclusive: 255 letters pass here, while the 256 in the list above are
    // refused.
    EXPECT_TRUE(ImageUtil::IsPlainFileName(std::string(255, 'a')));
}

// Sets up the whole path of a pick: the picker gives an answer, the image service loads the file,
// and the dispatcher's queue applies the result to the image, the placeholder and the cache.
// Picker and queue are shared by the process, so both are emptied before and after each test.
class GalleryPickTest : public ::testing::Test {
protected:
    testsupport::ScopedDeviceStore store;
    engine::VirtualClock clock;
    engine::LogCapture log;
    testsupport::TempFolder folder;
    ImageUtil* images = nullptr;
    SpriteManager* cache = nullptr;
    engine::Image* shown = nullptr;
    engine::GameObject* placeholder = nullptr;

    void SetUp() override {
        // Leftover answers or queued actions from an earlier test must go before the new objects
        // exist, or the first frame would apply them to this test's image.
        GalleryPicker::instance().reset();
        MainThreadDispatcher::Clear();
        testsupport::spawn<MainThreadDispatcher>("MainThreadDispatcher");
        images = testsupport::spawn<ImageUtil>("ImageUtil");
        cache = testsupport::spawn<SpriteManager>("SpriteManager");
        shown = testsupport::spawn<engine::Image>("Photo");
        placeholder = engine::GameObject::create("Placeholder");
    }
    void TearDown() override {
        GalleryPicker::instance().reset();
        MainThreadDispatcher::Clear();
    }

    // The answer has to be queued before the gallery is opened, because opening it asks the picker
    // for one. The three frames leave time for the answer, the loading and the queued screen
    // update, so callers can check the outcome straight away.
    void pick(const std::string& target, GalleryAnswer answer) {
        GalleryPicker::instance().queueAnswer(std::move(answer));
        images->OpenGallery(target, shown, placeholder);
        clock.step(3);
    }
};

TEST_F(GalleryPickTest, EachTargetFillsItsOwnUploadTextAndHidesItsPlaceholder) {
    struct Case {
        const char* target;
        // A pointer to the member lets one loop check a different upload text for each target.
        std::string SpriteManager::*field;
        bool hidesPlaceholder;
    };
    const Case cases[] = {
        {"passbook", &SpriteManager::base64forimgpassbook, true},
        {"profile", &SpriteManager::base64forimgrofile, false},
        {"ticket", &SpriteManager::base64forimgticket, false},
        {"adhar", &SpriteManager::base64forimgaadhar, true},
        {"pan", &SpriteManager::base64forimgpan, true},
        {"qr", &SpriteManager::base64forimgcrypto, true},
        {"manual_ss", &SpriteManager::base64forimgmanualss, true},
        {"usdt_screenshort", &SpriteManager::base64forimgeforusdt, true},
    };
    // The full set of upload texts, used to prove that a pick fills its own and no other. A new
    // upload text has to be added here as well, or a pick that wrongly fills it would go
    // unnoticed.
    const std::vector<std::string SpriteManager::*> all = {
        &SpriteManager::base64forimgpassbook, &SpriteManager::base64forimgrofile, &SpriteManager::base64forimgticket,
        &SpriteManager::base64forimgaadhar,   &SpriteManager::base64forimgpan,    &SpriteManager::base64forimgcrypto,
        &SpriteManager::base64forimgmanualss, &SpriteManager::base64forimgeforusdt};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // Empties what the previous target stored. Without it the check that the other texts are
        // empty would fail from the second turn on.
        cache->ClearUserData();
        placeholder->setActive(true);
        shown->setSprite(nullptr);
        const fs::path file = folder.path() / ("photo" + std::to_string(n) + ".png");
        // The width differs in each turn, so a sprite left from the turn before cannot pass for
        // the new one.
        const std::string base64 = writePng(file, 4 + n, 3);
        ++n;
        pick(c.target, GalleryAnswer::picked(file.string()));

        ASSERT_TRUE(shown->sprite());
        // The counter has already moved on, so 3 + n is the width just written: the first file is
        // 4 + 0 = 4 wide, and n is now 1.
        EXPECT_EQ(shown->sprite()->texture()->width(), 3 + n);
        EXPECT_EQ(cache->*(c.field), base64);
        for (auto other : all) {
            if (other != c.field) {
                EXPECT_EQ(cache->*other, "");
            }
        }
        // The profile and ticket targets leave their placeholder visible; the other six hide it.
        EXPECT_EQ(placeholder->activeSelf(), !c.hidesPlaceholder);
        // Only a profile pick also caches the picture as a sprite; the other targets store just
        // their upload text.
        EXPECT_EQ(cache->profile_image != nullptr, std::string(c.target) == "profile");
        EXPECT_TRUE(log.contains("Image selected from gallery: " + file.string()));
    }
    EXPECT_EQ(log.count("Opening gallery to pick an image..."), 8u);
    ASSERT_FALSE(GalleryPicker::instance().requests().empty());
    EXPECT_EQ(GalleryPicker::instance().requests().back().mimeType, "image/*");
    EXPECT_EQ(GalleryPicker::instance().requests().back().title, "image/*");
}

TEST_F(GalleryPickTest, AProfilePickReplacesTheCachedPictureAndATicketPickLeavesIt) {
    const fs::path profile = folder.path() / "me.png";
    writePng(profile, 8, 8);
    pick("profile", GalleryAnswer::picked(profile.string()));
    ASSERT_TRUE(cache->profile_image);
    // Kept so that the comparison after the ticket pick is by identity: the cache must still hold
    // the same sprite, not an equal one.
    const auto profileSprite = cache->profile_image;
    const std::string profileText = cache->base64forimgrofile;

    const fs::path ticket = folder.path() / "ticket.png";
    const std::string ticketText = writePng(ticket, 5, 5);
    pick("ticket", GalleryAnswer::picked(ticket.string()));
    EXPECT_EQ(cache->profile_image, profileSprite);
    EXPECT_EQ(cache->base64forimgrofile, profileText);
    EXPECT_EQ(cache->base64forimgticket, ticketText);
    // The ticket does reach the screen, where its width of 5 replaces the profile's 8; only the
    // cached profile picture stays untouched.
    EXPECT_EQ(shown->sprite()->texture()->width(), 5);
}

TEST_F(GalleryPickTest, AnUnknownTargetChangesNothing) {
    const fs::path file = folder.path() / "x.png";
    writePng(file, 2, 2);
    // The picture itself is valid, so the target name alone is what stops this pick. Neither the
    // image nor the placeholder changes.
    pick("selfie", GalleryAnswer::picked(file.string()));
    EXPECT_TRUE(log.contains("Unknown image name: selfie"));
    EXPECT_FALSE(shown->sprite());
    EXPECT_TRUE(placeholder->activeSelf());
    EXPECT_EQ(cache->base64forimgrofile, "");
}

// Three ways for a pick to end without a picture, run one after another on the same target. The
// checks at the end cover them together: none stored a text, showed a sprite or hid the
// placeholder.
TEST_F(GalleryPickTest, CancelDenialAndMissingFilesEndThePickWithALogLine) {
    pick("pan", GalleryAnswer::cancelled());
    EXPECT_TRUE(log.contains("RES_Check No image selected."));
    pick("pan", GalleryAnswer::denied());
    EXPECT_TRUE(log.contains("File picker permission denied or not granted."));
    const std::string missing = (folder.path() / "gone.png").string();
    pick("pan", GalleryAnswer::picked(missing));
    EXPECT_TRUE(log.contains("File does not exist at path: " + missing));
    EXPECT_EQ(cache->base64forimgpan, "");
    EXPECT_FALSE(shown->sprite());
    EXPECT_TRUE(placeholder->activeSelf());
}

TEST_F(GalleryPickTest, AFileThatIsNoPictureIsStillStoredAsPicked) {
    const fs::path file = folder.path() / "notes.png";
    std::ofstream(file) << "plain text";
    pick("manual_ss", GalleryAnswer::picked(file.string()));
    // The file's bytes are stored without asking whether they form a picture, so the upload text
    // is the Base64 of "plain text". The screen still gets a sprite, two pixels wide, and the
    // placeholder is hidden as after any accepted pick.
    EXPECT_EQ(cache->base64forimgmanualss, engine::crypto::base64Encode(std::string_view("plain text")));
    ASSERT_TRUE(shown->sprite());
    EXPECT_EQ(shown->sprite()->texture()->width(), 2);
    EXPECT_FALSE(placeholder->activeSelf());
}

TEST_F(GalleryPickTest, AFileOrPictureOverTheImageServicesBoundsEndsThePick) {
    // One byte over the download bound.
    const fs::path big = folder.path() / "big.png";
    // This gives 10485761 bytes, so the size alone decides and the content does not matter.
    std::ofstream(big, std::ios::binary) << std::string(ImageUtil::kMaxImageBytes + 1, 'x');
    // A picture header of 20000 x 20000 pixels: more than the decoder takes.
    std::string header = "\x89PNG\r\n\x1a\n";
    // The length is passed explicitly because the text starts with zero bytes and would otherwise
    // be empty. The first four bytes give the chunk's size, 0x0d = 13, which is the number of
    // bytes added next.
    header += std::string("\0\0\0\x0dIHDR", 8);
    // Width and height are stored with the high byte first: 0x4e20 = 4 x 4096 + 14 x 256 + 2 x 16
    // = 20000. Decoded at four bytes a pixel this would need 1.6 billion bytes, though the file
    // itself is tiny, so a limit on file size alone would let it through.
    header += std::string("\0\0\x4e\x20\0\0\x4e\x20\x08\x06\0\0\0", 13);
    header += std::string(4, '\0');
    const fs::path wide = folder.path() / "wide.png";
    std::ofstream(wide, std::ios::binary) << header;
    pick("pan", GalleryAnswer::picked(big.string()));
    EXPECT_TRUE(log.contains("Exception during image loading: the file is larger than 10485760 bytes"));
    pick("pan", GalleryAnswer::picked(wide.string()));
    EXPECT_TRUE(log.contains("Exception during image loading: image of 20000x20000 pixels"));
    EXPECT_EQ(cache->base64forimgpan, "");
    EXPECT_FALSE(shown->sprite());
    EXPECT_TRUE(placeholder->activeSelf());
}

TEST_F(GalleryPickTest, TheScreenIsTouchedOnlyThroughTheMainThreadQueue) {
    // With the dispatcher gone nothing drains the queue, which makes the waiting action visible.
    // The clock step lets the removal take effect before the pick begins.
    engine::destroy(MainThreadDispatcher::Instance->gameObject());
    clock.step();
    const fs::path file = folder.path() / "late.png";
    writePng(file, 6, 6);
    pick("pan", GalleryAnswer::picked(file.string()));
    EXPECT_FALSE(shown->sprite());
    // The queue is static and outlives its component. The finished pick waits in it as a single
    // action until the new dispatcher runs its first frame, and nothing is lost in between.
    EXPECT_EQ(MainThreadDispatcher::Pending(), 1u);
    testsupport::spawn<MainThreadDispatcher>("MainThreadDispatcher");
    clock.step();
    ASSERT_TRUE(shown->sprite());
    EXPECT_NE(cache->base64forimgpan, "");
}

TEST_F(GalleryPickTest, ASecondImageServiceDestroysItself) {
    // Held by handle because the second service removes itself within the next frame. The first
    // stays the instance, and its two flags keep their starting value of false.
    engine::Handle<ImageUtil> second = testsupport::spawn<ImageUtil>("ImageUtil");
    clock.step();
    EXPECT_FALSE(second.exists());
    EXPECT_EQ(ImageUtil::Instance(), images);
    EXPECT_FALSE(images->bannerloaded);
    EXPECT_FALSE(images->isGuest);
}

}  // namespace
