/*
 * Adds the editing controls to a popup built by the caller and sends their clicks to the profile.
 * The avatar picker is a hidden panel inside that popup, with a template tile and an initially
 * empty Content object, both handed to the profile.
 */
#include "app/scenes/home_panels.h"
#include "engine/ui/widget_builders.h"
#include "lobby/profile.h"

namespace app {

using Quillnet::Profile;
namespace w = engine::widgets;

void buildProfileEditor(Profile* profile, engine::GameObject* popup) {
    profile->ProfilePopup = popup;
    w::button("Save", popup, "Save profile")->onClick.addSceneListener(profile, &Profile::UpdateProfileDetails);
    w::button("Gallery", popup, "Pick a picture")
        ->onClick.addSceneListener(profile, &Profile::OnUpdateProfileImageButtonClick, std::string("profile"));

    // The avatar picker: one tile per avatar picture, made from the hidden template.
    auto* avatars = w::panel("Avatars", popup, false);
    // Sits beside Content and not in it, so the template is not among the children of the list.
    auto* tile = w::panel("AvatarTile", avatars, false);
    tile->addComponent<engine::Button>();
    w::image("Picture", tile);
    profile->avatar = tile;
    profile->content = w::object("Content", avatars)->transform();
    w::button("Confirm", avatars, "Use this avatar")->onClick.addSceneListener(profile, &Profile::confirm);
    // Passes just the picker to the close handler, not the popup around it.
    w::button("Close", avatars, "Close")->onClick.addSceneListener(profile, &Profile::PopUpPanelClose, avatars);
    auto* openAvatars = w::button("ChooseAvatar", popup, "Choose an avatar");
    openAvatars->onClick.addSceneListener(profile, &Profile::PopUpPanelOpen, avatars);
    // One click runs both handlers: PopUpPanelOpen with the picker as its argument, and
    // OnClickAvatar.
    openAvatars->onClick.addSceneListener(profile, &Profile::OnClickAvatar);

    using Content = engine::InputField::ContentType;
    // OnUpdatePassword is bound without arguments, so it is through these two fields that the
    // profile reaches the typed passwords.
    profile->oldpassword = w::input("OldPassword", popup, "Old password", Content::Password);
    profile->newpassword = w::input("NewPassword", popup, "New password", Content::Password);
    w::button("ChangePassword", popup, "Change password")->onClick.addSceneListener(profile, &Profile::OnUpdatePassword);
    w::button("Terms", popup, "Terms & conditions")->onClick.addSceneListener(profile, &Profile::OpenTermsAndCondition);
    w::button("Privacy", popup, "Privacy policy")->onClick.addSceneListener(profile, &Profile::OpenPrivacyAndPolicy);
}

}  // namespace app
