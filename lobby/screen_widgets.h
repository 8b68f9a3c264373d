#pragma once

// Small null-safe writes to a screen's widgets: a field the scene left unset is skipped.

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/media/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"

namespace Quillnet::screen {

inline void SetText(const engine::Handle<engine::Text>& label, const std::string& text) {
    if (auto* l = label.get()) l->setText(text);
}

inline void SetText(const engine::Handle<engine::InputField>& field, const std::string& text) {
    if (auto* f = field.get()) f->setText(text);
}

// The input's text, "" when the field is missing.
inline std::string TextOf(const engine::Handle<engine::InputField>& field) {
    if (auto* f = field.get()) return f->text();
    return {};
}

inline void SetSprite(const engine::Handle<engine::Image>& image, const engine::SpriteRef& sprite) {
    if (auto* i = image.get()) i->setSprite(sprite);
}

inline void SetActive(const engine::Handle<engine::GameObject>& object, bool active) {
    if (auto* g = object.get()) g->setActive(active);
}

// Shows or hides the object an image sits on's parent (a picture's frame).
inline void SetParentActive(const engine::Handle<engine::Image>& image, bool active) {
    if (auto* i = image.get())
        if (auto* parent = i->gameObject()->parent()) parent->setActive(active);
}

}  // namespace Quillnet::screen
