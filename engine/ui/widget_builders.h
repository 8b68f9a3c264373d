#pragma once

// Small builders for UI widgets: each makes a UI object with its rect and component under a parent,
// the way scenes and tests lay them out.

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/ui.h"

namespace engine::widgets {

engine::GameObject* object(const std::string& name, engine::GameObject* parent);
// A screen root: a canvas.
engine::GameObject* canvas(const std::string& name = "Canvas");
// A panel: a plain UI object, shown or hidden as a whole.
engine::GameObject* panel(const std::string& name, engine::GameObject* parent, bool active = true);
engine::Text* label(const std::string& name, engine::GameObject* parent, const std::string& text = "");
engine::Image* image(const std::string& name, engine::GameObject* parent);
// An input field with its text label ("Text") and hint ("Placeholder").
engine::InputField* input(const std::string& name, engine::GameObject* parent, const std::string& hint,
                          engine::InputField::ContentType type = engine::InputField::ContentType::Standard);
// A button with its caption ("Text"); an empty caption: no caption object (an icon button).
engine::Button* button(const std::string& name, engine::GameObject* parent, const std::string& caption);
// A toggle with its caption ("Label").
engine::Toggle* toggle(const std::string& name, engine::GameObject* parent, const std::string& caption, bool on);

}  // namespace engine::widgets
