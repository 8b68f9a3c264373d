/*
 * Passes clicks on to onClick only while interactable, and remaps its references after the base's.
 */
#include "engine/ui/button.h"

namespace engine {

bool Button::click() {
    if (!isInteractable()) return false;
    onClick.invoke();
    return true;
}

void Button::remapReferences(const Remap& remap) {
    Selectable::remapReferences(remap);
    onClick.remap(remap);
}

}  // namespace engine
