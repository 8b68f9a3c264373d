#pragma once

namespace engine {
class Scene;
}

namespace app {

// "Slot" (build index 5): the slot machine of app/files/Slot/default_machine.json. The balance is
// the platform's "wallet" value.
void buildSlotScene(engine::Scene& scene);

}  // namespace app
