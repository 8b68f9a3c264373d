// The refer-and-earn panel: the message, its links and the Telegram app check.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/device/android_bridge.h"
#include "engine/device/system.h"
#include "engine/store/device_store.h"
#include "lobby/share_manager.h"
#include "tests/support/store_fixture.h"

namespace {

using Quillnet::ShareManager;
using ::testing::ElementsAre;

// Decodes the form-style encoding (the way a browser reads the link back).
std::string decode(std::string_view text) {
    // A literal plus arrives as %2B, so a bare '+' can only stand for a space. Each %XX group
    // gives back one byte, so a character of several UTF-8 bytes is rebuilt byte by byte:
    // "%E0%A4%B9" becomes three.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            // Moves to the second hex digit; the loop's own increment then steps past it.
            i += 2;
        } else {
            // A '%' with fewer than two characters after it also ends up here and is kept as it
            // stands.
            out += text[i];
        }
    }
    return out;
}

class ShareTest : public ::testing::Test {
protected:
    // Declared first, so it is built before the log and the share manager and destroyed after
    // them.
    testsupport::ScopedDeviceStore scoped;
    engine::LogCapture log;
    void SetUp() override {
        // Both singletons outlive a test. Without the reset, earlier links would break the exact
        // lists expected from opened().
        engine::device::UrlOpener::instance().reset();
        engine::device::AndroidBridge::instance().reset();
        auto& store = engine::DeviceStore::instance();
        // The '&' and '%' would break a link if they went in raw, so every link test also
        // exercises the encoding.
        store.setString("share_text", "Join me & win: 100%!");
        store.setString("referral_code", "SBX1002");
        store.setString("referral_link", "");
    }
    void TearDown() override { engine::device::AndroidBridge::instance().reset(); }
    const std::vector<std::string>& opened() { return engine::device::UrlOpener::instance().opened(); }
    ShareManager share;
};

TEST_F(ShareTest, TheMessageJoinsTheStoredTextsUntrimmed) {
    EXPECT_EQ(ShareManager::BuildShareMessage(),
              "Join me & win: 100%! Use Refer code: SBX1002\n Download the app from: \n");
    // With the store empty only the fixed wording is left, including the space that used to follow
    // the share text.
    engine::DeviceStore::instance().deleteAll();
    EXPECT_EQ(ShareManager::BuildShareMessage(), " Use Refer code: \n Download the app from: \n");
}

TEST_F(ShareTest, EncodingKeepsLettersAndDigitsAndDecodesToTheSameText) {
    EXPECT_EQ(ShareManager::UrlEncode("a b:c\n&d=e/f?"), "a+b%3Ac%0A%26d%3De%2Ff%3F");
    EXPECT_EQ(ShareManager::UrlEncode("x+y%"), "x%2By%25");
    // The bytes above 0x7F would expose an encoder that sign-extends char. For the punctuation the
    // round trip accepts either choice, kept or escaped.
    for (std::string text : {std::string("Hindi \xE0\xA4\xB9\xE0\xA4\xBF"), std::string("tabs\tand \"quotes\""),
                             std::string("A-Z_0.9*~")})
        EXPECT_EQ(decode(ShareManager::UrlEncode(text)), text);
}

TEST_F(ShareTest, WhatsAppOpensTheWebSendEndpointWithTheEncodedMessage) {
    share.ShareLinkViaWhatsApp();
    EXPECT_THAT(opened(), ElementsAre("https://api.whatsapp.com/send?text="
                                      "Join+me+%26+win%3A+100%25%21+Use+Refer+code%3A+SBX1002%0A+Download+the+app+"
                                      "from%3A+%0A"));
}

TEST_F(ShareTest, TelegramGoesToTheWebLinkWithoutTheAppAndToTheAppWithIt) {
    share.ShareLinkViaTelegram();
    // Built with the class's own functions, so this test pins only the link's shape; the encoding
    // has its own test.
    const std::string encoded = ShareManager::UrlEncode(ShareManager::BuildShareMessage());
    const std::string web = "https://t.me/share/url?url=" + encoded;
    EXPECT_THAT(opened(), ElementsAre(web));
    EXPECT_THAT(engine::device::AndroidBridge::instance().currentActivity().packageQueries(),
                ElementsAre("org.telegram.messenger"));
    EXPECT_TRUE(log.contains("RES_Check Telegram URL " + web));
    EXPECT_TRUE(log.contains("RES_Check Telegram app not found. Opening web URL."));

    // The same call now takes the other branch, and the message moves from the url parameter to
    // text.
    engine::device::AndroidBridge::instance().currentActivity().installPackage("org.telegram.messenger");
    share.ShareLinkViaTelegram();
    EXPECT_EQ(opened().back(), "tg://msg?text=" + encoded);
    EXPECT_TRUE(log.contains("RES_Check  Telegram URL android app"));
}

TEST_F(ShareTest, EmailOpensAMailtoLinkWithSubjectAndBody) {
    share.ShareLinkViaEmail();
    ASSERT_EQ(opened().size(), 1u);
    const std::string link = opened().front();
    ASSERT_EQ(link.rfind("mailto:?subject=", 0), 0u);
    // An '&' inside the subject or the message is escaped as %26, so the first "&body=" is the
    // real separator.
    const auto body = link.find("&body=");
    ASSERT_NE(body, std::string::npos);
    // 16 is the length of "mailto:?subject=", and the 6 below is that of "&body=".
    EXPECT_EQ(decode(link.substr(16, body - 16)), "Check out this app!");
    EXPECT_EQ(decode(link.substr(body + 6)), ShareManager::BuildShareMessage());
}

}  // namespace
