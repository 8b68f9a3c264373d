// The game history screen against the local sandbox on the virtual clock: the sandbox answers
// every game with entries of its record shape (Roulette 36, Dragon Tiger none, Teen Patti with
// JSON numbers); scripted answers cover codes, missing lists, bad dates, late and failed replies.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/task.h"
#include "engine/store/device_store.h"
#include "engine/ui/ui.h"
#include "engine/ui/widget_builders.h"
#include "foundation/api_manager.h"
#include "history/game_history.h"
#include "tests/foundation/app_fixture.h"
#include "tests/support/secrets.h"

namespace {

using namespace Quillnet;
using nlohmann::json;
using testsupport::Sandbox;
namespace w = engine::widgets;

const std::vector<std::string> kAllGames = {
    "Aviator",         "head_tails",     "roulette",         "color_prediction_vertical",
    "teen_patti",      "andar_bahar",    "andar_bahar_plus", "dragon_tiger",
    "seven_up_down",   "car_roulette",   "animal_roulette",  "point_rummy",
    "deal_rummy",      "pool_rummy",     "bacarate",         "jackpot_teen_patti",
    "red_vs_black",    "jhandi_munda",   "poker",            "color_prediction"};

// buildLobby() reads this while the scene loads, so a test that wants another bar must set it
// before open() or openSettled(). SetUp() puts the full list back, which keeps one test's bar out
// of the next.
std::vector<std::string> gBar = kAllGames;
// Points at the component of the lobby built last and owns nothing. It is null until the first
// scene load, and the helpers below use it unchecked, so they may run only after the lobby has
// been built.
GameHistory* gHistory = nullptr;

// A lobby holding the history panel (off until a test opens it) with the bar in gBar.
void buildLobby(engine::Scene&) {
    // The panel starts inactive, so every field below is wired up before a test switches the
    // screen on.
    auto* panel = w::panel("History", w::canvas(), false);
    auto* h = panel->addComponent<GameHistory>();
    gHistory = h;
    h->m_Gameselection = w::object("Bar", panel)->addComponent<engine::ScrollRect>();
    // The nesting matters: button, then Tab as its child 0, then Icon and Glow under Tab. The
    // highlight checks walk this same path, and the button's name is the game key that button()
    // searches for.
    for (const std::string& key : gBar) {
        auto* button = w::object(key, h->m_Gameselection->gameObject());
        button->addComponent<engine::Button>();
        auto* tab = w::image("Tab", button)->gameObject();
        w::image("Icon", tab);
        w::image("Glow", tab);
        h->m_allChild.emplace_back(button);
    }
    h->GameTitle = w::label("Title", panel);
    h->ColorPreTime = w::panel("ColorPreTime", panel, false);
    h->NodataPenal = w::panel("NoData", panel, false);
    h->scrollRect = w::object("Rows", panel)->addComponent<engine::ScrollRect>();
    h->parent = w::object("Content", h->scrollRect->gameObject());
    auto* row = w::panel("Row", panel, false);
    // The order fixes the child indices: Back is 0, Serial 1, Date 2, First 3 and Second 4. rows()
    // reads indices 1 to 4, so a label added or moved here shifts what it returns.
    for (const char* child : {"Back", "Serial", "Date", "First", "Second"}) w::label(child, row);
    h->historyRowTemplate = row;
}

// The visible texts of one history row, compared as a whole so that one assertion covers serial,
// date and both value columns.
struct Row {
    std::string serial, date, first, second;
    bool operator==(const Row&) const = default;
};
// GoogleTest picks this operator up when a comparison fails and prints the four texts instead of
// raw bytes.
std::ostream& operator<<(std::ostream& os, const Row& r) {
    return os << "{" << r.serial << ", " << r.date << ", " << r.first << ", " << r.second << "}";
}

class GameHistoryTest : public testsupport::SandboxTest {
protected:
    // The seeded account as the sandbox returned it. Its id and token go into the device store,
    // and the tests compare the request fields with them.
    json user;

