#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"

namespace engine {

// Base of the widgets the user acts on (buttons, toggles, sliders, input fields). A widget reacts
// to the user only while it is interactable, enabled and its object active in the hierarchy;
// code may still change its value at any time.
class Selectable : public Component {
public:
    bool interactable() const { return interactable_; }
    void setInteractable(bool value) { interactable_ = value; }
    // A tap or drag would do something now.
    bool isInteractable() const { return interactable_ && isActiveAndEnabled(); }

    // The graphic that shows the widget's state (tinted by the screen; nothing is drawn here).
    Handle<Graphic> targetGraphic;

protected:
    Selectable() = default;
    Selectable(const Selectable&) = default;
    void remapReferences(const Remap& remap) override { remap(targetGraphic); }

private:
    bool interactable_ = true;
};

}  // namespace engine
