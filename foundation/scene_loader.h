#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/async_operation.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace Spinwell {

// The loading popup as the window layer shows it: a window with a progress slider.
class LoadingWindow {
public:
    virtual ~LoadingWindow() = default;
    // False once the window has gone (closed, or destroyed with its scene).
    virtual bool Exists() const = 0;
    // Whether the popup holds a slider; SetFillAmount does nothing without one.
    virtual bool HasSlider() const = 0;
    virtual void SetFillAmount(float amount) = 0;
    virtual void CloseWindow() = 0;
};

// Opens the loading popup and calls `opened` once it has finished its opening animation.
// Returns the open window (nullptr: none could be opened, and `opened` is still called).
using LoadingPopupOpener = std::function<std::shared_ptr<LoadingWindow>(std::function<void()> opened)>;

// Keep-alive scene switcher: loads a scene behind a paced progress bar and shows it only after
// the bar has been full for a second.
class SceneLoader : public engine::Component {
public:
    using ProgressCallback = std::function<void(float)>;
    using CompleteCallback = std::function<void()>;

    static inline engine::Handle<SceneLoader> Instance;

    // The loading popup; empty (the default) loads without a display.
    LoadingPopupOpener loadingPopup;

    // Displayed progress of the current load, 0..1.
    float loadProgress = 0.0f;
    // True while a load routine runs.
    bool loading = false;
    // The loading popup while it is open.
    std::shared_ptr<LoadingWindow> LoadGroup;
    // The engine's load of the target scene (held at 0.9 until the bar is done).
    std::optional<engine::AsyncOperation> asyncLoad;

    void LoadScene(int scene);
    void LoadScene(int scene, CompleteCallback completeCallBack);
    void LoadScene(int scene, ProgressCallback progresUpdate, CompleteCallback completeCallBack);
    void LoadScene(std::string_view sceneName);
    void ReLoadCurrentScene();

    static std::string GetCurrentSceneName();
    static int GetCurrentSceneBuildIndex();

    // Pacing of the bar.
    static constexpr float kApprLoadTimeStart = 0.25f;
    static constexpr float kApprLoadTimeMin = 0.2f;
    static constexpr float kApprLoadTimeMax = 5.0f;
    static constexpr int kSteps = 25;

protected:
    void awake() override;
    void onDestroy() override;

private:
    using Target = std::variant<int, std::string>;
    engine::Routine LoadRoutine(Target target, ProgressCallback progress, CompleteCallback complete);
};

}  // namespace Spinwell

namespace Quillnet {
using Spinwell::SceneLoader;
}  // namespace Quillnet
