#pragma once

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace Quillnet {

// Keep-alive service: keeps the app running in the background and the screen awake, shows toasts
// and switches scenes by name at once (no loading display).
class LoaderUtil : public engine::Component {
public:
    static inline engine::Handle<LoaderUtil> instance;

    void ShowToast(std::string_view message);
    // Loads the named scene in the background and shows it as soon as it is ready.
    void LoadScene(std::string_view scene_name);

protected:
    void awake() override;
    void onApplicationQuit() override;
};

}  // namespace Quillnet
