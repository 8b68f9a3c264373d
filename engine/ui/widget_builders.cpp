/*
 * Builds ready-made widget objects in code. Everything starts from object(), which creates a named
 * object with a RectTransform; the other builders add their component and any child labels. Most
 * return the component, while canvas() and panel() return the object itself.
 */
#include "engine/ui/widget_builders.h"

namespace engine::widgets {

engine::GameObject* object(const std::string& name, engine::GameObject* parent) {
    auto* g = engine::GameObject::create(name, parent);
    // Added first, so the widget component and any children find the rectangle already in place.
    g->addComponent<engine::RectTransform>();
    return g;
}

engine::GameObject* canvas(const std::string& name) {
    auto* g = object(name, nullptr);
    g->addComponent<engine::Canvas>();
    return g;
}

engine::GameObject* panel(const std::string& name, engine::GameObject* parent, bool active) {
    auto* g = object(name, parent);
    g->setActive(active);
    return g;
}

engine::Text* label(const std::string& name, engine::GameObject* parent, const std::string& text) {
    auto* t = object(name, parent)->addComponent<engine::Text>();
    t->setText(text);
    return t;
}

engine::Image* image(const std::string& name, engine::GameObject* parent) {
    return object(name, parent)->addComponent<engine::Image>();
}

engine::InputField* input(const std::string& name, engine::GameObject* parent, const std::string& hint,
                          engine::InputField::ContentType type) {
    auto* g = object(name, parent);
    auto* field = g->addComponent<engine::InputField>();
    field->setContentType(type);
    // Both labels are children of the field's own object, and the field is told which one shows
    // the text and which the hint.
    field->setTextComponent(label("Text", g));
    field->setPlaceholder(label("Placeholder", g, hint));
    return field;
}

engine::Button* button(const std::string& name, engine::GameObject* parent, const std::string& caption) {
    auto* g = object(name, parent);
    auto* b = g->addComponent<engine::Button>();
    // An empty caption creates no child at all, unlike toggle(), which makes its label regardless.
    if (!caption.empty()) label("Text", g, caption);
    return b;
}

engine::Toggle* toggle(const std::string& name, engine::GameObject* parent, const std::string& caption, bool on) {
    auto* g = object(name, parent);
    auto* t = g->addComponent<engine::Toggle>();
    // A new toggle starts on, so false has to be stored too; this is a starting state, not a
    // change to announce.
    t->setIsOnWithoutNotify(on);
    label("Label", g, caption);
    return t;
}

}  // namespace engine::widgets
