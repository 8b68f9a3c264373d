#pragma once

// The home screen's side panels, each built in its own file and hooked into buildHomePage.

#include <string>

namespace engine {
class GameObject;
}
namespace Quillnet {
class Profile;
}

namespace app {

// The banner strip and the welcome banner popup.
void buildHomeBanners(engine::GameObject* canvas, Quillnet::Profile* profile);
// The category tabs, the game grid with its tiles, and the history tiles.
void buildHomeGames(engine::GameObject* canvas, Quillnet::Profile* profile);
// The notifications panel and its picture popup, opened from `header`.
void buildHomeNotifications(engine::GameObject* canvas, engine::GameObject* header);
// The welcome bonus popup, opened from `header`.
void buildHomeBonus(engine::GameObject* canvas, engine::GameObject* header);

// What a history tile does: opens that game's history screen.
void openGameHistory(const std::string& game);

}  // namespace app
