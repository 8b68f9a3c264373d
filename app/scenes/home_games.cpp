/*
 * Fills the Games panel: category tabs, a grid of game tiles and a group of history tiles. A click
 * on a game tile goes to the one GameSelection component, a tab click goes to both the tab strip
 * and the profile, and a history tile opens the history screen on its game. The profile receives
 * the tiles as lists by category, so those lists and the tab order have to stay in step with what
 * is made here.
 */
#include <string>
#include <vector>

#include "app/scenes/home_panels.h"
#include "engine/ui/widget_builders.h"
#include "engine/ui/grid_layout_group.h"
#include "history/game_history.h"
#include "lobby/game_selection.h"
#include "lobby/profile.h"

namespace app {
namespace {

namespace w = engine::widgets;
using Quillnet::GameSelection;

using Tiles = std::vector<engine::Handle<engine::GameObject>>;

// A game tile: the table and the slot machine open their scenes (once the build has them); the Ludo
// tile its own scenes;
// the other games are not offered yet.
engine::GameObject* gameTile(engine::GameObject* grid, GameSelection* launcher, const std::string& name,
                             const std::string& caption) {
    // The name picks the action and the caption is just shown. Names and scenes can differ: the
    // tile Slots loads the scene Slot, while TeenPatti matches no branch and ends at
    // ShowComingSoon.
    auto* tile = w::button(name, grid, caption);
    if (name == "AndarBahar")
        tile->onClick.addSceneListener(launcher, &GameSelection::loadscenebyname, std::string("AndarBahar"));
    else if (name == "Slots")
        tile->onClick.addSceneListener(launcher, &GameSelection::loadscenebyname, std::string("Slot"));
    else if (name == "Ludo")
        tile->onClick.addSceneListener(launcher, &GameSelection::OpenLudo);
    else
        tile->onClick.addSceneListener(launcher, &GameSelection::ShowComingSoon);
    return tile->gameObject();
}

}  // namespace

void buildHomeGames(engine::GameObject* canvas, Quillnet::Profile* profile, Quillnet::GameHistory* history) {
    auto* games = w::panel("Games", canvas);
    auto* launcher = games->addComponent<GameSelection>();
    // Keep-alive: a later lobby's copy goes at once.
    engine::GameObject::create("ProfileManager")->addComponent<Quillnet::ProfileManager>();

    auto* tabs = w::panel("Tabs", games);
    auto* menu = tabs->addComponent<Quillnet::SelectGamesMenu>();
    auto* grid = w::panel("Grid", games);
    grid->addComponent<engine::GridLayoutGroup>()->setConstraint(engine::GridLayoutGroup::Constraint::FixedColumnCount);
    auto* content = w::panel("Content", grid);
    profile->gridlayoutgroup = grid;
    profile->gamecontent = content;

    struct Game {
        const char* name;
        const char* caption;
    };
    const Game all[] = {{"AndarBahar", "Andar Bahar"}, {"TeenPatti", "Teen Patti"},   {"DragonTiger", "Dragon Tiger"},
                        {"PointRummy", "Point Rummy"}, {"PoolRummy", "Pool Rummy"},   {"DealRummy", "Deal Rummy"},
                        {"Roulette", "Roulette"},      {"CarRoulette", "Car Roulette"}, {"HeadTails", "Head & Tails"},
                        {"Ludo", "Ludo"},              {"Slots", "Slots"}};
    // Raw pointers by name, needed during this call for pick; the profile's lists are what remains
    // afterwards.
    std::vector<std::pair<std::string, engine::GameObject*>> made;
    for (const Game& g : all) {
        engine::GameObject* tile = gameTile(content, launcher, g.name, g.caption);
        made.emplace_back(g.name, tile);
        profile->allgames.emplace_back(tile);
    }
    // Returns the tiles in the order of the names asked for, not of the table. A name that matches
    // no tile adds nothing and raises no error, so a misspelt one just drops its game from the
    // category.
    auto pick = [&](std::initializer_list<const char*> names) {
        Tiles out;
        for (const char* n : names)
            for (const auto& [name, tile] : made)
                if (name == n) out.emplace_back(tile);
        return out;
    };
    profile->rummygames = pick({"PointRummy", "PoolRummy", "DealRummy"});
    // A game may sit in several categories: HeadTails is here and in coingames, as two handles to
    // one tile.
    profile->smallgames = pick({"AndarBahar", "TeenPatti", "DragonTiger", "HeadTails", "Ludo"});
    profile->roulettegames = pick({"Roulette", "CarRoulette"});
    profile->coingames = pick({"HeadTails"});
    profile->Slotgames = pick({"Slots"});

    const char* tabNames[] = {"AllGames", "RummyGames", "SmallGames", "RouletteGames", "CoinGames", "SlotGames"};
    const char* tabCaptions[] = {"All", "Rummy", "Small", "Roulette", "Coin", "Slots"};
    // Tab i takes name and caption i and passes i to ShowGames, so 1 is RummyGames and 5 is
    // SlotGames. Reordering one array alone would mix up the tabs.
    for (int i = 0; i < 6; ++i) {
        auto* tab = w::button(tabNames[i], tabs, tabCaptions[i]);
        // The highlight carries the tab's name, so the strip can tell which one to show.
        auto* highlight = w::image(tabNames[i], tab->gameObject());
        highlight->setEnabled(i == 0);
        menu->images.emplace_back(highlight);
        tab->onClick.addSceneListener(menu, &Quillnet::SelectGamesMenu::ClickAllButton, tab->gameObject());
        tab->onClick.addSceneListener(profile, &Quillnet::Profile::ShowGames, i);
    }

    // History tiles are named like the game switches they follow.
    auto* historyTiles = w::panel("History", games);
    // The name is the key given to ShowGame, passed on with its exact spelling and case: Aviator
    // has a capital where the others are lower case.
    const Game tiles[] = {{"andar_bahar", "Andar Bahar history"}, {"teen_patti", "Teen Patti history"},
                          {"dragon_tiger", "Dragon Tiger history"}, {"poker", "Poker history"},
                          {"head_tails", "Head & Tail history"},   {"roulette", "Roulette history"},
                          {"Aviator", "Aviator history"},          {"point_rummy", "Point Rummy history"}};
    for (const Game& g : tiles) {
        auto* tile = w::button(g.name, historyTiles, g.caption);
        engine::Handle<Quillnet::GameHistory> screen(history);
        // The closure owns its copy of the game name, and a click does nothing once the history
        // screen is gone.
        tile->onClick.addListener(profile, [screen, game = std::string(g.name)] {
            if (Quillnet::GameHistory* h = screen.get()) h->ShowGame(game);
        });
        profile->allhistory.emplace_back(tile->gameObject());
    }
}

}  // namespace app
