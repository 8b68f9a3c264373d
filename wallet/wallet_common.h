#pragma once

// Small pieces the wallet screens share.

#include <limits>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/media/sprite.h"
#include "engine/ui/ui.h"
#include "foundation/api_manager.h"
#include "foundation/configuration.h"
#include "foundation/form_data.h"

namespace Quillnet {

inline APIManager& Backend() {
    if (!APIManager::Instance) throw RequestFailed("no backend client");
    return *APIManager::Instance;
}

// `user_id` and `token` from the store: the fields every wallet request starts with.
inline FormData UserForm() { return {{"user_id", Configuration::GetId()}, {"token", Configuration::GetToken()}}; }

inline void SetText(const engine::Handle<engine::Text>& label, const std::string& text) {
    if (auto* l = label.get()) l->setText(text);
}
inline void SetText(const engine::Handle<engine::InputField>& field, const std::string& text) {
    if (auto* f = field.get()) f->setText(text);
}
inline std::string TextOf(const engine::Handle<engine::InputField>& field) {
    auto* f = field.get();
    return f ? f->text() : std::string();
}
inline std::string TextOf(const engine::Handle<engine::Text>& label) {
    auto* l = label.get();
    return l ? l->text() : std::string();
}
template <class T>
void SetActive(const engine::Handle<T>& object, bool active) {
    if (auto* g = object.get()) g->gameObject()->setActive(active);
}
inline void SetActive(const engine::Handle<engine::GameObject>& object, bool active) {
    if (auto* g = object.get()) g->setActive(active);
}

inline int ClampToInt(long long value) {
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// A copy of a row or chip template under `parent`, active, named as the template (so its path
// reads "Rows/Row[2]", not "Row(Clone)").
template <class T>
T* Spawn(T* templ, engine::GameObject* parent) {
    T* copy = engine::instantiate(templ, parent->transform());
    copy->gameObject()->setName(templ->gameObject()->name());
    copy->gameObject()->setActive(true);
    return copy;
}
inline engine::GameObject* Spawn(engine::GameObject* templ, engine::GameObject* parent) {
    engine::GameObject* copy = engine::instantiate(templ, parent->transform());
    copy->setName(templ->name());
    copy->setActive(true);
    return copy;
}

// Destroys every child of `parent` (at the end of the frame).
inline void DestroyChildren(const engine::Handle<engine::GameObject>& parent) {
    if (auto* p = parent.get())
        for (const auto& child : p->childObjects()) engine::destroy(child.get());
}

// The `nth` text label among the components of child `index` of `row` and its children, or nullptr.
inline engine::Text* ChildText(engine::GameObject* row, std::size_t index, std::size_t nth = 0) {
    if (!row || index >= row->childObjects().size()) return nullptr;
    auto labels = row->childObjects()[index]->getComponentsInChildren<engine::Text>(true);
    return nth < labels.size() ? labels[nth] : nullptr;
}

// The whole picture of a downloaded sprite with its pivot at the bottom-left corner.
inline engine::SpriteRef BottomLeftSprite(const engine::SpriteRef& sprite) {
    if (!sprite || !sprite->texture()) return sprite;
    const auto& t = sprite->texture();
    return engine::Sprite::create(t, engine::Rect(0, 0, static_cast<float>(t->width()), static_cast<float>(t->height())),
                                  engine::Vector2(0, 0));
}

}  // namespace Quillnet
