#pragma once

#include "engine/ui/pointer_events.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

// An on/off switch.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    Toggle() = default;
    Toggle(const Toggle&) = default;

    // Runs with the new state each time the state changes.
    UIEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Changes the state and runs onValueChanged; setting the state it already has does nothing.
    void setIsOn(bool on);
    // Changes the state without telling the listeners (screens showing a stored setting).
    void setIsOnWithoutNotify(bool on) { isOn_ = on; }

    // A user's tap: flips the state when the toggle is interactable and live. Returns whether taken.
    bool click();
    // A tap delivered by the event system.
    void onPointerClick(PointerEventData&) override { click(); }

protected:
    void remapReferences(const Remap& remap) override;

private:
    bool isOn_ = true;
};

}  // namespace engine