    // Device services are reset first, because id and token are written to the store afterwards
    // and have to survive until the screen sends them. The build function is only registered here;
    // the lobby itself appears when a test loads HomePage.
    void SetUp() override {
        testsupport::resetDeviceServices();
        gBar = kAllGames;
        engine::SceneManager::setBuildScene(0, "HomePage", &buildLobby);
        testsupport::spawn<APIManager>("APIManager");
        user = sandbox.seedUser({{"mobile", "9000000002"}, {"password", "pw"}, {"name", "Ravi"}});
        store.store().setString("id", user["id"].get<std::string>());
        store.store().setString("token", user["token"].get<std::string>());
        clock.step();
    }
    // Runs after each test, so every scenario, failed replies included, also proves that neither
    // the sandbox's token nor the player's token reached the log.
    void TearDown() override {
        testsupport::expectNoSecret(log, sandbox.token());
        testsupport::expectNoSecret(log, user["token"].get<std::string>());
    }

    // Steps the clock between loading the scene and touching gHistory, because buildLobby() sets
    // that pointer. Activating the panel is what triggers the screen's first requests.
    GameHistory& open() {
        engine::SceneManager::loadScene("HomePage");
        clock.step();
        gHistory->gameObject()->setActive(true);
        return *gHistory;
    }
    // Opens the screen and lets the start-up Aviator requests (two with an Aviator button) come back.
    GameHistory& openSettled(std::size_t aviatorRequests = 2) {
        // Waits for the requests before settling: with no task started yet, settle() could see a
        // count of zero and return too early. Pass 1 when the bar has no Aviator button, otherwise
        // the wait for a second request runs into the time limit.
        GameHistory& h = open();
        EXPECT_TRUE(made("/api/User/aviator_myHistory", aviatorRequests));
        settle();
        return h;
    }
    // Pumps the clock until the condition holds and gives false if it does not within 20 seconds,
    // so callers assert on the result instead of hanging.
    bool until(const std::function<bool()>& done) { return clock.pumpUntil(done, std::chrono::seconds(20)); }
    // Accepts more requests than asked for. Tests that need an exact number compare the size of
    // the request list themselves.
    bool made(const std::string& path, std::size_t count) {
        return until([&] { return sandbox.requests(path).size() >= count; });
    }
    // Waits until no detached task is left, then steps twice more so that work the finished tasks
    // leave for the following frames is done before a test looks at the screen.
    void settle() {
        until([] { return engine::detachedTaskCount() == 0; });
        clock.step(2);
    }
    // Gives null for a key that is not in the current bar; callers dereference the result
    // directly, so they must use keys listed in gBar.
    engine::GameObject* button(const std::string& key) {
        for (const auto& b : gHistory->m_allChild) {
            if (b->name() == key) return b.get();
        }
        return nullptr;
    }
    // Presses a bar button as a player would and waits for the reply to be handled.
    void press(const std::string& key, const std::string& path = {}) {
        // The sandbox keeps earlier requests, so the count is taken before the click and the wait
        // is for one more. With 2 requests already made to a path, made() waits for the third. An
        // empty path skips this wait, for buttons that send nothing.
        const std::size_t before = path.empty() ? 0 : sandbox.requests(path).size();
        ASSERT_TRUE(button(key)->getComponent<engine::Button>()->click());
        if (!path.empty()) {
            ASSERT_TRUE(made(path, before + 1));
        }
        settle();
    }
    // Reads the screen's own list of rows and not the children of the content object, which can
    // still hold rows waiting for destruction. Child 0, the background label, is skipped.
    std::vector<Row> rows() const {
        std::vector<Row> out;
        for (const auto& r : gHistory->myhistoryobjects) {
            auto text = [&](int i) { return r->transform()->getChild(i)->gameObject()->getComponent<engine::Text>()->text(); };
            out.push_back({text(1), text(2), text(3), text(4)});
        }
        return out;
    }
    std::string title() const { return gHistory->GameTitle->text(); }
    bool noData() const { return gHistory->NodataPenal->activeSelf(); }
    // Builds an entry with the keys the scripted Head & Tail, Dragon Tiger and Roulette replies
    // need. The winnings are fixed at "0.00", so the second column is known whatever amount a test
    // chooses.
    static json entry(const std::string& date, const std::string& amount = "5.00") {
        return {{"amount", amount}, {"winning_amount", "0.00"}, {"added_date", date}};
    }
};

// Both start-up requests are answered, but only the newest may fill the list. If the older reply
// were accepted too, the 4 entries would appear twice; the log line about the newer request shows
// that it was discarded.
TEST_F(GameHistoryTest, FirstOpeningAsksForAviatorTwiceLeavesOneSetOfRowsAndHighlightsItsButton) {
    GameHistory& h = openSettled();
    const json requests = sandbox.requests("/api/User/aviator_myHistory");
    ASSERT_EQ(requests.size(), 2u);
    // Compares an ordered list of pairs, so an extra field, a missing one or a swapped order fails
    // as well as a wrong value.
    EXPECT_EQ(Sandbox::fields(requests[0]),
              (std::vector<std::pair<std::string, std::string>>{{"user_id", user["id"].get<std::string>()},
                                                                 {"token", user["token"].get<std::string>()}}));
    EXPECT_EQ(title(), "Aviator");
    ASSERT_EQ(rows().size(), 4u);
    // The rows checked here cover the turns of the twelve-hour clock: an afternoon hour, the hour
    // after midnight shown as 12 AM and the hour after noon shown as 12 PM.
    EXPECT_EQ(rows()[0], (Row{"1", "05-Mar-24\n02:07 PM", "10.00", "20.00"}));
    EXPECT_EQ(rows()[2].date, "07-Mar-24\n12:05 AM");
    EXPECT_EQ(rows()[3].date, "08-Mar-24\n12:45 PM");
    // Exactly one set of live rows under the parent once the older set's destruction has run.
    std::size_t live = 0;
    // Destroyed rows may still be listed as children for a while, so those marked as pending are
    // left out of the count.
    for (const auto& child : h.parent->childObjects()) live += child->isPendingDestroy() ? 0 : 1;
    EXPECT_EQ(live, 4u);
    // The selected button is scaled to 1.05 with alpha 1, the others to 0.9 with alpha 0.5. The
    // alpha has to reach the tab image and both images below it, or a button would look half
    // dimmed.
    for (const auto& b : h.m_allChild) {
        const bool selected = b->name() == "Aviator";
        const float alpha = selected ? 1.0f : 0.5f;
        EXPECT_EQ(b->transform()->localScale().x, selected ? 1.05f : 0.9f) << b->name();
        EXPECT_EQ(b->transform()->localScale().z, selected ? 1.05f : 0.9f) << b->name();
        auto* tab = b->transform()->getChild(0);
        EXPECT_EQ(tab->gameObject()->getComponent<engine::Image>()->alpha(), alpha);
        for (auto* child : tab->children()) EXPECT_EQ(child->gameObject()->getComponent<engine::Image>()->alpha(), alpha);
    }
    EXPECT_TRUE(log.contains("Res_CheckResponse: AvaitorGameHistoryDataList"));
    EXPECT_TRUE(log.contains("dropped: a newer request was made"));
}

TEST_F(GameHistoryTest, ABarWithoutAviatorHighlightsNothingButStillShowsAviator) {
    // Set before opening because the bar is built during the scene load. Without an Aviator button
    // one start-up request is expected instead of two, and each scale stays at the untouched 1.0,
    // neither selected nor dimmed.
    gBar = {"teen_patti", "poker"};
    openSettled(1);
    EXPECT_EQ(sandbox.requests("/api/User/aviator_myHistory").size(), 1u);
    EXPECT_EQ(title(), "Aviator");
    EXPECT_EQ(rows().size(), 4u);
    for (const auto& b : gHistory->m_allChild) EXPECT_EQ(b->transform()->localScale().x, 1.0f);
}

// The 20 games: address, title, value columns and fill, from the sandbox's data.
TEST_F(GameHistoryTest, EveryGameAsksItsOwnAddressAndShowsItsTwoColumns) {
    // `path` is the part after "/api/User/", and `first` and `second` are the value columns of the
    // first row. `noDataAfter` is the panel's state once the reply has been handled.
    struct Case {
        std::string key, path, title;
        std::size_t rows;
        std::string first, second;
        bool noDataAfter;
    };
    // The order is part of the test, since all cases share one open screen and the no-data panel
    // carries over. Dragon Tiger leaves it shown, and the entries of Seven Up Down, next in line,
    // must hide it again. Moving the empty Andar Bahar case behind Dragon Tiger would change its
    // expected panel state. The two Color Prediction games share an address and differ in their
    // first column, "19.00" against "10.00".
    const std::vector<Case> cases = {
        {"head_tails", "wallet_history_head_tail", "Head & Tail", 4, "10.00", "20.00", false},
        {"roulette", "wallet_history_roulette", "Roulette", 36, "10.00", "20.00", false},
        {"color_prediction_vertical", "wallet_history_color_prediction", "Color Prediction Vertical", 4, "19.00",
         "20.00", false},
        {"teen_patti", "teenpatti_gamelog_history", "Teen Patti", 4, "10.5", "20.5", false},
        // No table bets yet: an empty list leaves the panel as the game before left it (hidden).
        {"andar_bahar", "wallet_history", "Andar Bahar", 0, "", "", false},
        {"andar_bahar_plus", "wallet_history_andar_bahar_plus", "Andar Bahar Plus", 4, "10.00", "20.00", false},
        // Dragon Tiger has no entries: its own fill shows the panel.
        {"dragon_tiger", "wallet_history_dragon", "Dragon Tiger", 0, "", "", true},
        {"seven_up_down", "wallet_history_seven_up", "Seven Up Down", 4, "10.00", "20.00", false},
        {"car_roulette", "wallet_history_car_roulette", "Car Roulette", 4, "10.00", "20.00", false},
        {"animal_roulette", "wallet_history_animal_roulette", "Animal Roulette", 4, "10.00", "20.00", false},
        {"point_rummy", "rummy_gamelog_history", "Point Rummy", 4, "10.00", "19.00", false},
        {"deal_rummy", "wallet_history_rummy_deal", "Deal Rummy", 4, "10.00", "10.00", false},
        {"pool_rummy", "wallet_history_rummy_pool", "Pool Rummy", 4, "20.00", "19.00", false},
        {"bacarate", "wallet_history_baccarat", "Baccarat", 4, "10.00", "20.00", false},
        {"jackpot_teen_patti", "wallet_history_jackpot", "Jackpot Teen Patti", 4, "10.00", "20.00", false},
        {"red_vs_black", "wallet_history_red_black", "Red & Black", 4, "10.00", "20.00", false},
        {"jhandi_munda", "jhandiMunda_gamelog_history", "Jhandi Munda", 4, "10.00", "20.00", false},
        {"poker", "poker_gamelog_history", "Poker", 4, "10.00", "10.00", false},
        {"color_prediction", "wallet_history_color_prediction", "Color Prediction", 4, "10.00", "20.00", false},
        {"Aviator", "aviator_myHistory", "Aviator", 4, "10.00", "20.00", false},
    };
    openSettled();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        press(c.key, "/api/User/" + c.path);
        EXPECT_EQ(title(), c.title);
        ASSERT_EQ(rows().size(), c.rows);
        if (c.rows > 0) {
            EXPECT_EQ(rows()[0], (Row{"1", "05-Mar-24\n02:07 PM", c.first, c.second}));
            // Serials count from 1, so the last one equals the number of rows, "36" for Roulette.
            EXPECT_EQ(rows().back().serial, std::to_string(c.rows));
        }
        EXPECT_EQ(noData(), c.noDataAfter);
        // The extra panel belongs to the vertical Color Prediction alone, so the press on Teen
        // Patti that follows must switch it off again.
        EXPECT_EQ(gHistory->ColorPreTime->activeSelf(), c.key == "color_prediction_vertical");
        EXPECT_EQ(button(c.key)->transform()->localScale().x, 1.05f);
    }
    EXPECT_TRUE(log.contains("RES_Check Gamelog Count36"));
    EXPECT_TRUE(log.contains("RES_Check Code200"));
    // The log text joins code and count without a separator: 200 followed by 36 reads as 20036.
    EXPECT_TRUE(log.contains("RES_Check Gamelog Count Code 20036"));
    EXPECT_TRUE(log.contains("RES_Check Myhistoryobjects.Count:36"));
}

