#pragma once

#include "engine/math/vector2.h"

namespace Spinwell {
class GuiController;
class SceneLoader;
}  // namespace Spinwell

namespace app {

// Every screen's window layer: a full-screen canvas holding the scene's GuiController, where the
// kit's windows open (the scene loader's loading popup among them). A scene that made its own
// keeps it; either way the scene's controller is returned.
Spinwell::GuiController* addWindowLayer();

// The screen the app's layouts are made for.
inline constexpr engine::Vector2 kScreenSize{1080.0f, 1920.0f};

// The loading popup of the scene loader: a kit window with a progress bar, its template kept
// (inactive) with the keep-alive loader.
void attachLoadingPopup(Spinwell::SceneLoader* loader);

}  // namespace app
