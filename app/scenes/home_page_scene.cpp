/*
 * Puts the home screen together on one canvas: header, profile panel, settings panel, then the
 * side panels from the other builders. The Profile component is the hub: it holds the widgets of
 * the header and the profile panel and receives many of the clicks. Order counts, since Profile
 * has to be on the canvas and the history screen built before the builders that need them run.
 */
#include "app/scenes/account_scenes.h"
#include "app/scenes/history_panel.h"
#include "app/scenes/home_panels.h"
#include "app/scenes/wallet_panels.h"
#include "engine/ui/widget_builders.h"
#include "engine/core/scene.h"
#include "engine/anim/animator.h"
#include "history/game_history.h"
#include "lobby/profile.h"
#include "lobby/setting_manager.h"

namespace app {
namespace {

using Quillnet::Profile;
namespace w = engine::widgets;

// Wires a button to set the panel to one fixed state, so opening and closing need a button each.
// The handle is checked at the click, and a panel that no longer exists is left alone.
void opens(engine::Button* button, engine::Component* owner, engine::GameObject* panel, bool show) {
    engine::Handle<engine::GameObject> target(panel);
    button->onClick.addListener(owner, [target, show] {
        if (auto* g = target.get()) g->setActive(show);
    });
}

}  // namespace

void buildHomePage(engine::Scene&) {
    auto* canvas = w::canvas();
    auto* profile = canvas->addComponent<Profile>();
    // The settings panel's switches live on the home screen's object (its logout resets them).
    auto* settings = canvas->addComponent<Quillnet::SettingManager>();

    auto* header = w::panel("Header", canvas);
    profile->profilepic = w::image("ProfilePic", header);
    profile->name = w::label("Name", header);
    profile->id = w::label("Id", header);
    w::label("WalletCaption", header, "Wallet");
    profile->wallet = w::label("Wallet", header);
    auto* refresh = w::button("RefreshWallet", header, "Refresh");
    // The profile gets an Animator on the refresh button's own object, not the button itself.
    profile->RefreshWallet = refresh->gameObject()->addComponent<engine::Animator>();
    refresh->onClick.addSceneListener(profile, &Profile::UpdateWalletButton);
    auto* openProfile = w::button("Profile", header, "Profile");
    auto* openSettings = w::button("Settings", header, "Settings");

    auto* profilePanel = w::panel("ProfilePanel", canvas, false);
    profile->profilesettingpic = w::image("Picture", profilePanel);
    profile->profilename = w::label("Name", profilePanel);
    profile->profileid = w::label("Id", profilePanel);
    profile->profilewallet = w::label("Wallet", profilePanel);
    profile->entername = w::input("EnterName", profilePanel, "Name");
    profile->EmailAddressInputField = w::input("Email", profilePanel, "E-mail address");
    profile->phonenumber = w::input("Phone", profilePanel, "Mobile number");
    // The number is shown here but cannot be typed over.
    profile->phonenumber->setInteractable(false);
    profile->profilesettingpic2 = w::image("EditorPicture", profilePanel);
    // Adds the editing controls to this same panel, which the profile then also knows as
    // ProfilePopup.
    buildProfileEditor(profile, profilePanel);
    opens(openProfile, profile, profilePanel, true);
    opens(w::button("Close", profilePanel, "Close"), profile, profilePanel, false);
    buildDetailsPanel(profile, canvas, header);
    buildSupportPanel(profile, canvas, header);
    buildReferPanel(profile, canvas, header);

    auto* settingsPanel = w::panel("SettingsPanel", canvas, false);
    settings->musicToggle = w::toggle("Music", settingsPanel, "Music", true);
    settings->soundToggle = w::toggle("Sound", settingsPanel, "Sound", true);
    settings->PrivacyButton = w::button("Privacy", settingsPanel, "Privacy policy");
    settings->TurmsConditionButton = w::button("Terms", settingsPanel, "Terms & conditions");
    w::button("Logout", settingsPanel, "Logout")->onClick.addSceneListener(profile, &Profile::logout);
    opens(openSettings, profile, settingsPanel, true);
    opens(w::button("Close", settingsPanel, "Close"), profile, settingsPanel, false);

    // Lists the three buttons made above; those that other builders add to the header are not put
    // in here.
    settings->AllHomeScreenButtons = {refresh, openProfile, openSettings};

    // The header's History button opens the history screen on its first game; the history tiles on theirs.
    Quillnet::GameHistory* history = buildHistoryPanel(canvas);
    // The GameHistory component sits on the object being shown, so activating that object opens
    // the screen.
    opens(w::button("History", header, "History"), profile, history->gameObject(), true);

    buildWalletPanels(canvas, profile);
    buildHomeBanners(canvas, profile);
    buildHomeGames(canvas, profile, history);
    buildHomeNotifications(canvas, header);
    // Finds the Profile with getComponent on the canvas, unlike the builders that get it as an
    // argument.
    buildHomeBonus(canvas, header);
}

}  // namespace app
