// The home screen's game grid and the history tiles that follow the game switches.
#include <algorithm>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "engine/core/log.h"
#include "engine/ui/grid_layout_group.h"
#include "foundation/api_manager.h"
#include "foundation/common_util.h"
#include "foundation/configuration.h"
#include "lobby/profile.h"

namespace Quillnet {
namespace {

// A handle whose object is gone is skipped, so lists may hold dead tiles.
void SetShown(const std::vector<engine::Handle<engine::GameObject>>& tiles, bool shown) {
    for (const auto& tile : tiles)
        if (engine::GameObject* g = tile.get()) g->setActive(shown);
}

// Every field of the switches that reads exactly "1", in declared order.
std::vector<std::string> SwitchedOn(const GameSetting& switches) {
    std::vector<std::string> names;
    // Unpacks the JSON field list of GameSetting and tests each member in turn, so a switch added
    // to that list is picked up without a change here. "0", an empty text or "true" does not count
    // as on.
    std::apply(
        [&](const auto&... field) {
            ((switches.*(field.member) == "1" ? (void)names.emplace_back(field.name) : void()), ...);
        },
        engineJsonFields(static_cast<const GameSetting*>(nullptr)));
    return names;
}

}  // namespace

engine::Task<std::vector<std::string>> Profile::FetchGameSettingsAsync() {
    CommonUtil::CheckLog("+FetchGameSettingsAsync");
    FormData form{{"id", Configuration::GetId()}, {"token", Configuration::GetToken()}};
    GameRootObject reply = co_await Backend().Post<GameRootObject>(Configuration::gameonoff, std::move(form));
    // A refused reply, missing settings and all switches off look the same to the caller: an empty
    // list.
    if (reply.code != 200) co_return std::vector<std::string>{};
    if (!reply.game_setting) {
        engine::Log::error("GameSetting is null.");
        co_return std::vector<std::string>{};
    }
    co_return SwitchedOn(*reply.game_setting);
}

engine::Task<void> Profile::InitializeGamesAsync() {
    // The members are touched only after the reply, so the history tiles keep their state while
    // the request is out.
    std::vector<std::string> names = co_await FetchGameSettingsAsync();
    activegamenames = std::move(names);
    activehistory.clear();
    for (const auto& tile : allhistory) {
        engine::GameObject* g = tile.get();
        // A tile counts as active when its object name equals a switch's field name exactly, so
        // renaming either one hides the tile.
        if (g && std::find(activegamenames.begin(), activegamenames.end(), g->name()) != activegamenames.end())
            activehistory.push_back(tile);
    }
    // Hide first, then show: the active tiles are also in the full list, and the reverse order
    // would hide them again. An empty list of names leaves no history tile visible.
    SetShown(allhistory, false);
    SetShown(activehistory, true);
}

void Profile::ShowGames(int selected) { startTask(ShowGamesAsync(selected), "game grid"); }

engine::Task<void> Profile::ShowGamesAsync(int selected) {
    // The range must match the six entries of the array below, which is indexed without a further
    // check.
    if (selected < 0 || selected > 5) throw std::invalid_argument("Invalid selection. (Parameter 'selected')");
    const std::vector<engine::Handle<engine::GameObject>>* categories[] = {&allgames,      &rummygames, &smallgames,
                                                                           &roulettegames, &coingames,  &Slotgames};
    const auto& picked = *categories[selected];
    activegamenamesinclient = {};
    // The full list is hidden before the picked one is shown, which also works for selection 0,
    // where both are the same list.
    SetShown(allgames, false);
    SetShown(picked, true);
    const int columns = ColumnCount(picked.size());
    if (engine::GameObject* grid = gridlayoutgroup.get()) {
        if (auto* layout = grid->getComponent<engine::GridLayoutGroup>())
            layout->setConstraintCount(columns);
        else
            engine::Log::error("The game grid object carries no grid layout");
    }
    // Re-runs the enabling of everything under the grid, its layout included.
    if (engine::GameObject* tiles = gamecontent.get()) {
        tiles->setActive(false);
        tiles->setActive(true);
    }
    co_return;
}

int Profile::ColumnCount(std::size_t tiles) {
    // Fixed widths for certain tile counts: 12 tiles in 6 columns or 28 in 14 fill two rows, while
    // 5 in 4 columns put one tile in a second row.
    if (tiles == 5) return 4;
    if (tiles == 12) return 6;
    if (tiles == 28) return 14;
    // Half the client-side names (emptied by the layout just before), rounded up, plus one.
    const int rounded = static_cast<int>((activegamenamesinclient.size() + 1) / 2) + 1;
    CommonUtil::CheckLog("Rounded int " + std::to_string(rounded));
    // With no names, (0 + 1) / 2 is 0 in integer division, plus one is 1, and the minimum lifts it
    // to 4. Nine names would give 5 + 1 = 6.
    return std::max(4, rounded);
}

}  // namespace Quillnet
