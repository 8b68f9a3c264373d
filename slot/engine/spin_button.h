#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"
#include "slot/engine/slot_controls.h"
#include "slot/toolkit/multicast.h"

namespace Spinwell {

// On the spin button: a tap spins, holding it down for more than holdTime switches auto mode on,
// and a press in auto mode ends auto mode.
class SpinButtonBehavior : public engine::Component,
                           public engine::IPointerDownHandler,
                           public engine::IPointerUpHandler,
                           public engine::IPointerExitHandler {
public:
    static constexpr float holdTime = 2.0f;

    engine::Handle<engine::Text> autoText;
    engine::Handle<SlotControls> slotControls;
    bool holdForAuto = false;
    Multicast<> ClickEvent;
    Multicast<bool> TrySetAutoEvent;

    SpinButtonBehavior() = default;
    SpinButtonBehavior(const SpinButtonBehavior&) = default;

    bool Up() const { return up_; }

    void onPointerDown(engine::PointerEventData& data) override;
    void onPointerUp(engine::PointerEventData& data) override;
    void onPointerExit(engine::PointerEventData& data) override;

protected:
    void start() override;
    void onDestroy() override;

private:
    engine::Routine HoldCheck(std::uint64_t press);
    bool interactable() const;
    bool inAuto() const;
    void refreshText();

    engine::Handle<engine::Button> button_;
    engine::Handle<SlotControls> listened_;
    Multicast<bool>::Token autoToken_ = 0;
    bool up_ = true;
    double downTime_ = 0.0;
    std::uint64_t press_ = 0;
    // This press switched auto mode on or off: lifting it is not a spin.
    bool pressChangedAuto_ = false;
};

}  // namespace Spinwell
