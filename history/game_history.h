#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/task.h"
#include "engine/json/record.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_rect.h"

namespace Quillnet {

// The game history screen, a panel of the lobby: a bar of game buttons (each named by its game
// key) and one list of the user's bets for the game pressed last, one row per entry of the
// backend's reply. Only the reply to the newest request fills rows: a reply that comes back after
// another button was pressed is dropped.
class GameHistory : public engine::Component {
public:
    // Rows on screen; the screen alone creates and destroys them.
    std::vector<engine::Handle<engine::GameObject>> myhistoryobjects;
    // The bar's buttons in bar order; each object's name is its game key ("Aviator", "teen_patti").
    std::vector<engine::Handle<engine::GameObject>> m_allChild;
    engine::Handle<engine::GameObject> ColorPreTime;
    engine::Handle<engine::Text> GameTitle;
    engine::Handle<engine::GameObject> NodataPenal;
    engine::Handle<engine::ScrollRect> scrollRect;
    // Children 1 to 4 carry the serial number, the date and the two value texts.
    engine::Handle<engine::GameObject> historyRowTemplate;
    engine::Handle<engine::GameObject> parent;
    engine::Handle<engine::ScrollRect> m_Gameselection;

    // A bar button's click: clears the rows, highlights the button, asks for that game's history.
    void ClickButton(engine::GameObject* button);

    // Opens the screen on one game (the lobby's history tiles): the panel is switched on and the
    // bar button of that key pressed; on the first opening after the start-up Aviator requests.
    void ShowGame(std::string_view gameKey);

    // One history request per game, given its address; each sets the title at once.
    engine::Task<void> PostGetAviator(std::string url);
    engine::Task<void> PostGetHNT(std::string url);
    engine::Task<void> PostGetRoulette(std::string url);
    engine::Task<void> PostGetCPV(std::string url);
    engine::Task<void> PostGetTP(std::string url);
    engine::Task<void> PostGetAB(std::string url);
    engine::Task<void> PostGetABPlus(std::string url);
    engine::Task<void> PostGetDNT(std::string url);
    engine::Task<void> PostGetSUP(std::string url);
    engine::Task<void> PostGetCarRoulette(std::string url);
    engine::Task<void> PostGetAnimalRoulette(std::string url);
    engine::Task<void> PostGetPointRummy(std::string url);
    engine::Task<void> PostGetDealRummy(std::string url);
    engine::Task<void> PostGetPoolRummy(std::string url);
    engine::Task<void> PostGetBacarate(std::string url);
    engine::Task<void> PostGetJackPotTP(std::string url);
    engine::Task<void> PostGetRB(std::string url);
    engine::Task<void> PostGetJhandiMunda(std::string url);
    engine::Task<void> PostGetPoker(std::string url);
    engine::Task<void> PostGetCP(std::string url);

    // Scrolls the game bar to its top.
    void delay();

    // "yyyy-MM-dd HH:mm:ss" as two lines, "05-Mar-24\n02:07 PM"; nothing when the text does not
    // match the server format.
    static std::optional<std::string> FormatDateTime(std::string_view text);
    // 1 to 12: "Jan" to "Dec"; anything else "".
    static std::string GetMonthAbbreviation(int month);

    // Shown in the date column of an entry whose date does not parse.
    static constexpr std::string_view kInvalidDate = "Invalid Date";

protected:
    void start() override;
    void onEnable() override;

private:
    enum class Fill { Common, DragonTiger, Roulette };

    template <class Reply, class Entry>
    engine::Task<void> Request(std::string url, std::string title, engine::json::List<Entry> Reply::*list,
                               std::string Entry::*first, std::string Entry::*second, Fill fill);
    template <class Entry>
    void FillRows(const std::vector<Entry>& entries, std::string Entry::*first, std::string Entry::*second);

    void SetTitle(const std::string& title);
    void ShowNoData(bool show);
    void ClearRows();
    void Restyle(const engine::GameObject* pressed);
    engine::Routine ScrollBarLater();

    // Bumped by every press and every request; a reply acts only while its number is current.
    std::uint64_t requestGeneration_ = 0;
    bool started_ = false;
    std::optional<std::string> pendingGame_;
};

}  // namespace Quillnet
