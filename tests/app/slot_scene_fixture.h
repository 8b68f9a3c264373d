#pragma once

// Opens the app's slot scene on its own (build index 0) with the wallet holding `wallet`, lets its starts
// run and returns its slot controller (nullptr when the scene made none).

#include <string>

#include "app/scenes/slot_scene.h"
#include "engine/core/engine.h"
#include "engine/core/virtual_clock.h"
#include "slot/engine/slot_controller.h"
#include "tests/support/store_fixture.h"

namespace testsupport {

inline Spinwell::SlotController* openSlotScene(ScopedDeviceStore& store, engine::VirtualClock& clock,
                                               const std::string& wallet) {
    store.store().setString("wallet", wallet);
    engine::SceneManager::setBuildScene(0, "Slot", &app::buildSlotScene);
    engine::SceneManager::loadScene("Slot");
    clock.step(2);
    return engine::findObjectOfType<Spinwell::SlotController>();
}

}  // namespace testsupport
