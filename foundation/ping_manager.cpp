/*
 * Switches off the label's whole object on enable, if one is set.
 */
#include "foundation/ping_manager.h"

#include "engine/core/game_object.h"

namespace Quillnet {

void PingManager::onEnable() {
    if (engine::Text* label = pingText.get()) label->gameObject()->setActive(false);
}

}  // namespace Quillnet
