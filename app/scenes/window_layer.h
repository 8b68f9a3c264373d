#pragma once

#include "engine/core/game_object.h"
#include "engine/math/vector2.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widget_builders.h"
#include "slot/toolkit/gui_controller.h"
#include "slot/toolkit/gui_fader.h"

namespace Spinwell {
class SceneLoader;
}  // namespace Spinwell

namespace app {

// Every screen's window layer: a full-screen canvas holding the scene's GuiController, where the
// kit's windows open (the scene loader's loading popup among them). A scene that made its own
// keeps it; either way the scene's controller is returned.
Spinwell::GuiController* addWindowLayer();

// The screen the app's layouts are made for.
inline constexpr engine::Vector2 kScreenSize{1080.0f, 1920.0f};

// The loading popup of the scene loader: a kit window with a progress bar, its template kept
// (inactive) with the keep-alive loader.
void attachLoadingPopup(Spinwell::SceneLoader* loader);

// A window template with a dimmed background and a panel that scales in and out, kept inactive under
// `parent`; `panel` receives the panel to fill.
template <class W>
W* windowTemplate(const char* name, engine::GameObject* parent, engine::GameObject*& panel) {
    const auto sized = [](engine::GameObject* go, engine::Vector2 size) {
        go->getComponent<engine::RectTransform>()->setSizeDelta(size);
        return go;
    };
    engine::GameObject* root = sized(engine::widgets::object(name, parent), kScreenSize);
    engine::GameObject* background = sized(engine::widgets::object("Background", root), kScreenSize);
    background->addComponent<engine::Image>()->setColor(engine::Color(0, 0, 0, 0.6f));
    panel = sized(engine::widgets::object("Panel", root), {800.0f, 600.0f});
    panel->addComponent<engine::Image>();
    auto* fader = root->addComponent<Spinwell::GuiFader_v2>();
    Spinwell::ScaleAnim scale;
    Spinwell::WindowOpions options(scale, scale);
    options.instantiatePosition = Spinwell::Position::Center;
    fader->winOptions = options;
    fader->backGround = background->getComponent<engine::RectTransform>();
    fader->guiPanel = panel->getComponent<engine::RectTransform>();
    auto* window = root->addComponent<W>();
    root->setActive(false);
    return window;
}

// A message box template (caption, message, Yes, No and Close buttons bound to the box) kept
// inactive under the window layer; `title` is a fixed heading over the caption, none when empty.
Spinwell::WarningMessController* addMessageBoxTemplate(Spinwell::GuiController* gui, const char* name,
                                                       const char* title = "");

}  // namespace app
