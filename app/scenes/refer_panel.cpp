/*
 * Builds the hidden refer panel, whose three share buttons each call their own ShareManager
 * method, while opening and closing go through the profile.
 */
#include "app/scenes/home_panels.h"
#include "engine/ui/widget_builders.h"
#include "lobby/profile.h"
#include "lobby/share_manager.h"

namespace app {

using Quillnet::Profile;
using Quillnet::ShareManager;
namespace w = engine::widgets;

void buildReferPanel(Profile* profile, engine::GameObject* canvas, engine::GameObject* header) {
    auto* panel = w::panel("ReferPanel", canvas, false);
    // Lives on the panel itself, so it is created along with it even though the panel starts
    // inactive.
    auto* share = panel->addComponent<ShareManager>();
    w::label("Title", panel, "Refer and earn");
    w::button("WhatsApp", panel, "Share on WhatsApp")->onClick.addSceneListener(share, &ShareManager::ShareLinkViaWhatsApp);
    w::button("Telegram", panel, "Share on Telegram")->onClick.addSceneListener(share, &ShareManager::ShareLinkViaTelegram);
    w::button("Email", panel, "Share by e-mail")->onClick.addSceneListener(share, &ShareManager::ShareLinkViaEmail);
    // The panel is bound as the argument, which lets one pair of Profile methods serve several
    // panels.
    w::button("Close", panel, "Close")->onClick.addSceneListener(profile, &Profile::PopUpPanelClose, panel);
    w::button("Refer", header, "Refer")->onClick.addSceneListener(profile, &Profile::PopUpPanelOpen, panel);
}

}  // namespace app
