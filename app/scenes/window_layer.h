#pragma once

namespace Spinwell {
class SceneLoader;
}

namespace app {

// Every screen's window layer: a full-screen canvas holding the scene's GuiController, where the
// kit's windows open (the scene loader's loading popup among them).
void addWindowLayer();

// The loading popup of the scene loader: a kit window with a progress bar, its template kept
// (inactive) with the keep-alive loader.
void attachLoadingPopup(Spinwell::SceneLoader* loader);

}  // namespace app
