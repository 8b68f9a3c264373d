/*
 * Shows the signed-in player's past rounds, one game at a time, as rows copied from a template. A
 * press goes through ClickButton, which resets the screen, finds the game in the Games table and
 * starts its PostGet method; that method only picks the reply record, title, columns and fill rule
 * for the shared Request. Request posts the user's id and token and passes the list to FillRows.
 * requestGeneration_ ties these steps together: a reply whose number is no longer current is
 * dropped, so a slow answer cannot overwrite a later choice.
 */
#include "history/game_history.h"

#include <array>
#include <utility>

#include "engine/core/log.h"
#include "engine/text/culture.h"
#include "engine/text/date_time.h"
#include "engine/text/format.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "foundation/api_manager.h"
#include "foundation/common_util.h"
#include "foundation/configuration.h"
#include "history/records/history_records.h"

namespace Quillnet {
namespace {

using RequestFn = engine::Task<void> (GameHistory::*)(std::string);

// Bar button name -> its address (read at press time: the hosts may be configured later) and request.
struct Game {
    std::string_view key;
    const std::string* address;
    // Called on the pressed screen's own instance, so each entry must be a member taking the
    // address by value.
    RequestFn request;
};

// The keys must equal the button object names exactly, as both are compared as plain text. The two
// color prediction entries share an address but differ in request, because they show different
// amount fields.
const std::array<Game, 20>& Games() {
    static const std::array<Game, 20> games{{
        {"Aviator", &Configuration::AviatorMyHistory, &GameHistory::PostGetAviator},
        {"head_tails", &Configuration::HeadAndTileGameHistory, &GameHistory::PostGetHNT},
        {"roulette", &Configuration::RouletteGameHistory, &GameHistory::PostGetRoulette},
        {"color_prediction_vertical", &Configuration::Color_PredicationGameHistory, &GameHistory::PostGetCPV},
        {"teen_patti", &Configuration::TeenPattiHistory, &GameHistory::PostGetTP},
        {"andar_bahar", &Configuration::AndarBaharHistory, &GameHistory::PostGetAB},
        {"andar_bahar_plus", &Configuration::AndarBaharPlusHistory, &GameHistory::PostGetABPlus},
        {"dragon_tiger", &Configuration::DragonTigerHistory, &GameHistory::PostGetDNT},
        {"seven_up_down", &Configuration::sevenupdownHistory, &GameHistory::PostGetSUP},
        {"car_roulette", &Configuration::CarRoulletGameHistory, &GameHistory::PostGetCarRoulette},
        {"animal_roulette", &Configuration::AnimalRoulletGameHistory, &GameHistory::PostGetAnimalRoulette},
        {"point_rummy", &Configuration::Rummy_PointGameHistory, &GameHistory::PostGetPointRummy},
        {"deal_rummy", &Configuration::Rummy_dealGameHistory, &GameHistory::PostGetDealRummy},
        {"pool_rummy", &Configuration::Rummy_poolGameHistory, &GameHistory::PostGetPoolRummy},
        {"bacarate", &Configuration::BaccaratGameHistory, &GameHistory::PostGetBacarate},
        {"jackpot_teen_patti", &Configuration::JackPotGameHistory, &GameHistory::PostGetJackPotTP},
        {"red_vs_black", &Configuration::RedAndBlackGameHistory, &GameHistory::PostGetRB},
        {"jhandi_munda", &Configuration::JhandiMundaGameHistory, &GameHistory::PostGetJhandiMunda},
        {"poker", &Configuration::PockerGameHistory, &GameHistory::PostGetPoker},
        {"color_prediction", &Configuration::Color_PredicationGameHistory, &GameHistory::PostGetCP},
    }};
    return games;
}

// Returns nullptr for a name outside the table. A found pointer stays valid for the whole run,
// since the table is static.
const Game* FindGame(std::string_view key) {
    for (const Game& g : Games())
        if (g.key == key) return &g;
    return nullptr;
}

void SetAlpha(engine::GameObject* object, float alpha) {
    if (auto* image = object->getComponent<engine::Image>()) image->setAlpha(alpha);
}

// The index counts from 0 and is checked against the child count first. A template without that
// label costs one log line per row, and the other columns are still filled.
void SetChildText(engine::GameObject* row, int index, const std::string& text) {
    engine::Transform* child = row->transform()->childCount() > index ? row->transform()->getChild(index) : nullptr;
    engine::Text* label = child ? child->gameObject()->getComponent<engine::Text>() : nullptr;
    if (!label) {
        engine::Log::error("History row template: child " + std::to_string(index) + " has no text label");
        return;
    }
    label->setText(text);
}

}  // namespace

// Runs on each enable, so reopening the screen resets the game selection's scroll position again.
void GameHistory::onEnable() { startRoutine(ScrollBarLater()); }

engine::Routine GameHistory::ScrollBarLater() {
    co_await engine::waitSeconds(0.2f);
    delay();
}

void GameHistory::delay() {
    if (auto* bar = m_Gameselection.get()) bar->setVerticalNormalizedPosition(1.0f);
}

void GameHistory::start() {
    // Has to be set before the pending game is served below, otherwise ShowGame would only store
    // the key again.
    started_ = true;
    for (const auto& button : m_allChild) {
        if (auto* b = button.get(); b && b->name() == "Aviator") {
            // The listeners are not attached yet, so the first selection is made by a direct call.
            ClickButton(b);
            break;
        }
    }
    for (const auto& button : m_allChild) {
        auto* b = button.get();
        auto* clickable = b ? b->getComponent<engine::Button>() : nullptr;
        if (!clickable) continue;
        // The listener holds the handle and looks the object up at press time, so a button
        // destroyed in between is ignored.
        clickable->onClick.addListener(this, [this, button] {
            if (auto* pressed = button.get()) ClickButton(pressed);
        });
    }
    // Loads Aviator's history even when no button of that name was found above. Of overlapping
    // requests, only the one with the latest number fills the screen.
    startTask(PostGetAviator(Configuration::AviatorMyHistory), "history request");
    // A tile that opened the screen on another game is served after the start-up requests.
    if (pendingGame_) {
        // Emptied before use, so a stored game is served once. The local string keeps the text
        // alive for the view that ShowGame takes.
        std::string key = *std::exchange(pendingGame_, std::nullopt);
        ShowGame(key);
    }
}

void GameHistory::ShowGame(std::string_view gameKey) {
    gameObject()->setActive(true);
    if (!started_) {
        // Stored as a string because the caller's view may not outlive this call. Only one key is
        // kept: with two calls before start, the second wins.
        pendingGame_ = std::string(gameKey);
        return;
    }
    for (const auto& button : m_allChild) {
        if (auto* b = button.get(); b && b->name() == gameKey) {
            ClickButton(b);
            return;
        }
    }
    CommonUtil::CheckLog("No history button for game " + std::string(gameKey));
}

void GameHistory::ClickButton(engine::GameObject* button) {
    if (!button) return;
    // Makes replies still on their way stale at once, even if this button has no table entry and
    // no request follows. With request 4 out, the press makes the number 5 and the new request 6,
    // so the reply to 4 is dropped.
    ++requestGeneration_;
    SetTitle("");
    // Nothing is laid out here; the scroll position is what the rebuild would reset.
    if (auto* rows = scrollRect.get()) rows->setVerticalNormalizedPosition(1.0f);
    if (auto* timer = ColorPreTime.get()) timer->setActive(button->name() == "color_prediction_vertical");
    // Done before the request, so the previous game's rows do not stand under the new selection
    // while the reply is awaited.
    ClearRows();
    Restyle(button);
    const Game* game = FindGame(button->name());
    // An unknown button still counts as selected: it is highlighted, with an empty title and no
    // rows.
    if (!game) {
        CommonUtil::CheckLog("Working Game Name::" + button->name());
        return;
    }
    // The address is read through its pointer here and copied into the request's parameter.
    startTask((this->*game->request)(*game->address), "history request");
}

// Selection goes by object, not by name. The pressed button gets full alpha and scale 1.05, the
// others 0.5 and 0.9, and since every button is set each time, no earlier selection needs to be
// remembered.
void GameHistory::Restyle(const engine::GameObject* pressed) {
    for (const auto& handle : m_allChild) {
        auto* button = handle.get();
        if (!button) continue;
        const bool selected = button == pressed;
        const float alpha = selected ? 1.0f : 0.5f;
        const float scale = selected ? 1.05f : 0.9f;
        if (button->transform()->childCount() > 0) {
            // Alpha reaches the first child and its direct children, no deeper; the scale below
            // acts on the whole button.
            engine::Transform* first = button->transform()->getChild(0);
            SetAlpha(first->gameObject(), alpha);
            for (engine::Transform* child : first->children()) SetAlpha(child->gameObject(), alpha);
        }
        button->transform()->setLocalScale({scale, scale, scale});
    }
}

void GameHistory::SetTitle(const std::string& title) {
    if (auto* label = GameTitle.get()) label->setText(title);
}

void GameHistory::ShowNoData(bool show) {
    if (auto* panel = NodataPenal.get()) panel->setActive(show);
}

// Handles of rows that are already gone are passed over, and the list is emptied in either case.
void GameHistory::ClearRows() {
    for (const auto& row : myhistoryobjects)
        if (auto* r = row.get()) engine::destroy(r);
    myhistoryobjects.clear();
}

// The member pointers choose the two value columns, so one template serves records with different
// field names. Entry must also have an added_date text. Children 1 to 4 of a row take the number,
// date, first and second value; child 0 is left as the template has it.
template <class Entry>
void GameHistory::FillRows(const std::vector<Entry>& entries, std::string Entry::*first, std::string Entry::*second) {
    auto* rowTemplate = historyRowTemplate.get();
    auto* under = parent.get();
    if (!rowTemplate || !under) {
        engine::Log::error("History screen without a row template or row parent: no rows shown");
        return;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        engine::GameObject* row = engine::instantiate(rowTemplate, under->transform());
        row->setActive(true);
        // Rows are numbered from 1 in the reply's order, so entry 0 shows "1".
        SetChildText(row, 1, engine::formatInvariant("{0}", static_cast<std::uint64_t>(i + 1)));
        std::optional<std::string> date = FormatDateTime(entry.added_date);
        if (!date) {
            // One bad date must not cut the list short.
            engine::Log::warning("History row " + std::to_string(i + 1) + ": date \"" +
                                 entry.added_date.substr(0, 40) + "\" is not yyyy-MM-dd HH:mm:ss");
        }
        SetChildText(row, 2, date ? *date : std::string(kInvalidDate));
        SetChildText(row, 3, entry.*first);
        SetChildText(row, 4, entry.*second);
        // Recorded so that ClearRows can destroy it; a row left out here would stay on screen
        // through later selections.
        myhistoryobjects.emplace_back(row);
    }
}

// The shared path of all the PostGet methods. Its parameters are held by value, so they survive
// the wait for the reply.
template <class Reply, class Entry>
engine::Task<void> GameHistory::Request(std::string url, std::string title, engine::json::List<Entry> Reply::*list,
                                        std::string Entry::*first, std::string Entry::*second, Fill fill) {
    SetTitle(title);
    // Taken before the wait and compared after it. Each request raises the number, so at most one
    // outstanding reply can match.
    const std::uint64_t generation = ++requestGeneration_;
    FormData form{{"user_id", Configuration::GetId()}, {"token", Configuration::GetToken()}};
    Reply reply = co_await Backend().Post<Reply>(std::move(url), std::move(form));
    if (generation != requestGeneration_) {
        CommonUtil::CheckLog("History reply for " + title + " dropped: a newer request was made");
        co_return;
    }
    const auto& entries = reply.*list;
    // A missing list is told apart from an empty one: missing is logged and adds nothing, empty is
    // a valid answer.
    const auto noList = [&] {
        CommonUtil::LogError("History reply for " + title + " without its list: no rows added");
    };

    switch (fill) {
    case Fill::Common:
        // A refused request shows the no-data panel and leaves the rows alone; after a button
        // press they are already cleared.
        if (reply.code != 200) {
            ShowNoData(true);
            co_return;
        }
        ClearRows();
        if (!entries) {
            noList();
            co_return;
        }
        // An empty list leaves the panel in its present state here, while the Dragon Tiger fill
        // sets it both ways.
        if (!entries->empty()) ShowNoData(false);
        FillRows(*entries, first, second);
        break;
    case Fill::DragonTiger:
        // Here a refusal changes neither the rows nor the panel.
        if (reply.code != 200) co_return;
        ClearRows();
        if (!entries) {
            noList();
            co_return;
        }
        // Zero entries show the panel, three hide it.
        ShowNoData(entries->empty());
        FillRows(*entries, first, second);
        break;
    case Fill::Roulette: {
        // The list is checked before the code, so a reply without one ends here whatever its code,
        // with rows and panel untouched.
        if (!entries) {
            noList();
            co_return;
        }
        const std::string count = engine::formatInvariant("{0}", static_cast<std::uint64_t>(entries->size()));
        CommonUtil::CheckLog("Gamelog Count" + count);
        CommonUtil::CheckLog(engine::formatInvariant("Code{0}", reply.code));
        // Cleared for any code, so a refusal that carries a list also removes the old rows.
        ClearRows();
        if (reply.code == 200) {
            if (!entries->empty()) ShowNoData(false);
            CommonUtil::CheckLog("Gamelog Count Code 200" + count);
            FillRows(*entries, first, second);
            CommonUtil::CheckLog(engine::formatInvariant("Myhistoryobjects.Count:{0}",
                                                         static_cast<std::uint64_t>(myhistoryobjects.size())));
        } else {
            ShowNoData(true);
        }
        break;
    }
    }
}

// Per game: reply record, title, value columns and fill.
engine::Task<void> GameHistory::PostGetAviator(std::string url) {
    using E = AviatorgamehistorGameData;
    // Like the methods below, this is no coroutine itself: it hands back Request's task, and the
    // address moves straight into it.
    return Request(std::move(url), "Aviator", &AvaitorGameHistoryDataList::game_data, &E::amount, &E::winning_amount,
                   Fill::Common);
}
engine::Task<void> GameHistory::PostGetHNT(std::string url) {
    using E = GameLogHeadAndtail;
    return Request(std::move(url), "Head & Tail", &HTGameDataHistory::GameLog, &E::amount, &E::winning_amount,
                   Fill::Common);
}
engine::Task<void> GameHistory::PostGetRoulette(std::string url) {
    using E = RouletteGameLog;
    // The one game using the Roulette fill, which checks for the list before looking at the code.
    return Request(std::move(url), "Roulette", &RouletteGameHis::GameLog, &E::amount, &E::winning_amount,
                   Fill::Roulette);
}
engine::Task<void> GameHistory::PostGetCPV(std::string url) {
    using E = ColorPredictionGameLogEntry;
    // Takes the stake from user_amount, whereas PostGetCP reads amount from the same record.
    return Request(std::move(url), "Color Prediction Vertical", &ColorPredictionGameLogResponse::GameLog,
                   &E::user_amount, &E::winning_amount, Fill::Common);
}
engine::Task<void> GameHistory::PostGetTP(std::string url) {
    using E = TeenPattiGameLog;
    // This record keeps the stake in invest.
    return Request(std::move(url), "Teen Patti", &TPRootObject::TeenPattiGameLog, &E::invest, &E::winning_amount,
                   Fill::Common);
}
engine::Task<void> GameHistory::PostGetAB(std::string url) {
    using E = ABGameLogEntry;
    return Request(std::move(url), "Andar Bahar", &ABGameLogData::GameLog, &E::amount, &E::winning_amount,
                   Fill::Common);
}
engine::Task<void> GameHistory::PostGetABPlus(std::string url) {
    using E = ABGameLogEntry;
    // Shares its reply record with Andar Bahar and Car Roulette, so a change to that record
    // touches all three.
    return Request(std::move(url), "Andar Bahar Plus", &ABGameLogData::GameLog, &E::amount, &E::winning_amount,
                   Fill::Common);
}
engine::Task<void> GameHistory::PostGetDNT(std::string url) {
    using E = DNTGameLogEntry;
    // The one game using the DragonTiger fill, where a refusal leaves the panel as it was.
    return Request(std::move(url), "Dragon Tiger", &DNTRootObject::GameLog, &E::amount, &E::winning_amount,
                   Fill::DragonTiger);
}
engine::Task<void> GameHistory::PostGetSUP(std::string url) {
    using E = sevenGameLogEntry;
    return Request(std::move(url), "Seven Up Down", &sevenRootObject::GameLog, &E::amount, &E::winning_amount,
                   Fill::Common);
}
engine::Task<void> GameHistory::PostGetCarRoulette(std::string url) {
    using E = ABGameLogEntry;
    return Request(std::move(url), "Car Roulette", &ABGameLogData::GameLog, &E::amount, &E::winning_amount,
                   Fill::Common);
}
engine::Task<void> GameHistory::PostGetAnimalRoulette(std::string url) {
    using E = AnimalRouletteGameLogEntry;
    return Request(std::move(url), "Animal Roulette", &AnimalRouletteGameLogResponse::GameLog, &E::amount,
                   &E::winning_amount, Fill::Common);
}
engine::Task<void> GameHistory::PostGetPointRummy(std::string url) {
    using E = PointRummyGameLogEntry;
    // The second column is user_amount here, and the list is named RummyGameLog, not GameLog.
    return Request(std::move(url), "Point Rummy", &PointRummyGameLogResponse::RummyGameLog, &E::amount,
                   &E::user_amount, Fill::Common);
}
engine::Task<void> GameHistory::PostGetDealRummy(std::string url) {
    using E = PoolGameLogEntry;
    return Request(std::move(url), "Deal Rummy", &PoolGameLogResponse::GameLog, &E::amount, &E::amount,
                   Fill::Common);
}
engine::Task<void> GameHistory::PostGetPoolRummy(std::string url) {
    using E = PoolGameLogEntry;
    return Request(std::move(url), "Pool Rummy", &PoolGameLogResponse::GameLog, &E::winning_amount,
                   &E::user_amount, Fill::Common);
}
engine::Task<void> GameHistory::PostGetBacarate(std::string url) {
    using E = BaccaratGameLogEntry;
    return Request(std::move(url), "Baccarat", &BaccaratGameLogResponse::GameLog, &E::amount, &E::winning_amount,
                   Fill::Common);
}
engine::Task<void> GameHistory::PostGetJackPotTP(std::string url) {
    using E = BaccaratGameLogEntry;
    // Reads the Baccarat record, as Red & Black does too.
    return Request(std::move(url), "Jackpot Teen Patti", &BaccaratGameLogResponse::GameLog, &E::amount,
                   &E::winning_amount, Fill::Common);
}
engine::Task<void> GameHistory::PostGetRB(std::string url) {
    using E = BaccaratGameLogEntry;
    return Request(std::move(url), "Red & Black", &BaccaratGameLogResponse::GameLog, &E::amount,
                   &E::winning_amount, Fill::Common);
}
engine::Task<void> GameHistory::PostGetJhandiMunda(std::string url) {
    using E = JhandiMundaLogEntry;
    // The stake comes from invest, as for Teen Patti, but the list has its own name,
    // JhandiMundalog.
    return Request(std::move(url), "Jhandi Munda", &JhandiMundaLogResponse::JhandiMundalog, &E::invest,
                   &E::winning_amount, Fill::Common);
}
engine::Task<void> GameHistory::PostGetPoker(std::string url) {
    using E = PokerLogEntry;
    return Request(std::move(url), "Poker", &PokerLogResponse::Pokerlog, &E::amount, &E::amount, Fill::Common);
}
engine::Task<void> GameHistory::PostGetCP(std::string url) {
    using E = ColorPredictionGameLogEntry;
    return Request(std::move(url), "Color Prediction", &ColorPredictionGameLogResponse::GameLog, &E::amount,
                   &E::winning_amount, Fill::Common);
}

// Day 5 of month 3 at 14:07:00 becomes "05-Mar-" with the two-digit year, then "02:07 PM" on a
// second line. Text in another layout gives nullopt, which FillRows turns into kInvalidDate.
std::optional<std::string> GameHistory::FormatDateTime(std::string_view text) {
    // The invariant culture keeps parsing and output the same whatever the device's language.
    const auto& invariant = engine::Culture::invariant();
    std::optional<engine::DateTime> date = engine::DateTime::parseExact(text, "yyyy-MM-dd HH:mm:ss", invariant);
    if (!date) return std::nullopt;
    return engine::format(invariant, "{0:dd}-{1}-{0:yy}\n{0:hh:mm tt}", *date, GetMonthAbbreviation(date->month()));
}

std::string GameHistory::GetMonthAbbreviation(int month) {
    static constexpr std::array<std::string_view, 12> names{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Months count from 1 and the array from 0, so 3 reads entry 2, "Mar". Anything outside 1 to
    // 12 gives an empty text instead of reading past the array.
    if (month < 1 || month > 12) return {};
    return std::string(names[static_cast<std::size_t>(month - 1)]);
}

}  // namespace Quillnet
