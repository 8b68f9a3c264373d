#pragma once

#include "engine/core/object.h"
#include "foundation/scene_loader.h"
#include "slot/toolkit/gui_controller.h"

namespace Spinwell {

// The scene loader's loading popup as a kit window: opened through the scene's window layer, its
// first slider filled with the progress. Without a window layer or template the load shows nothing
// (and is not held up).
LoadingPopupOpener KitLoadingPopup(engine::Handle<PopUpsController> popupTemplate);

}  // namespace Spinwell
