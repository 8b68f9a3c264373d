/*
 * Turns pointer events into two flags, derives one selection state from them and shows it as the
 * target image's override sprite. Each handler updates its flags first and then calls
 * applyState(), which reads them back through currentSelectionState().
 */
#include "engine/ui/selectable.h"

namespace engine {

Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!interactable_) return SelectionState::Disabled;
    // Needs both flags: dragging a held press off the widget gives Normal, and dragging it back
    // gives Pressed again.
    if (pointerDown_ && pointerInside_) return SelectionState::Pressed;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::applyState() {
    if (transition != Transition::SpriteSwap) return;
    // The cast gives null for an unset target as well as for a graphic that isn't an Image.
    auto* image = dynamic_cast<Image*>(targetGraphic.get());
    if (!image) return;
    switch (currentSelectionState()) {
        case SelectionState::Normal:
            image->setOverrideSprite(nullptr);
            break;
        case SelectionState::Highlighted:
            image->setOverrideSprite(spriteState.highlightedSprite);
            break;
        case SelectionState::Pressed:
            image->setOverrideSprite(spriteState.pressedSprite);
            break;
        case SelectionState::Selected:
            image->setOverrideSprite(spriteState.selectedSprite);
            break;
        case SelectionState::Disabled:
            image->setOverrideSprite(spriteState.disabledSprite);
            break;
    }
}

void Selectable::onPointerDown(PointerEventData& data) {
    if (data.button != PointerButton::Left) return;
    pointerDown_ = true;
    pointerInside_ = true;  // a press is over what it presses
    applyState();
}

void Selectable::onPointerUp(PointerEventData& data) {
    if (data.button != PointerButton::Left) return;
    pointerDown_ = false;
    applyState();
}

void Selectable::onPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    applyState();
}

void Selectable::onPointerExit(PointerEventData&) {
    pointerInside_ = false;
    applyState();
}

void Selectable::onDisable() {
    // Cleared so that a widget disabled in mid-press doesn't still count as pressed when it is
    // enabled again.
    pointerDown_ = pointerInside_ = false;
    applyState();
}

}  // namespace engine
