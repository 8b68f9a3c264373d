/*
 * Turns pointer events on a button into a spin through ClickEvent, or into a request to start or
 * end auto mode through TrySetAutoEvent. The auto state is read from slotControls each time it is
 * needed, and the label is refreshed on ChangeAutoStateEvent. onPointerDown opens a press and may
 * start HoldCheck; pointer up or exit sets up_, which ends that wait.
 */
#include "slot/engine/spin_button.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace Spinwell {

void SpinButtonBehavior::start() {
    button_ = getComponent<engine::Button>();
    if (auto* c = slotControls.get()) {
        engine::Handle<SpinButtonBehavior> self(this);
        listened_ = c;
        autoToken_ = c->ChangeAutoStateEvent.Add([self](bool) {
            if (auto* me = self.get()) me->refreshText();
        });
    }
    refreshText();
}

void SpinButtonBehavior::onDestroy() {
    // listened_ is the object start() subscribed to, so the token goes back to it even if
    // slotControls has been reassigned since.
    if (auto* c = listened_.get()) c->ChangeAutoStateEvent.Remove(autoToken_);
}

void SpinButtonBehavior::refreshText() {
    auto* label = autoText.get();
    if (!label) return;
    const auto* c = slotControls.get();
    label->setText(!c ? "" : (c->Auto() ? "AUTO" : "Hold for AutoSpin"));
}

bool SpinButtonBehavior::interactable() const {
    const auto* b = button_.get();
    return b && b->isInteractable();
}

bool SpinButtonBehavior::inAuto() const {
    const auto* c = slotControls.get();
    return c && c->Auto();
}

void SpinButtonBehavior::onPointerDown(engine::PointerEventData&) {
    if (!interactable()) return;
    up_ = false;
    pressChangedAuto_ = false;
    ++press_;
    if (inAuto()) {
        pressChangedAuto_ = true;
        TrySetAutoEvent.Invoke(false);
        return;
    }
    downTime_ = engine::Time::timeAsDouble();
    if (holdForAuto) startRoutine(HoldCheck(press_));
}

engine::Routine SpinButtonBehavior::HoldCheck(std::uint64_t press) {
    // The press number ends an older routine: a quick release and new press set up_ back to false
    // before it resumes, and both would otherwise wait on the new press.
    while (!up_ && press == press_) {
        if (engine::Time::timeAsDouble() - downTime_ > static_cast<double>(holdTime)) {
            pressChangedAuto_ = true;
            TrySetAutoEvent.Invoke(true);
            co_return;
        }
        co_await engine::endOfFrame();
    }
}

void SpinButtonBehavior::onPointerExit(engine::PointerEventData&) { up_ = true; }

void SpinButtonBehavior::onPointerUp(engine::PointerEventData&) {
    if (!interactable()) return;
    up_ = true;
    if (inAuto() || pressChangedAuto_) return;
    engine::Log::info(gameObject()->name() + " Was up." + " SpinType: auto - " + (inAuto() ? "True" : "False"));
    ClickEvent.Invoke();
}

}  // namespace Spinwell
