#pragma once

#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace Quillnet {

// The refer-and-earn panel: sends the referral message through WhatsApp, Telegram or e-mail by
// opening a link. It keeps no state and never learns whether the message went out.
class ShareManager : public engine::Component {
public:
    static constexpr std::string_view kTelegramPackage = "org.telegram.messenger";
    static constexpr std::string_view kEmailSubject = "Check out this app!";

    void ShareLinkViaWhatsApp();
    void ShareLinkViaTelegram();
    void ShareLinkViaEmail();

    // The stored share text, " Use Refer code: ", the code, "\n Download the app from: \n", the link.
    static std::string BuildShareMessage();
    static void ShareToWhatsApp(std::string_view message);
    static void ShareToTelegram(std::string_view message);
    static void ShareToEmail(std::string_view subject, std::string_view body);
    // Asks the phone's package manager; any failure (no such app, no bridge) counts as not installed.
    static bool IsAppInstalled(std::string_view packageName);

    // Form-style URL encoding of the UTF-8 bytes: letters, digits and "-._~" stay, a blank
    // becomes "+", every other byte "%XX".
    static std::string UrlEncode(std::string_view text);
    // The web endpoints (their hosts are build settings).
    static std::string WhatsAppSendUrl();
    static std::string TelegramShareUrl();
};

}  // namespace Quillnet
