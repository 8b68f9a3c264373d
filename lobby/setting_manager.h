#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"

namespace Quillnet {

// The lobby's settings panel: the music and sound switches (stored as "music" and "sound",
// "on" or empty), the privacy and terms links, and the click sound of the home screen's buttons.
class SettingManager : public engine::Component {
public:
    engine::Handle<engine::Toggle> soundToggle;
    engine::Handle<engine::Toggle> musicToggle;
    engine::Handle<engine::Button> PrivacyButton;
    engine::Handle<engine::Button> TurmsConditionButton;
    std::vector<engine::Handle<engine::Button>> AllHomeScreenButtons;

    // Missing switch keys back to "on", then shows the stored states (the home screen's logout).
    void ResetSettingButtons();
    void OnMusicToggleChanged(bool isOn);
    void OnSoundToggleChanged(bool isOn);
    void PlayButtonSound();
    void OnClickPrivacyAndPolicy();
    void OpenTermsCondition();
    void openwebview(const std::string& address);
    // Drops the entries of AllHomeScreenButtons that no longer exist.
    void AssignALLButtons();

protected:
    void onEnable() override;
    void remapReferences(const engine::Remap& remap) override;

private:
    void ShowStoredSwitches();
    void AttachSwitchHandlers();
    template <class W, class F>
    void AttachOnce(const engine::Handle<W>& widget, std::vector<engine::Handle<W>>& attached, F&& attach);

    // Widgets that already carry this panel's handlers: each is attached once, however often
    // the panel is enabled or reset.
    std::vector<engine::Handle<engine::Toggle>> musicAttached_, soundAttached_;
    std::vector<engine::Handle<engine::Button>> clickAttached_, privacyAttached_, termsAttached_;
};

}  // namespace Quillnet
