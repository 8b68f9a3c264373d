/*
 * Wraps a popup as the window object a scene loader drives. The returned opener shows the popup
 * through the window layer, and each KitLoadingWindow then forwards progress and closing to it.
 * The wrapper may outlive the popup, so it keeps handles and resolves them on each call.
 */
#include "slot/toolkit/kit_loading_popup.h"

#include <memory>
#include <utility>

#include "engine/core/game_object.h"
#include "slot/toolkit/p_slider.h"

namespace Spinwell {
namespace {

class KitLoadingWindow : public LoadingWindow {
public:
    explicit KitLoadingWindow(PopUpsController* window) : window_(window) {
        if (window) slider_ = window->gameObject()->getComponentInChildren<PSlider>(true);
    }
    bool Exists() const override {
        const PopUpsController* w = window_.get();
        // A popup already marked for destruction counts as gone.
        return w && !w->isPendingDestroy();
    }
    bool HasSlider() const override { return slider_.exists(); }
    void SetFillAmount(float amount) override {
        if (PSlider* s = slider_.get()) s->SetFillAmount(amount);
    }
    void CloseWindow() override {
        if (PopUpsController* w = window_.get()) w->CloseWindow();
    }

private:
    engine::Handle<PopUpsController> window_;
    engine::Handle<PSlider> slider_;
};

}  // namespace

LoadingPopupOpener KitLoadingPopup(engine::Handle<PopUpsController> popupTemplate) {
    // The window layer found on first use, looked up again once its scene has gone.
    auto mGUI = std::make_shared<engine::Handle<GuiController>>();
    // Copies of the opener share one cached layer through the shared pointer.
    return [popupTemplate, mGUI](std::function<void()> opened) -> std::shared_ptr<LoadingWindow> {
        if (!*mGUI) *mGUI = GuiController::Instance;
        GuiController* gui = mGUI->get();
        PopUpsController* window =
            gui ? gui->ShowPopUp(popupTemplate.get(), [opened](PopUpsController*) { opened(); }, {}) : nullptr;
        if (!window) {
            // No popup will report back here, so the callback runs directly, before the null
            // return.
            opened();
            return nullptr;
        }
        return std::make_shared<KitLoadingWindow>(window);
    };
}

}  // namespace Spinwell
