#pragma once

namespace engine {
class GameObject;
}
namespace Quillnet {
class GameHistory;
}

namespace app {

// The lobby's game history panel ("HistoryPanel", hidden until opened) under `canvas`: the bar of
// game buttons, the title, the rows with their template and the no-data panel. Open it on a game
// with GameHistory::ShowGame(key) (the history tiles), or switch the panel on.
Quillnet::GameHistory* buildHistoryPanel(engine::GameObject* canvas);

}  // namespace app
