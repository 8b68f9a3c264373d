/*
 * Ties the settings panel's widgets to the stored audio switches, the click sound and the two web
 * pages. Each time the panel is enabled it first shows the stored states, then attaches the
 * handlers, and from then on a flipped switch goes straight to AudioManager. The lists of attached
 * widgets keep repeated enabling from stacking listeners, and they are emptied when the references
 * are remapped. A reset takes the same path once the defaults are stored.
 */
#include "lobby/setting_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/device/system.h"
#include "engine/store/device_store.h"
#include "engine/text/format.h"
#include "foundation/audio_manager.h"
#include "foundation/common_util.h"
#include "foundation/configuration.h"

namespace Quillnet {

// An unset widget is skipped without being recorded, so a later enabling can still attach it once
// the field is filled. Each kind of handler has its own list: a button that is both in the home
// screen's list and the privacy link gets the click sound and the link, each once.
template <class W, class F>
void SettingManager::AttachOnce(const engine::Handle<W>& widget, std::vector<engine::Handle<W>>& attached,
                                F&& attach) {
    W* w = widget.get();
    if (!w) return;
    if (std::find(attached.begin(), attached.end(), widget) != attached.end()) return;
    attach(*w);
    attached.push_back(widget);
}

void SettingManager::remapReferences(const engine::Remap& remap) {
    remap(soundToggle);
    remap(musicToggle);
    remap(PrivacyButton);
    remap(TurmsConditionButton);
    remap(AllHomeScreenButtons);
    // A copy attaches its own listeners.
    musicAttached_.clear();
    soundAttached_.clear();
    clickAttached_.clear();
    privacyAttached_.clear();
    termsAttached_.clear();
}

// A switch that changes here tells the handlers already attached, so the music follows a stored
// state changed elsewhere (the reset after logout turns it back on). The first time, the handlers
// are attached only afterwards and nothing is written.
void SettingManager::ShowStoredSwitches() {
    if (engine::Toggle* t = musicToggle.get()) t->setIsOn(Configuration::GetMusic() == "on");
    if (engine::Toggle* t = soundToggle.get()) t->setIsOn(Configuration::GetSound() == "on");
}

void SettingManager::AttachSwitchHandlers() {
    AttachOnce(musicToggle, musicAttached_, [this](engine::Toggle& t) {
        t.onValueChanged.addListener(this, [this](bool on) { OnMusicToggleChanged(on); });
    });
    AttachOnce(soundToggle, soundAttached_, [this](engine::Toggle& t) {
        t.onValueChanged.addListener(this, [this](bool on) { OnSoundToggleChanged(on); });
    });
}

void SettingManager::onEnable() {
    ShowStoredSwitches();
    AttachSwitchHandlers();
    // Pruning comes first, so the loop below visits only buttons that still exist.
    AssignALLButtons();
    for (const auto& button : AllHomeScreenButtons)
        AttachOnce(button, clickAttached_,
                   [this](engine::Button& b) { b.onClick.addListener(this, [this] { PlayButtonSound(); }); });
    AttachOnce(PrivacyButton, privacyAttached_,
               [this](engine::Button& b) { b.onClick.addListener(this, [this] { OnClickPrivacyAndPolicy(); }); });
    AttachOnce(TurmsConditionButton, termsAttached_,
               [this](engine::Button& b) { b.onClick.addListener(this, [this] { OpenTermsCondition(); }); });
}

void SettingManager::ResetSettingButtons() {
    // The defaults must be stored before the switches are shown, because ShowStoredSwitches reads
    // them back from the configuration.
    Configuration::StoreSoundDefaults();
    ShowStoredSwitches();
    AttachSwitchHandlers();
}

void SettingManager::OnMusicToggleChanged(bool isOn) { AudioManager::MusicSwitchChanged(isOn); }

void SettingManager::OnSoundToggleChanged(bool isOn) { AudioManager::SoundSwitchChanged(isOn); }

void SettingManager::PlayButtonSound() {
    CommonUtil::CheckLog("Check Listern");
    if (AudioManager* audio = AudioManager::Instance.get()) audio->ButtonClick();
}

void SettingManager::OnClickPrivacyAndPolicy() { openwebview(Configuration::PrivacyAndpolicy); }

void SettingManager::OpenTermsCondition() { openwebview(Configuration::TermsAndCondititon); }

void SettingManager::openwebview(const std::string& address) { engine::device::UrlOpener::instance().open(address); }

void SettingManager::AssignALLButtons() {
    std::erase_if(AllHomeScreenButtons, [](const engine::Handle<engine::Button>& b) { return !b.exists(); });
}

}  // namespace Quillnet
