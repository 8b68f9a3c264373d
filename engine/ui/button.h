#pragma once

#include "engine/ui/pointer_events.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

// A push button.
class Button : public Selectable, public IPointerClickHandler {
public:
    Button() = default;
    Button(const Button&) = default;

    // Runs when the user clicks the button.
    UIEvent<> onClick;

    // A user's click: runs onClick when the button is interactable and live, else nothing.
    // Returns whether the click was taken.
    bool click();
    // A click delivered by the event system.
    void onPointerClick(PointerEventData&) override { click(); }

protected:
    void remapReferences(const Remap& remap) override;
};

}  // namespace engine