// Scripted answers through each fill: how the no-data panel and the rows end up.
TEST_F(GameHistoryTest, NoDataPanelRulesOfTheThreeFills) {
    // `panelBefore` is forced onto the panel ahead of the press. "Leaves it alone" can only be
    // told from "shows it" or "hides it" by running the same reply from both states, which is why
    // some replies appear twice.
    struct Case {
        std::string key, path;
        json reply;
        bool panelBefore;
        bool panelAfter;
        std::size_t rows;
    };
    const json one = json::array({entry("2024-03-05 14:07:00")});
    // The Poker reply carries no code at all. A missing code reads as 0, which counts as failed
    // just like 500, so its one entry is not shown and the panel comes up.
    const std::vector<Case> cases = {
        // Common fill: an empty list leaves the panel alone, an entry hides it, a failed code shows it.
        {"head_tails", "wallet_history_head_tail", {{"GameLog", json::array()}, {"code", 200}}, true, true, 0},
        {"head_tails", "wallet_history_head_tail", {{"GameLog", json::array()}, {"code", 200}}, false, false, 0},
        {"head_tails", "wallet_history_head_tail", {{"GameLog", one}, {"code", 200}}, true, false, 1},
        {"head_tails", "wallet_history_head_tail", {{"GameLog", one}, {"code", 500}}, false, true, 0},
        {"poker", "poker_gamelog_history", {{"Pokerlog", one}, {"message", "no code"}}, false, true, 0},
        // A reply without its list: rows gone, nothing added, the panel untouched.
        {"head_tails", "wallet_history_head_tail", {{"message", "Success"}, {"code", 200}}, true, true, 0},
        {"head_tails", "wallet_history_head_tail", {{"message", "Success"}, {"code", 200}}, false, false, 0},
        // Dragon Tiger: the panel follows the list; a failed code changes nothing.
        {"dragon_tiger", "wallet_history_dragon", {{"GameLog", json::array()}, {"code", 200}}, false, true, 0},
        {"dragon_tiger", "wallet_history_dragon", {{"GameLog", one}, {"code", 200}}, true, false, 1},
        {"dragon_tiger", "wallet_history_dragon", {{"GameLog", one}, {"code", 500}}, false, false, 0},
        {"dragon_tiger", "wallet_history_dragon", {{"GameLog", one}, {"code", 500}}, true, true, 0},
        {"dragon_tiger", "wallet_history_dragon", {{"code", 200}}, false, false, 0},
        // Roulette: an empty list leaves the panel alone, a failed code shows it, no list changes nothing.
        {"roulette", "wallet_history_roulette", {{"GameLog", json::array()}, {"code", 200}}, true, true, 0},
        {"roulette", "wallet_history_roulette", {{"GameLog", one}, {"code", 200}}, true, false, 1},
        {"roulette", "wallet_history_roulette", {{"GameLog", one}, {"code", 0}}, false, true, 0},
        {"roulette", "wallet_history_roulette", {{"code", 500}}, false, false, 0},
    };
    openSettled();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + " " + c.reply.dump());
        // Set for each case, since the panel would otherwise still be in the state the case before
        // left it in.
        gHistory->NodataPenal->setActive(c.panelBefore);
        sandbox.script("/api/User/" + c.path, {{"json", c.reply}});
        press(c.key, "/api/User/" + c.path);
        EXPECT_EQ(noData(), c.panelAfter);
        EXPECT_EQ(rows().size(), c.rows);
    }
    EXPECT_TRUE(log.contains("without its list"));
}

