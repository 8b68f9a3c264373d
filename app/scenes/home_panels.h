#pragma once

// The home screen's side panels, each built in its own file and hooked into buildHomePage.

namespace engine {
class GameObject;
}
namespace Quillnet {
class GameHistory;
class Profile;
}

namespace app {

// The banner strip and the welcome banner popup.
void buildHomeBanners(engine::GameObject* canvas, Quillnet::Profile* profile);
// The category tabs, the game grid with its tiles, and the history tiles, which open `history` on
// their game.
void buildHomeGames(engine::GameObject* canvas, Quillnet::Profile* profile, Quillnet::GameHistory* history);
// The notifications panel and its picture popup, opened from `header`.
void buildHomeNotifications(engine::GameObject* canvas, engine::GameObject* header);
// The welcome bonus popup, opened from `header`.
void buildHomeBonus(engine::GameObject* canvas, engine::GameObject* header);
// The profile editor's name, e-mail, picture, avatar and password parts, inside `popup`.
void buildProfileEditor(Quillnet::Profile* profile, engine::GameObject* popup);
// The bank, crypto and KYC forms, opened from the header's "Details" button.
void buildDetailsPanel(Quillnet::Profile* profile, engine::GameObject* canvas, engine::GameObject* header);
// The support tickets, opened from the header's "Support" button.
void buildSupportPanel(Quillnet::Profile* profile, engine::GameObject* canvas, engine::GameObject* header);
// The refer-and-earn sharing, opened from the header's "Refer" button.
void buildReferPanel(Quillnet::Profile* profile, engine::GameObject* canvas, engine::GameObject* header);

}  // namespace app
