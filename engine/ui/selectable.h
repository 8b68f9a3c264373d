#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"

namespace engine {

// Base of the widgets the user acts on (buttons, toggles, sliders, input fields). A widget reacts
// to the user only while it is interactable, enabled and its object active in the hierarchy;
// code may still change its value at any time.
//
// Its look follows the pointer (from the event system): pressed while a pointer that went down on
// it is held over it, highlighted while one is over it, disabled while not interactable. With
// the sprite-swap transition the target image shows the state's sprite in place of its own
// (Image::overrideSprite; none for the normal state or a state without a sprite).
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class Transition { None, ColorTint, SpriteSwap, Animation };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
    struct SpriteState {
        SpriteRef highlightedSprite;
        SpriteRef pressedSprite;
        SpriteRef selectedSprite;
        SpriteRef disabledSprite;
    };

    bool interactable() const { return interactable_; }
    void setInteractable(bool value) {
        interactable_ = value;
        applyState();
    }
    // A tap or drag would do something now.
    bool isInteractable() const { return interactable_ && isActiveAndEnabled(); }

    // The graphic that shows the widget's state (tinted by the screen; nothing is drawn here).
    Handle<Graphic> targetGraphic;
    Transition transition = Transition::ColorTint;
    SpriteState spriteState;
    SelectionState currentSelectionState() const;

    void onPointerDown(PointerEventData& data) override;
    void onPointerUp(PointerEventData& data) override;
    void onPointerEnter(PointerEventData& data) override;
    void onPointerExit(PointerEventData& data) override;

protected:
    Selectable() = default;
    Selectable(const Selectable&) = default;
    void remapReferences(const Remap& remap) override { remap(targetGraphic); }
    void onDisable() override;
    // Shows the current state (sprite swap).
    void applyState();

private:
    bool interactable_ = true;
    bool pointerDown_ = false;
    bool pointerInside_ = false;
};

}  // namespace engine