// The buttons are clicked directly here. press() ends in settle(), which waits for all detached
// tasks and so would also wait for the one whose reply is being held back.
TEST_F(GameHistoryTest, AReplyArrivingAfterAnotherButtonWasPressedIsDropped) {
    openSettled();
    sandbox.hold("teen patti", "/api/User/teenpatti_gamelog_history");
    ASSERT_TRUE(button("teen_patti")->getComponent<engine::Button>()->click());
    ASSERT_TRUE(made("/api/User/teenpatti_gamelog_history", 1));
    // Poker may be pressed only once the Teen Patti request has reached the sandbox; otherwise the
    // overlap of two open requests would not be certain.
    sandbox.waitUntilArrived("teen patti", clock);
    ASSERT_TRUE(button("poker")->getComponent<engine::Button>()->click());
    ASSERT_TRUE(made("/api/User/poker_gamelog_history", 1));
    // Poker's rows must be on screen before the release, which guarantees that the Teen Patti
    // reply is the later one.
    ASSERT_TRUE(until([&] { return rows().size() == 4u; }));
    sandbox.release("teen patti");
    // The held Teen Patti reply comes back last and must not fill rows under the Poker title.
    ASSERT_TRUE(until([&] { return log.contains("History reply for Teen Patti dropped"); }));
    settle();
    EXPECT_EQ(title(), "Poker");
    ASSERT_EQ(rows().size(), 4u);
    for (const Row& r : rows()) EXPECT_EQ(r.first, r.second);  // Poker shows amount twice; Teen Patti would not
    EXPECT_EQ(rows()[0].first, "10.00");
}

