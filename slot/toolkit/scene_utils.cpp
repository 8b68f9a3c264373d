/*
 * Small components that pass a call or a stored setting on to their own game object or to a
 * component found beside them. Most look the target up at each call and do nothing if it is
 * absent. CanvasSetCam instead caches its handles and retries every update, while SpriteText keeps
 * its sorting values in fields and copies them to the renderer on each refresh.
 */
#include "slot/toolkit/scene_utils.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/render/sorting_layer.h"
#include "engine/render/sprite_renderer.h"
#include "slot/toolkit/tween_ext.h"

namespace Spinwell {

void SceneObjectToggle::Toggle() { gameObject()->setActive(!isActiveAndEnabled()); }
void SceneObjectToggle::SetActive(bool active) { gameObject()->setActive(active); }
void SceneObjectToggle::SetInvActive(bool active) { gameObject()->setActive(!active); }
void SceneObjectToggle::SetActiveTrue() { gameObject()->setActive(true); }
void SceneObjectToggle::SetActiveFalse() { gameObject()->setActive(false); }

void SceneObjectToggle::SetActiveTrueDelay(float seconds) {
    // The callback holds a handle, not a raw pointer, because this component may be destroyed
    // before the delay ends; the call is then skipped.
    const engine::Handle<SceneObjectToggle> self(this);
    TweenExt::DelayAction(SceneObject(gameObject()), seconds, [self] {
        if (SceneObjectToggle* t = self.get()) t->SetActiveTrue();
    });
}

void SceneObjectToggle::SetActiveFalseDelay(float seconds) {
    const engine::Handle<SceneObjectToggle> self(this);
    TweenExt::DelayAction(SceneObject(gameObject()), seconds, [self] {
        if (SceneObjectToggle* t = self.get()) t->SetActiveFalse();
    });
}

// An Image takes precedence: if the object also has a SpriteRenderer, that one keeps its sprite.
void SceneObjectToggle::SetSprite(engine::SpriteRef sprite) {
    if (auto* image = gameObject()->getComponent<engine::Image>())
        image->setSprite(std::move(sprite));
    else if (auto* sr = gameObject()->getComponent<engine::SpriteRenderer>())
        sr->setSprite(std::move(sprite));
}

void CanvasSetCam::update() {
    // Handles are looked up again whenever they come back null, so a camera that appears later is
    // still picked up.
    if (!cam.get()) cam = engine::Handle<engine::Camera>(engine::Camera::main());
    if (!c.get()) c = engine::Handle<engine::Canvas>(gameObject()->getComponent<engine::Canvas>());
    engine::Canvas* canvas = c.get();
    if (!cam.get() || !canvas) {
        engine::Log::warning("Camera not set to canvas, canvas component not found");
        return;
    }
    // A camera the canvas already has is left in place, even if it differs from cam.
    if (!canvas->worldCamera.get()) {
        canvas->worldCamera = cam;
        engine::Log::info("Camera set complete");
    }
}

engine::Renderer* SpriteText::rend() { return gameObject()->getComponent<engine::Renderer>(); }

void SpriteText::SetSortingLayerID(int id) {
    const auto layers = engine::SortingLayer::layers();
    // With no layers at all there is nothing to fall back on, so the id is kept as given.
    sortingLayerID = engine::SortingLayer::IsValid(id) || layers.empty() ? id : layers.front().id;
    RefreshSort();
}

void SpriteText::SetSortingOrder(int order) {
    sortingOrder = order;
    RefreshSort();
}

void SpriteText::RefreshSort() {
    if (engine::Renderer* r = rend()) {
        r->setSortingLayerID(sortingLayerID);
        r->setSortingOrder(sortingOrder);
    }
}

void SpriteText::OnValidate() {
    // Corrects the field only; the renderer gets the value at the next RefreshSort.
    if (sortingOrder < 0) sortingOrder = 0;
}

// Passing the stored id through the setter replaces an unknown layer and also applies the stored
// order, since RefreshSort writes both.
void SpriteText::start() { SetSortingLayerID(sortingLayerID); }

void OutText::SetText(std::string text) {
    if (auto* label = gameObject()->getComponent<engine::Text>()) label->setText(std::move(text));
}
void OutText::IntToText(int value) { SetText(std::to_string(value)); }

void OutTextMesh::SetText(std::string text) {
    if (auto* mesh = gameObject()->getComponent<engine::TextMesh>()) mesh->setText(std::move(text));
}
void OutTextMesh::IntToText(int value) { SetText(std::to_string(value)); }

}  // namespace Spinwell
