/*
 * Declares a component whose one action is to hide its label.
 */
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"

namespace Quillnet {

// Hides its label when enabled; sends nothing.
class PingManager : public engine::Component {
public:
    std::string pingTarget;
    engine::Handle<engine::Text> pingText;
    float pingInterval = 2.0f;

protected:
    void onEnable() override;
    // Hands over the one object reference held here; another handle field would need the same.
    void remapReferences(const engine::Remap& remap) override { remap(pingText); }
};

}  // namespace Quillnet