TEST_F(GameHistoryTest, ARowWithABadDateShowsInvalidDateAndTheFillGoesOn) {
    openSettled();
    // The second date has the right form but names a day that does not exist, while the third is
    // no date at all. Both rows keep their serial and amounts, and the fourth entry proves that
    // the loop carried on after them.
    sandbox.script("/api/User/wallet_history_head_tail",
                   {{"json", {{"GameLog", json::array({entry("2024-03-05 14:07:00", "1.00"),
                                                        entry("2024-02-30 10:00:00", "2.00"),
                                                        entry("yesterday", "3.00"),
                                                        entry("2024-03-06 09:30:15", "4.00")})},
                              {"code", 200}}}});
    press("head_tails", "/api/User/wallet_history_head_tail");
    ASSERT_EQ(rows().size(), 4u);
    EXPECT_EQ(rows()[0], (Row{"1", "05-Mar-24\n02:07 PM", "1.00", "0.00"}));
    EXPECT_EQ(rows()[1], (Row{"2", "Invalid Date", "2.00", "0.00"}));
    EXPECT_EQ(rows()[2], (Row{"3", "Invalid Date", "3.00", "0.00"}));
    EXPECT_EQ(rows()[3], (Row{"4", "06-Mar-24\n09:30 AM", "4.00", "0.00"}));
    // The row number in the log counts from 1, like the serial on screen, so it names the entry
    // dated 30 February.
    EXPECT_TRUE(log.contains("History row 2: date"));
}

