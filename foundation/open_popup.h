#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace Quillnet {

// Placed on a popup panel: it grows in when enabled and shrinks out when disabled, and its
// buttons close panels with the same shrink.
class OpenPopup : public engine::Component {
public:
    // The panel that the disable animation deactivates (its root when not set).
    engine::Handle<engine::GameObject> Penal;

    // Shrinks an active panel out and deactivates it; its scale comes back after 0.2 s unless it
    // is the "backpanel".
    void ClosePanel(engine::GameObject* panelToClose);
    // Shrinks the panel out, deactivates it and gives it back its full scale.
    void OnCloseObject(engine::GameObject* panel);

    static constexpr float kSeconds = 0.2f;

protected:
    void onEnable() override;
    void onDisable() override;
    void remapReferences(const engine::Remap& remap) override { remap(Penal); }

private:
    void LogRoot() const;
};

}  // namespace Quillnet
