#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

// A push button.
class Button : public Selectable {
public:
    Button() = default;
    Button(const Button&) = default;

    // Runs when the user clicks the button.
    UIEvent<> onClick;

    // A user's click: runs onClick when the button is interactable and live, else nothing.
    // Returns whether the click was taken.
    bool click();

protected:
    void remapReferences(const Remap& remap) override;
};

}  // namespace engine
