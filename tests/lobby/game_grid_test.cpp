// The home screen's game grid (one category at a time, its column count) and the history tiles
// that follow the backend's game switches.
#include <stdexcept>

#include "tests/lobby/home_lobby_fixture.h"

namespace {

using namespace testsupport::lobby_names;
using Tiles = std::vector<engine::Handle<engine::GameObject>>;

// Checks two things the home screen decides by lists: which game tiles a category shows and in how
// many columns, and which history tiles the backend's switches leave visible. The grid tests fill
// the profile's lists by hand and run ShowGamesAsync on the clock; the history tests script the
// switch reply before opening the lobby, because the request is made while it loads.
class GameGridTest : public testsupport::HomeLobbyTest {
protected:
    // Names come out in the order of allhistory, the order the tiles were built in, not in the
    // order of the switches.
    static std::vector<std::string> shownHistory(const Profile& p) {
        std::vector<std::string> out;
        for (const auto& t : p.allhistory)
            if (t->activeSelf()) out.push_back(t->name());
        return out;
    }
    static json switchesReply(json gameSetting, int code = 200) {
        json reply = {{"message", "Success"}};
        // A null setting leaves the field out of the reply altogether instead of sending it as
        // null.
        if (!gameSetting.is_null()) reply["game_setting"] = std::move(gameSetting);
        reply["code"] = code;
        return reply;
    }
    int columns() { return testsupport::gLobby->grid->getComponent<engine::GridLayoutGroup>()->constraintCount(); }
};

TEST_F(GameGridTest, EachCategoryShowsItsTilesOnlyWithItsColumnCount) {
    auto& lobby = loadLobby();
    Profile& p = *lobby.profile;
    p.allgames = testsupport::makeTiles("game", 28, lobby.gameContent);
    // The slices overlap on purpose: tiles 3 and 4 are in both the rummy and the small list, so
    // they must stay shown from one category to the next while their neighbours change.
    const auto slice = [&](int from, int count) { return Tiles(p.allgames.begin() + from, p.allgames.begin() + from + count); };
    p.rummygames = slice(0, 5);
    p.smallgames = slice(3, 12);
    p.roulettegames = slice(0, 3);
    p.coingames = slice(20, 1);
    p.Slotgames = slice(10, 7);

    struct Case {
        int selected;
        std::size_t tiles;
        int columns;
    };
    // Seven slot tiles get 4 columns, not 5: the count is taken from the emptied list, so 0 halved
    // plus 1 gives 1, which is raised to 4.
    const Case cases[] = {{0, 28, 14}, {1, 5, 4}, {2, 12, 6}, {3, 3, 4}, {4, 1, 4}, {5, 7, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        log.clear();
        // Leftovers that the call has to clear before it counts. With three names still in the
        // list the logged number would be 3 (1.5 rounded up to 2, plus 1).
        p.activegamenamesinclient = {"left", "over", "names"};
        clock.run(p.ShowGamesAsync(c.selected));
        std::size_t shown = 0;
        for (const auto& t : p.allgames) shown += t->activeSelf() ? 1 : 0;
        EXPECT_EQ(shown, c.tiles);
        EXPECT_EQ(columns(), c.columns);
        EXPECT_TRUE(p.activegamenamesinclient.empty());
        // A count the layout does not know: one more than half of the emptied list, rounded up, at least 4.
        const bool known = c.tiles == 5 || c.tiles == 12 || c.tiles == 28;
        EXPECT_EQ(log.contains("RES_Check Rounded int 1"), !known);
        EXPECT_TRUE(lobby.gameContent->activeSelf());
    }
}

TEST_F(GameGridTest, AnInvalidCategoryFailsWithTheInvalidArgumentErrorAndChangesNothing) {
    auto& lobby = loadLobby();
    Profile& p = *lobby.profile;
    p.allgames = testsupport::makeTiles("game", 5, lobby.gameContent);
    p.rummygames = {p.allgames[0]};
    // Sets a known state first: tile 0 shown, tile 1 hidden, 4 columns. A bad selection that hid
    // the tiles before failing would show up against it.
    clock.run(p.ShowGamesAsync(1));
    // The nearest values outside the valid range of 0 to 5.
    for (int bad : {6, -1}) {
        SCOPED_TRACE(bad);
        try {
            clock.run(p.ShowGamesAsync(bad));
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Invalid selection. (Parameter 'selected')");
        }
        EXPECT_TRUE(p.allgames[0]->activeSelf());
        EXPECT_FALSE(p.allgames[1]->activeSelf());
        EXPECT_EQ(columns(), 4);
    }
    // From the category button the error ends in the log.
    log.clear();
    p.ShowGames(6);
    clock.step();
    EXPECT_TRUE(log.contains("Invalid selection. (Parameter 'selected')"));
}

TEST_F(GameGridTest, TheSwitchesShowTheHistoryTilesWhoseFieldReadsExactlyOne) {
    // Only the exact text "1" counts, so " 1", "01" and "on" are all off.
    json switches = {{"id", "1"}, {"teen_patti", "1"}, {"poker", "0"}, {"andar_bahar", " 1"}, {"head_tails", "01"},
                     {"Aviator", "1"}, {"dragon_tiger", "on"}, {"maintainance", "1"}, {"aviator_ui_type", "1"}};
    sandbox.script("/api/user/game_on_off", {{"json", switchesReply(switches)}});
    auto& lobby = loadLobby();
    Profile& p = *lobby.profile;
    // Every field takes part, in field order, the id and the interface-type fields included.
    EXPECT_THAT(p.activegamenames, ElementsAre("id", "teen_patti", "Aviator", "maintainance", "aviator_ui_type"));
    // The tiles' own order applies here, so teen_patti comes before id. The names maintainance and
    // aviator_ui_type are active too but have no tile in this scene, and so add nothing.
    EXPECT_THAT(shownHistory(p), ElementsAre("teen_patti", "id", "Aviator"));
    ASSERT_EQ(p.activehistory.size(), 3u);
    EXPECT_EQ(p.activehistory[0]->name(), "teen_patti");
    EXPECT_THAT(Sandbox::fields(sandbox.lastRequest("/api/user/game_on_off")),
                ElementsAre(Field{"id", userId()}, Field{"token", userToken()}));
}

TEST_F(GameGridTest, TheSandboxsOwnSwitchesFollowTheFieldOrder) {
    auto& lobby = loadLobby();
    const auto& names = lobby.profile->activegamenames;
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "id");
    EXPECT_EQ(std::count(names.begin(), names.end(), "poker"), 0);
    EXPECT_THAT(shownHistory(*lobby.profile), ElementsAre("teen_patti", "andar_bahar", "id", "Aviator", "head_tails"));
}

TEST_F(GameGridTest, ARefusalOrAReplyWithoutSwitchesHidesEveryHistoryTile) {
    // The first reply has a switch turned on but a refusing code, so the switch must be ignored;
    // the second is accepted but carries no switches.
    const json replies[] = {switchesReply({{"teen_patti", "1"}}, 500), switchesReply(nullptr)};
    for (const json& reply : replies) {
        SCOPED_TRACE(reply.dump());
        // Both the check for the null line and loadLobby's wait for two RES+Message: lines read
        // this log, so lines from the previous pass must be gone.
        log.clear();
        sandbox.script("/api/user/game_on_off", {{"json", reply}});
        auto& lobby = loadLobby();
        EXPECT_TRUE(lobby.profile->activegamenames.empty());
        EXPECT_TRUE(shownHistory(*lobby.profile).empty());
        EXPECT_EQ(log.contains("GameSetting is null."), reply["code"] == 200);
    }
}

TEST_F(GameGridTest, AFailedSwitchRequestLeavesTheHistoryTilesAsTheyAre) {
    const json failures[] = {{{"status", 500}}, {{"malformed", true}}, {{"drop", true}}};
    for (const json& failure : failures) {
        SCOPED_TRACE(failure.dump());
        // Makes the wait below count this pass's request and not the one before.
        sandbox.clearRequests();
        sandbox.script("/api/user/game_on_off", failure);
        openHome();
        ASSERT_TRUE(requestsMade("/api/user/game_on_off", 1));
        settle();
        auto& lobby = *testsupport::gLobby;
        // The scene builds every history tile visible, so equal counts mean that none was hidden,
        // unlike after a refusal.
        EXPECT_EQ(shownHistory(*lobby.profile).size(), lobby.profile->allhistory.size());
        EXPECT_TRUE(lobby.profile->activegamenames.empty());
    }
}

}  // namespace
