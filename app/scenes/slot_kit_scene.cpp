/*
 * Sets up a small scene around the window toolkit: camera, touch pad, window layer and one world
 * button. The button asks the GuiController for the pop-up described as info, which is the pay
 * table; the table's Close button asks for confirmation in a message box before the window closes.
 * Both clicks look the GuiController up when they happen and do nothing if there is none.
 */
#include "app/scenes/slot_kit_scene.h"

#include <memory>

#include "app/scenes/window_layer.h"
#include "engine/core/game_object.h"
#include "engine/media/sprite.h"
#include "engine/media/texture.h"
#include "engine/physics2d/collider2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widget_builders.h"
#include "slot/toolkit/touch_pad.h"

namespace app {
namespace {

engine::SpriteRef plainSprite() {
    return engine::Sprite::wholeTexture(std::make_shared<engine::Texture2D>(64, 64), 64.0f);
}

}  // namespace

void InfoWindow::AskClose() {
    Spinwell::GuiController* gui = Spinwell::GuiController::Instance.get();
    if (!gui) return;
    // The answer comes later, so the callback holds a handle and closes the window only if it
    // still exists. Answering no runs an empty callback and leaves the window alone.
    engine::Handle<InfoWindow> me(this);
    gui->ShowMessageWithYesNoButton(
        "Pay table", "Close the pay table?",
        [me] {
            if (me) me->CloseWindow();
        },
        [] {});
}

void buildSlotKit(engine::Scene&) {
    engine::GameObject* cam = engine::GameObject::create("Main Camera");
    cam->setTag(engine::Camera::kMainCameraTag);
    cam->transform()->setPosition({0.0f, 0.0f, -10.0f});
    auto* camera = cam->addComponent<engine::Camera>();
    camera->setOrthographic(true);
    // Lets pointer events reach 2D colliders, which the world button's BoxCollider2D relies on.
    cam->addComponent<engine::Physics2DRaycaster>();

    // The touch pad: an image over the whole view far behind the world, so world buttons stay in
    // front of it.
    engine::GameObject* padCanvas = engine::widgets::canvas("PadCanvas");
    auto* pc = padCanvas->getComponent<engine::Canvas>();
    pc->setRenderMode(engine::Canvas::RenderMode::ScreenSpaceCamera);
    pc->worldCamera = camera;
    engine::Image* padImage = engine::widgets::image("TouchPad", padCanvas);
    // The camera is at z = -10, so the pad is 100 units away from it along z, while the world
    // button at z = 0 is 10 away.
    padImage->rectTransform()->setPosition({0.0f, 0.0f, 90.0f});
    padImage->rectTransform()->setSizeDelta({100.0f, 100.0f});
    padImage->setColor(engine::Color(0, 0, 0, 0));
    auto* pad = padImage->gameObject()->addComponent<Spinwell::TouchPad>();
    pad->onlyTopCollider = true;

    Spinwell::GuiController* gui = addWindowLayer();

    // Set by windowTemplate, then used as the parent of the title and the Close button.
    engine::GameObject* panel = nullptr;
    auto* info = windowTemplate<InfoWindow>("InfoWindow", gui->gameObject(), panel);
    // The key for the lookup: it has to match the text passed to ShowPopUpByDescription below.
    info->description = "info";
    engine::widgets::label("Title", panel, "Pay table");
    engine::widgets::button("Close", panel, "Close")->onClick.addSceneListener(info, &InfoWindow::AskClose);
    gui->popUpTemplates.emplace_back(info);

    gui->MessageWindowTemplate = addMessageBoxTemplate(gui, "MessageBox");

    // The world button behind the pad.
    engine::GameObject* infoButton = engine::GameObject::create("Info");
    infoButton->transform()->setPosition({0.0f, -2.0f, 0.0f});
    infoButton->addComponent<engine::BoxCollider2D>();
    const engine::SpriteRef normal = plainSprite(), pressed = plainSprite();
    infoButton->addComponent<engine::SpriteRenderer>()->setSprite(normal);
    auto* sceneButton = infoButton->addComponent<Spinwell::SceneButton>();
    sceneButton->normalSprite = normal;
    sceneButton->pressedSprite = pressed;
    sceneButton->clickEventAction = [](Spinwell::SceneButton*) {
        if (Spinwell::GuiController* g = Spinwell::GuiController::Instance.get()) g->ShowPopUpByDescription("info");
    };
}

}  // namespace app
