/*
 * Builds one referral message from the device store and hands it to another app as a link for the
 * system to open. The button methods join two halves: BuildShareMessage reads the store at the
 * moment of the tap, and a ShareTo method encodes the text into its link. Only Telegram has two
 * routes, chosen by whether its package is installed.
 */
#include "lobby/share_manager.h"

#include <exception>

#include "engine/device/android_bridge.h"
#include "engine/device/system.h"
#include "engine/net/http/http_request.h"
#include "engine/store/device_store.h"
#include "foundation/common_util.h"

#ifndef QUILLNET_WHATSAPP_HOST
#define QUILLNET_WHATSAPP_HOST "api.whatsapp.com"
#endif
#ifndef QUILLNET_TELEGRAM_HOST
#define QUILLNET_TELEGRAM_HOST "t.me"
#endif

namespace Quillnet {

void ShareManager::ShareLinkViaWhatsApp() { ShareToWhatsApp(BuildShareMessage()); }

void ShareManager::ShareLinkViaTelegram() { ShareToTelegram(BuildShareMessage()); }

void ShareManager::ShareLinkViaEmail() { ShareToEmail(kEmailSubject, BuildShareMessage()); }

std::string ShareManager::BuildShareMessage() {
    auto& store = engine::DeviceStore::instance();
    return store.getString("share_text") + " Use Refer code: " + store.getString("referral_code") +
           "\n Download the app from: \n" + store.getString("referral_link");
}

std::string ShareManager::WhatsAppSendUrl() { return std::string("https://") + QUILLNET_WHATSAPP_HOST + "/send"; }

std::string ShareManager::TelegramShareUrl() { return std::string("https://") + QUILLNET_TELEGRAM_HOST + "/share/url"; }

void ShareManager::ShareToWhatsApp(std::string_view message) {
    engine::device::UrlOpener::instance().open(WhatsAppSendUrl() + "?text=" + UrlEncode(message));
}

void ShareManager::ShareToTelegram(std::string_view message) {
    const std::string encoded = UrlEncode(message);
    const std::string appLink = "tg://msg?text=" + encoded;
    const std::string webLink = TelegramShareUrl() + "?url=" + encoded;
    CommonUtil::CheckLog("Telegram URL " + webLink);
    // The "tg:" link needs the app to answer it; without the package the web address is opened
    // instead.
    if (IsAppInstalled(kTelegramPackage)) {
        CommonUtil::CheckLog(" Telegram URL android app");
        engine::device::UrlOpener::instance().open(appLink);
    } else {
        CommonUtil::CheckLog("Telegram app not found. Opening web URL.");
        engine::device::UrlOpener::instance().open(webLink);
    }
}

// Subject and body are encoded separately, so an "&" inside either becomes "%26" and cannot start
// another field of the link.
void ShareManager::ShareToEmail(std::string_view subject, std::string_view body) {
    engine::device::UrlOpener::instance().open("mailto:?subject=" + UrlEncode(subject) + "&body=" + UrlEncode(body));
}

bool ShareManager::IsAppInstalled(std::string_view packageName) {
    try {
        auto& activity = engine::device::AndroidBridge::instance().currentActivity();
        return activity.getPackageInfo(packageName, 0).has_value();
    } catch (const std::exception&) {
        return false;
    }
}

std::string ShareManager::UrlEncode(std::string_view text) { return engine::urlEncodeFormComponent(text); }

}  // namespace Quillnet