// Title and rows change at the press, not at the reply: the new title is already set and the old
// rows are gone when the request fails. The failure then adds nothing and leaves the panel as it
// was.
TEST_F(GameHistoryTest, AFailedRequestLeavesTitleRowsAndPanelAsTheyAre) {
    struct Case {
        const char* what;
        json answer;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"status 500", {{"status", 500}}, "Server sent an error: 500-"},
        {"dropped connection", {{"drop", true}}, "Request finished with error! Error: "},
        {"malformed body", {{"malformed", true}}, "Reply could not be read as sevenRootObject"},
    };
    openSettled();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gHistory->NodataPenal->setActive(true);
        // A scripted answer serves one request, so each case scripts its own and the final press
        // below gets the sandbox's normal entries again.
        sandbox.script("/api/User/wallet_history_seven_up", c.answer);
        press("seven_up_down", "/api/User/wallet_history_seven_up");
        EXPECT_EQ(title(), "Seven Up Down");
        EXPECT_TRUE(rows().empty());
        EXPECT_TRUE(noData());
        EXPECT_TRUE(log.contains(c.logged));
    }
    // The screen still works afterwards.
    press("seven_up_down", "/api/User/wallet_history_seven_up");
    EXPECT_EQ(rows().size(), 4u);
}

TEST_F(GameHistoryTest, AButtonOutsideTheTableClearsAndRestylesButAsksForNothing) {
    gBar = {"Aviator", "ludo_online"};
    openSettled();
    ASSERT_EQ(rows().size(), 4u);
    // Forgets the start-up requests, so that an empty list at the end means this press sent
    // nothing.
    sandbox.clearRequests();
    // Called without a path, since there is no request to wait for.
    press("ludo_online");
    EXPECT_EQ(title(), "");
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(button("ludo_online")->transform()->localScale().x, 1.05f);
    EXPECT_EQ(button("Aviator")->transform()->localScale().x, 0.9f);
    EXPECT_TRUE(log.contains("RES_Check Working Game Name::ludo_online"));
    EXPECT_TRUE(sandbox.requests().empty());
}

