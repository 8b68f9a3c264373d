/*
 * Builds the windows layer out of plain game objects and components. One function finds or makes
 * the canvas that holds the scene's GuiController, another hangs a loading popup under the scene
 * loader, and the last puts message box templates under a controller passed in by the caller. The
 * controller therefore comes first and the message boxes after it, while the loading popup depends
 * on the loader alone. Both kinds of popup are left inactive, as a root object with a dimmed
 * background and a panel under it.
 */
#include "app/scenes/window_layer.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widget_builders.h"
#include "foundation/scene_loader.h"
#include "slot/toolkit/gui_controller.h"
#include "slot/toolkit/gui_fader.h"
#include "slot/toolkit/kit_loading_popup.h"
#include "slot/toolkit/p_slider.h"

namespace app {
namespace {

// Adds the rect transform when the object has none, so it also works on objects that were created
// bare.
engine::RectTransform* sized(engine::GameObject* go, engine::Vector2 size) {
    auto* rect = go->getComponent<engine::RectTransform>();
    if (!rect) rect = go->addComponent<engine::RectTransform>();
    rect->setSizeDelta(size);
    return rect;
}

}  // namespace

// An existing controller is returned before anything is created, so a scene that has one gets no
// second canvas.
Spinwell::GuiController* addWindowLayer() {
    if (auto* own = engine::findObjectOfType<Spinwell::GuiController>(true)) return own;
    engine::GameObject* layer = engine::widgets::canvas("Windows");
    layer->getComponent<engine::Canvas>()->setSortingOrder(100);  // over the screen's own canvas
    sized(layer, kScreenSize);
    return layer->addComponent<Spinwell::GuiController>();
}

// A null loader is ignored. Each other call builds a new popup and replaces the one the loader
// refers to.
void attachLoadingPopup(Spinwell::SceneLoader* loader) {
    if (!loader) return;
    engine::GameObject* root = engine::GameObject::create("LoadingPopup", loader->gameObject());
    sized(root, kScreenSize);
    engine::GameObject* background = engine::widgets::object("Background", root);
    sized(background, kScreenSize);
    background->addComponent<engine::Image>()->setColor(engine::Color(0, 0, 0, 0.6f));
    engine::GameObject* panel = engine::widgets::object("Panel", root);
    sized(panel, {800.0f, 300.0f});
    panel->addComponent<engine::Image>();
    engine::widgets::label("Title", panel, "Loading");
    engine::GameObject* bar = engine::widgets::object("Bar", panel);
    sized(bar, {700.0f, 40.0f});
    auto* fill = bar->addComponent<engine::Image>();
    fill->setType(engine::Image::Type::Filled);
    fill->setFillMethod(engine::Image::FillMethod::Horizontal);
    auto* slider = bar->addComponent<Spinwell::SimpleSlider>();
    slider->fillImage = fill;

    // The options carry no scale animation here, unlike those in windowTemplate, which passes one
    // for each of its two animation arguments.
    auto* fader = root->addComponent<Spinwell::GuiFader_v2>();
    Spinwell::WindowOpions options;
    options.instantiatePosition = Spinwell::Position::Center;
    fader->winOptions = options;
    fader->backGround = background->getComponent<engine::RectTransform>();
    fader->guiPanel = panel->getComponent<engine::RectTransform>();
    auto* window = root->addComponent<Spinwell::PopUpsController>();
    window->description = "loading";
    root->setActive(false);
    loader->loadingPopup = Spinwell::KitLoadingPopup(window);
}

// windowTemplate creates the panel and hands it back through the reference, so it has to run
// before the widgets that use the panel as their parent. A null title is treated like an empty
// one.
Spinwell::WarningMessController* addMessageBoxTemplate(Spinwell::GuiController* gui, const char* name,
                                                       const char* title) {
    engine::GameObject* panel = nullptr;
    auto* box = windowTemplate<Spinwell::WarningMessController>(name, gui->gameObject(), panel);
    if (title && *title) engine::widgets::label("Title", panel, title);
    box->caption = engine::widgets::label("Caption", panel);
    box->message = engine::widgets::label("Message", panel);
    box->yesButton = engine::widgets::button("Yes", panel, "Yes");
    box->noButton = engine::widgets::button("No", panel, "No");
    box->cancelButton = engine::widgets::button("Cancel", panel, "Close");
    box->yesButton->onClick.addSceneListener(box, &Spinwell::WarningMessController::Yes_Click);
    box->noButton->onClick.addSceneListener(box, &Spinwell::WarningMessController::No_Click);
    box->cancelButton->onClick.addSceneListener(box, &Spinwell::WarningMessController::Cancel_Click);
    return box;
}

}  // namespace app
