#pragma once

// A window layer on the virtual clock: a controller on an 800 x 600 rectangle, window templates
// (kept inactive, as scenes keep them) with a background, a panel and an Ok button, and a message
// box template with its three buttons bound to the box.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/virtual_clock.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "slot/toolkit/gui_controller.h"
#include "slot/toolkit/gui_fader.h"

namespace windowtest {

using namespace Spinwell;

inline engine::RectTransform* rectOf(engine::GameObject* go, engine::Vector2 size) {
    auto* r = go->addComponent<engine::RectTransform>();
    r->setSizeDelta(size);
    return r;
}

inline engine::GameObject* child(const char* name, engine::GameObject* parent, engine::Vector2 size) {
    engine::GameObject* go = engine::GameObject::create(name, parent);
    rectOf(go, size);
    return go;
}

inline engine::Button* button(const char* name, engine::GameObject* parent) {
    return child(name, parent, {80, 30})->addComponent<engine::Button>();
}

// Fades both ways, made in the middle.
inline WindowOpions fadeOptions() {
    WindowOpions o;
    o.instantiatePosition = Position::Center;
    return o;
}

class WindowTest : public ::testing::Test {
protected:
    engine::VirtualClock clock{0.01f};
    engine::LogCapture log;
    GuiController* gui = nullptr;

    void SetUp() override {
        engine::GameObject* go = engine::GameObject::create("Gui");
        rectOf(go, {800, 600});
        gui = go->addComponent<GuiController>();
        clock.step();  // its start makes the open list
    }

    // The window's root fills the screen; the panel is 200 x 100 in its middle.
    template <class W = PopUpsController>
    W* makeTemplate(const std::string& description, const WindowOpions& options = fadeOptions()) {
        engine::GameObject* root = engine::GameObject::create(description + "Template");
        rectOf(root, {800, 600});
        engine::GameObject* background = child("Background", root, {800, 600});
        background->addComponent<engine::Image>()->setAlpha(0.5f);
        engine::GameObject* panel = child("Panel", root, {200, 100});
        panel->addComponent<engine::Image>();
        button("Ok", panel);
        auto* fader = root->addComponent<GuiFader_v2>();
        fader->winOptions = options;
        fader->backGround = background->getComponent<engine::RectTransform>();
        fader->guiPanel = panel->getComponent<engine::RectTransform>();
        auto* window = root->addComponent<W>();
        window->description = description;
        root->setActive(false);
        return window;
    }

    WarningMessController* makeMessageTemplate() {
        auto* box = makeTemplate<WarningMessController>("message");
        engine::GameObject* panel = box->gameObject()->transform()->find("Panel")->gameObject();
        box->caption = child("Caption", panel, {200, 20})->addComponent<engine::Text>();
        box->message = child("Message", panel, {200, 40})->addComponent<engine::Text>();
        box->yesButton = button("Yes", panel);
        box->cancelButton = button("Cancel", panel);
        box->noButton = button("No", panel);
        box->yesButton->onClick.addSceneListener(box, &WarningMessController::Yes_Click);
        box->cancelButton->onClick.addSceneListener(box, &WarningMessController::Cancel_Click);
        box->noButton->onClick.addSceneListener(box, &WarningMessController::No_Click);
        gui->MessageWindowTemplate = box;
        return box;
    }

    void run(float seconds) { clock.advance(seconds); }
    static engine::Button* buttonOf(PopUpsController* w, const char* path) {
        engine::Transform* t = w->transform()->find(path);
        return t ? t->gameObject()->getComponent<engine::Button>() : nullptr;
    }
};

}  // namespace windowtest
