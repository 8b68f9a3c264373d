#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/slider.h"

namespace Quillnet {

// The start-up screen: turns to landscape, fills its bar over two seconds of game time, then
// opens "HomePage" when a user id is stored, else "LoginRegister".
class LoadingManager : public engine::Component {
public:
    engine::Handle<engine::Slider> slider;
    float duration = 2.0f;
    float startTime = 0.0f;
    float startValue = 0.0f;
    float targetValue = 1.0f;

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;
    void remapReferences(const engine::Remap& remap) override { remap(slider); }

private:
    engine::Routine Fill();
    void SetBar(float value);
};

}  // namespace Quillnet
