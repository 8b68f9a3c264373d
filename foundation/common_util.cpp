/*
 * Puts a tag before log lines, shows toasts and opens the legal pages, each by a short forward to
 * the engine. Page addresses are read from Configuration at the call, so they follow a later
 * Configure.
 */
#include "foundation/common_util.h"

#include "engine/core/log.h"
#include "engine/device/system.h"
#include "engine/device/toast.h"
#include "foundation/configuration.h"

namespace Quillnet {

void CommonUtil::CheckLog(std::string_view text) { engine::Log::info("RES_Check " + std::string(text)); }

void CommonUtil::ValueLog(std::string_view text) { engine::Log::info("RES_Value " + std::string(text)); }

void CommonUtil::LogError(std::string_view text) { engine::Log::error("RES_Error " + std::string(text)); }

void CommonUtil::ShowToast(std::string_view message) {
    engine::device::ToastView::instance().show(std::string(message), kToastSeconds);
}

void CommonUtil::ShowToastDebug(std::string_view message) { ShowToast(message); }

// The parameter is unnamed because the result comes from the store alone.
std::string CommonUtil::GetFormattedWallet(std::string_view) { return Configuration::GetWallet(); }

void CommonUtil::OpenTandC() { engine::device::UrlOpener::instance().open(Configuration::TermsAndCondititon); }

void CommonUtil::OpenPrivacyPolicy() { engine::device::UrlOpener::instance().open(Configuration::PrivacyAndpolicy); }

}  // namespace Quillnet
