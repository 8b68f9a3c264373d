/*
 * Adds pay lines to a slot scene whose controller, controls and reels already exist.
 * addSlotPayLines first makes sure that touches can reach world objects, then links one line
 * display with the slot and its controls and hands it hidden stroke and win-text templates. A
 * machine with its own lines gets a line object and a numbered world button for each; otherwise
 * the display is told to create every possible line itself. Last comes the pay-table window, built
 * as a template from the machine's data and found again by its description when the panel button
 * is pressed.
 */
#include "app/scenes/slot_lines.h"

#include <memory>
#include <string>

#include "app/scenes/window_layer.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/media/sprite.h"
#include "engine/media/texture.h"
#include "engine/physics2d/collider2d.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widget_builders.h"
#include "slot/engine/line_renderers.h"
#include "slot/engine/pay_lines.h"
#include "slot/engine/pay_table_window.h"
#include "slot/engine/slot_controller.h"
#include "slot/toolkit/color_effects.h"
#include "slot/toolkit/touch_pad.h"

namespace app {
namespace {

namespace w = engine::widgets;
using namespace Spinwell;

// Stands in where no artwork is at hand. The result is null when the sprite can't be made, and the
// name is set just when there is one.
engine::SpriteRef plainSprite(const std::string& name) {
    auto sprite = engine::Sprite::wholeTexture(std::make_shared<engine::Texture2D>(32, 32), 50.0f);
    if (sprite) sprite->name = name;
    return sprite;
}

// The console has no pixels: each row of a line's picture writes its cells as text, "X" where the
// line runs and "." elsewhere.
class PayLineRowText : public engine::Component {
public:
    PayLineRowText() = default;
    PayLineRowText(const PayLineRowText&) = default;

protected:
    // Works from the cells' colours, so the cells must be coloured and placed under this row
    // before it runs. Without a label, a picture above it or a cell template, the label keeps its
    // text.
    void start() override {
        auto* label = getComponent<engine::Text>();
        const auto* picture = getComponentInParent<PayLineHelper>(true);
        const auto* templ = picture ? picture->imagePanel.get() : nullptr;
        if (!label || !templ) return;
        // A default-constructed line supplies the colour to compare with. The match is exact: a
        // line given another background would have its background cells written as "X" too.
        const engine::Color background = LineBehavior().lineInfoBGColor;  // the scene's lines keep it
        std::string cells;
        for (int i = 0; i < transform()->childCount(); ++i) {
            // A child without an image adds no character. Five cells with just the middle one in
            // the line's colour give "..X..".
            const auto* cell = transform()->getChild(i)->gameObject()->getComponent<engine::Image>();
            if (cell) cells += cell->color() == background ? '.' : 'X';
        }
        label->setText(cells);
    }
};

// A camera for the world and a touch pad far behind it, so touches reach the line buttons.
void addWorldTouch() {
    // An existing main camera is reused with its own position and size; these settings apply just
    // to one created here.
    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        engine::GameObject* cam = engine::GameObject::create("Main Camera");
        cam->setTag(engine::Camera::kMainCameraTag);
        cam->transform()->setPosition({0.0f, 0.0f, -10.0f});
        camera = cam->addComponent<engine::Camera>();
        camera->setOrthographic(true);
        camera->setOrthographicSize(8.0f);
    }
    // Done before the pad check below, so a new camera gets its raycaster even when a pad already
    // exists.
    if (!camera->getComponent<engine::Physics2DRaycaster>()) camera->gameObject()->addComponent<engine::Physics2DRaycaster>();
    if (TouchPad::Instance) return;
    engine::GameObject* padCanvas = w::canvas("PadCanvas");
    auto* pc = padCanvas->getComponent<engine::Canvas>();
    pc->setRenderMode(engine::Canvas::RenderMode::ScreenSpaceCamera);
    pc->worldCamera = camera;
    engine::Image* padImage = w::image("TouchPad", padCanvas);
    // The pad lies at z 90 and the line buttons at z 0. Seen from the camera at z -10 they are 10
    // units away and the pad 100, so the buttons come first.
    padImage->rectTransform()->setPosition({0.0f, 0.0f, 90.0f});
    padImage->setColor(engine::Color(0, 0, 0, 0));
    padImage->gameObject()->addComponent<TouchPad>()->onlyTopCollider = true;
}

const engine::Color kLineColors[] = {{1.0f, 0.2f, 0.2f, 1.0f}, {0.2f, 1.0f, 0.2f, 1.0f}, {0.3f, 0.5f, 1.0f, 1.0f},
                                     {1.0f, 0.9f, 0.2f, 1.0f}, {1.0f, 0.3f, 1.0f, 1.0f}};

// The pay-table window: a page of symbol pays and a page of line pictures.
PayTableController* payTableTemplate(GuiController* gui, SlotController& slot, const SlotMachineData& m) {
    // windowTemplate fills in `panel`, the parent for the widgets that follow.
    engine::GameObject* panel = nullptr;
    auto* window = windowTemplate<PayTableController>("PayTable", gui->gameObject(), panel);
    // This is the key the "PayTable" button looks the window up by; the two strings must stay
    // equal.
    window->description = "paytable";
    w::label("Title", panel, "Pay table");
    auto* symbols = w::panel("Symbols", panel);
    auto* lines = w::panel("Lines", panel);
    window->tabs = {symbols, lines};

    // One entry per symbol: what five, four and three of it in a row pay.
    auto* entry = w::object("Symbol", panel);
    auto* symb = entry->addComponent<PaytableSymb>();
    symb->image = w::image("Image", entry);
    symb->pay5x = w::label("Pay5", entry);
    symb->pay4x = w::label("Pay4", entry);
    symb->pay3x = w::label("Pay3", entry);
    // The entry serves as a mould for the loop below: switched off first, then used once per
    // symbol.
    entry->setActive(false);
    for (int id = 0; id < m.SymbolsCount(); ++id) {
        std::string pays[3];
        for (int n = 5; n >= 3; --n) {
            const auto row = CreatePaytableSymbs::GetPayLineForIndex(m.payTable, id, n, 5);
            // Five in a row goes to index 0, four to 1 and three to 2, the order in which Create
            // takes them below. A combination without a pay row shows "0".
            pays[5 - n] = row ? std::to_string(row->pay) : "0";
        }
        const auto& icons = slot.slotIcons;
        // An id beyond the icon list, or an icon without a sprite, falls back to a plain sprite
        // that carries the symbol's name.
        engine::SpriteRef sprite = id < static_cast<int>(icons.size()) && icons[static_cast<std::size_t>(id)].iconSprite
                                       ? icons[static_cast<std::size_t>(id)].iconSprite
                                       : plainSprite(m.symbols[static_cast<std::size_t>(id)].name);
        symb->Create(symbols->transform(), pays[0], pays[1], pays[2], " - ", sprite, false);
    }
    // The mould goes at once, before the window is registered as a template, so it is no part of
    // what gets registered.
    engine::destroyImmediate(entry);

    // The pictures' grid and the picture template with its row and cell.
    auto* grid = w::object("Grid", lines);
    grid->addComponent<engine::GridLayoutGroup>()->setCellSize({150.0f, 90.0f});
    window->payLinesGridParent = grid->getComponent<engine::RectTransform>();
    auto* picture = w::object("Picture", panel);
    auto* helper = picture->addComponent<PayLineHelper>();
    auto* row = w::label("Row", picture);
    row->gameObject()->addComponent<PayLineRowText>();
    auto* cell = w::image("Cell", picture);
    row->gameObject()->setActive(false);
    cell->gameObject()->setActive(false);
    // The helper gets a row and a cell to build pictures from. Both are switched off, as is the
    // picture itself, so none of the three shows as it stands.
    helper->Line = row->rectTransform();
    helper->imagePanel = cell;
    picture->setActive(false);
    window->payLineHelperTemplate = helper;

    w::button("Prev", panel, "<")->onClick.addSceneListener(window, &PayTableController::PrevTab_Click);
    w::button("Next", panel, ">")->onClick.addSceneListener(window, &PayTableController::NextTab_Click);
    // CloseWindow is overloaded; the cast picks the version without arguments.
    w::button("Close", panel, "Close")
        ->onClick.addSceneListener(window, static_cast<void (PopUpsController::*)()>(&PopUpsController::CloseWindow));
    gui->popUpTemplates.emplace_back(window);
    return window;
}

}  // namespace