// The second press has to clear the first set of rows before filling, or there would be 8 rows
// instead of 4.
TEST_F(GameHistoryTest, PressingTheSelectedButtonAgainAsksAgain) {
    openSettled();
    press("poker", "/api/User/poker_gamelog_history");
    press("poker", "/api/User/poker_gamelog_history");
    EXPECT_EQ(sandbox.requests("/api/User/poker_gamelog_history").size(), 2u);
    EXPECT_EQ(rows().size(), 4u);
}

TEST_F(GameHistoryTest, ReopeningKeepsRowsAndTitleAndScrollsTheBarToItsTopAfterAFifthOfASecond) {
    GameHistory& h = openSettled();
    press("teen_patti", "/api/User/teenpatti_gamelog_history");
    h.gameObject()->setActive(false);
    // Puts the bar at its bottom end (0 is the bottom, 1 the top), so the later jump to 1 can only
    // come from reopening.
    h.m_Gameselection->setVerticalNormalizedPosition(0.0f);
    const std::size_t before = sandbox.requests().size();
    h.gameObject()->setActive(true);
    // The two advances straddle the delay of 0.2 seconds: at 0.15 the bar must not have moved yet,
    // at 0.25 it must be at the top.
    clock.advance(0.15f);
    EXPECT_EQ(h.m_Gameselection->verticalNormalizedPosition(), 0.0f);
    clock.advance(0.1f);
    EXPECT_EQ(h.m_Gameselection->verticalNormalizedPosition(), 1.0f);
    EXPECT_EQ(title(), "Teen Patti");
    EXPECT_EQ(rows().size(), 4u);
    EXPECT_EQ(sandbox.requests().size(), before);  // only the first opening asks by itself
}

TEST_F(GameHistoryTest, OpeningOnAGameShowsThatGameAfterTheStartUpRequests) {
    engine::SceneManager::loadScene("HomePage");
    clock.step();
    // The panel is still inactive at this point, so ShowGame() has to open the screen as well. The
    // start-up requests for Aviator still go out, and the requested game must win over them
    // whatever order the replies come in.
    gHistory->ShowGame("jhandi_munda");
    ASSERT_TRUE(made("/api/User/jhandiMunda_gamelog_history", 1));
    settle();
    EXPECT_EQ(sandbox.requests("/api/User/aviator_myHistory").size(), 2u);
    EXPECT_EQ(title(), "Jhandi Munda");
    EXPECT_EQ(rows().size(), 4u);
    EXPECT_EQ(button("jhandi_munda")->transform()->localScale().x, 1.05f);
    // Opened again on another game: at once.
    gHistory->ShowGame("bacarate");
    ASSERT_TRUE(made("/api/User/wallet_history_baccarat", 1));
    settle();
    EXPECT_EQ(title(), "Baccarat");
}

}  // namespace
