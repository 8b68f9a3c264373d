/*
 * Stores an on/off state before notifying listeners, so they read the new value; taps pass an
 * interactability check first.
 */
#include "engine/ui/toggle.h"

namespace engine {

void Toggle::setIsOn(bool on) {
    if (isOn_ == on) return;
    isOn_ = on;
    onValueChanged.invoke(on);
}

bool Toggle::click() {
    if (!isInteractable()) return false;
    setIsOn(!isOn_);
    return true;
}

void Toggle::remapReferences(const Remap& remap) {
    Selectable::remapReferences(remap);
    onValueChanged.remap(remap);
}

}  // namespace engine
