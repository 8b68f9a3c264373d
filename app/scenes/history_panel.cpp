/*
 * Builds the hidden game history panel and fills in the references its history component works
 * with. The component is created on the panel first, then come the scrolling bar of games, the
 * title, the column headings, the scrolling rows, a row template and a message for empty results.
 * Rows themselves are not made here: the component receives the container and the template for
 * them. The finished component is returned to the caller.
 */
#include "app/scenes/history_panel.h"

#include <string>
#include <utility>

#include "engine/ui/ui.h"
#include "engine/ui/widget_builders.h"
#include "history/game_history.h"

namespace app {
namespace {

namespace w = engine::widgets;

// The bar in order: game key (the button's name, as the history tiles carry it) and caption.
constexpr std::pair<const char*, const char*> kBar[] = {
    {"Aviator", "Aviator"},
    {"head_tails", "Head & Tail"},
    {"roulette", "Roulette"},
    {"color_prediction_vertical", "Color Prediction Vertical"},
    {"teen_patti", "Teen Patti"},
    {"andar_bahar", "Andar Bahar"},
    {"andar_bahar_plus", "Andar Bahar Plus"},
    {"dragon_tiger", "Dragon Tiger"},
    {"seven_up_down", "Seven Up Down"},
    {"car_roulette", "Car Roulette"},
    {"animal_roulette", "Animal Roulette"},
    {"point_rummy", "Point Rummy"},
    {"deal_rummy", "Deal Rummy"},
    {"pool_rummy", "Pool Rummy"},
    {"bacarate", "Baccarat"},
    {"jackpot_teen_patti", "Jackpot Teen Patti"},
    {"red_vs_black", "Red & Black"},
    {"jhandi_munda", "Jhandi Munda"},
    {"poker", "Poker"},
    {"color_prediction", "Color Prediction"},
};

// A scroll view with its viewport and content; the content is where its items go.
engine::ScrollRect* scrollView(const std::string& name, engine::GameObject* parent, engine::GameObject*& content) {
    // Nests view, viewport and content, and hands the content back through the reference,
    // overwriting what the caller had there. Sideways scrolling is turned off, for the bar of
    // games as well as for the rows.
    auto* view = w::object(name, parent);
    auto* scroll = view->addComponent<engine::ScrollRect>();
    auto* viewport = w::object("Viewport", view);
    content = w::object("Content", viewport);
    scroll->viewport = viewport->getComponent<engine::RectTransform>();
    scroll->content = content->getComponent<engine::RectTransform>();
    scroll->horizontal = false;
    return scroll;
}

// A bar button: its first child is the tab image, whose own children (icon, caption) it dims.
engine::GameObject* barButton(const char* key, const char* caption, engine::GameObject* parent) {
    // The key becomes the object's name, so it identifies the game and must not be replaced by the
    // caption. Keep the tab as the first child and the icon and caption beneath it.
    auto* button = w::object(key, parent);
    button->addComponent<engine::Button>();
    auto* tab = w::image("Tab", button)->gameObject();
    w::image("Icon", tab);
    w::label("Caption", tab, caption);
    return button;
}

}  // namespace

Quillnet::GameHistory* buildHistoryPanel(engine::GameObject* canvas) {
    auto* panel = w::panel("HistoryPanel", canvas, false);
    auto* history = panel->addComponent<Quillnet::GameHistory>();

    w::label("Heading", panel, "Game History");
    auto* close = w::button("Close", panel, "Close");
    // The listener keeps a handle, so a panel that no longer exists is noticed and skipped.
    engine::Handle<engine::GameObject> self(panel);
    close->onClick.addListener(history, [self] {
        if (auto* p = self.get()) p->setActive(false);
    });

    engine::GameObject* barContent = nullptr;
    history->m_Gameselection = scrollView("Bar", panel, barContent);
    // The list follows the order of the table above, so index 0 is "Aviator" and index 2 is
    // "roulette".
    for (const auto& [key, caption] : kBar) history->m_allChild.emplace_back(barButton(key, caption, barContent));

    history->GameTitle = w::label("Title", panel);
    auto* timer = w::label("ColorPreTime", panel, "Period: 1 min")->gameObject();
    // Hidden from the start, so the period line appears only after something turns it on.
    timer->setActive(false);
    history->ColorPreTime = timer;

    auto* headings = w::panel("Columns", panel);
    w::label("Serial", headings, "No.");
    w::label("Date", headings, "Date");
    w::label("First", headings, "Amount");
    w::label("Second", headings, "Result");

    engine::GameObject* rows = nullptr;
    history->scrollRect = scrollView("Rows", panel, rows);
    // The scroll view's content, not the view itself, is the parent for rows; children placed
    // elsewhere would not scroll.
    history->parent = rows;

    // The template is a hidden child of the panel, not of the rows' content, so emptying that
    // content leaves it intact. After the background its labels repeat the names and order of the
    // headings, so a new column needs a change in both.
    auto* row = w::panel("Row", panel, false);
    w::image("Background", row);
    w::label("Serial", row);
    w::label("Date", row);
    w::label("First", row);
    w::label("Second", row);
    history->historyRowTemplate = row;

    auto* noData = w::panel("NoData", panel, false);
    w::label("Text", noData, "No data found");
    // Created hidden, and stored so that the component can show it when a game has no entries.
    history->NodataPenal = noData;
    return history;
}

}  // namespace app