// Needs `slot.machine` loaded and `slot.slotGroupsBeh` filled beforehand: the lines take their
// reels from that list, and with an empty list they would get no ray casters.
void addSlotPayLines(SlotController& slot, SlotControls& controls, engine::GameObject* root,
                     engine::GameObject* controlPanel) {
    const SlotMachineData& m = slot.machine;
    addWorldTouch();

    auto* linesGo = engine::GameObject::create("Lines", root);
    auto* display = linesGo->addComponent<LinesController>();
    display->slot = &slot;
    display->controls = &controls;
    display->createAllPossibleLines = m.allLines;
    display->showWinText = true;
    // The link runs both ways: the display knows the slot and the controls, and both of them know
    // the display.
    slot.linesController = display;
    controls.linesController = display;

    // The stroke each line is drawn with: a solid line with a wider translucent one behind it.
    auto* templates = engine::GameObject::create("LineTemplates", root);
    auto* stroke = engine::GameObject::create("SolidLine", templates);
    stroke->addComponent<engine::LineRenderer>();
    auto* solid = stroke->addComponent<SolidLineRenderer>();
    // Sorting orders keep the layers apart: strokes at 30, line buttons at 40, their numbers at 41
    // and the win text at 60, on top of the rest.
    solid->sortingOrder = 30;
    solid->addLineRenderer = engine::GameObject::create("Glow", stroke)->addComponent<engine::LineRenderer>();
    display->slotLineRendererTemplate = solid;
    auto* winText = engine::GameObject::create("WinText", templates);
    winText->addComponent<engine::TextMesh>()->setSortingOrder(60);
    display->winTextTemplate = winText;
    // Switching off the holder hides what is under it, while the templates' own active flags stay
    // on.
    templates->setActive(false);

    // The machine's own lines, each with a numbered button left of the reels (generated lines have none).
    if (!m.allLines) {
        const auto normal = plainSprite("line-button"), pressed = plainSprite("line-button-pressed");
        for (std::size_t k = 0; k < m.lines.size(); ++k) {
            const int number = static_cast<int>(k) + 1;
            auto* go = engine::GameObject::create("Line " + std::to_string(number), linesGo);
            auto* line = go->addComponent<LineBehavior>();
            line->number = number;
            line->lineInfoColor = kLineColors[k % std::size(kLineColors)];
            // Stops at the shorter of the line's rows and the reels. A negative row keeps its
            // place with an empty reel handle, so positions still match reels: rows 1, -1, 0 give
            // reel 0 at row 1, no reel, then reel 2 at row 0.
            for (std::size_t r = 0; r < m.lines[k].rows.size() && r < slot.slotGroupsBeh.size(); ++r)
                line->rayCasters.push_back({m.lines[k].rows[r] < 0 ? engine::Handle<SlotGroupBehavior>() : slot.slotGroupsBeh[r],
                                            m.lines[k].rows[r]});
            auto* button = engine::GameObject::create("Button", go);
            button->transform()->setPosition({-10.5f, 7.2f - 0.75f * static_cast<float>(k), 0.0f});
            button->addComponent<engine::SpriteRenderer>()->setSortingOrder(40);
            button->addComponent<engine::BoxCollider2D>()->setSize({0.6f, 0.6f});
            button->addComponent<LineButtonBehavior>()->SetSprites(normal, pressed);
            auto* label = engine::GameObject::create("Number", button);
            auto* text = label->addComponent<engine::TextMesh>();
            text->setText(std::to_string(number));
            text->setSortingOrder(41);
            auto* colour = label->addComponent<ChangeTextColor>();
            colour->color1 = engine::Color::white();
            colour->color2 = line->lineInfoColor;
        }
    }

    GuiController* gui = addWindowLayer();
    payTableTemplate(gui, slot, m);
    // The controller is looked up at each press, and a press does nothing once it is gone.
    // buildSlotScene collects the panel's buttons after this call, so this one is among
    // `controls.buttons`.
    w::button("PayTable", controlPanel, "Pay table")->onClick.addListener([] {
        if (GuiController* g = GuiController::Instance.get()) g->ShowPopUpByDescription("paytable");
    });
}

}  // namespace app
