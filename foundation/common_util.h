#pragma once

#include <string>
#include <string_view>

namespace Quillnet {

// The app's tagged log lines, toasts and the two legal pages.
class CommonUtil {
public:
    // "RES_Check " + text (information).
    static void CheckLog(std::string_view text);
    // "RES_Value " + text (information).
    static void ValueLog(std::string_view text);
    // "RES_Error " + text (error).
    static void LogError(std::string_view text);

    // A 3-second toast at the bottom of the screen; a newer toast replaces the one showing.
    static void ShowToast(std::string_view message);
    static void ShowToastDebug(std::string_view message);

    // The stored "wallet" whatever the argument (the table passes the stored wallet or "").
    static std::string GetFormattedWallet(std::string_view wallet);

    // The backend host's terms and privacy pages in the browser.
    static void OpenTandC();
    static void OpenPrivacyPolicy();

    static constexpr double kToastSeconds = 3.0;
};

}  // namespace Quillnet
