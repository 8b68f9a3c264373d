/*
 * Opens and closes a panel by scaling it, and switches the shared overlay along with it. The
 * panel's own scale serves as the size to grow to, so closing has to put it back for the next
 * opening.
 */
#include "foundation/popup_util.h"

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"

namespace Quillnet {

engine::GameObject* PopUpUtil::FindOverlay() {
    engine::GameObject* overlay = nullptr;
    // The `true` includes inactive images; without it an overlay switched off by ButtonCancel
    // could not be found again.
    for (engine::Image* image : engine::findObjectsOfType<engine::Image>(true)) {
        if (image->gameObject()->name() != "Blackin") continue;
        engine::Log::info(image->gameObject()->name());
        overlay = image->gameObject();
    }
    return overlay;
}

void PopUpUtil::ButtonClick(engine::GameObject* panel) {
    if (!panel) return;
    if (engine::GameObject* overlay = FindOverlay()) overlay->setActive(true);
    engine::Transform* t = panel->transform();
    // Read before the scale is zeroed, or the panel would grow from zero to zero.
    const engine::Vector3 target = t->localScale();
    t->setLocalScale(engine::Vector3::zero());
    panel->setActive(true);
    // Zeroed again because activation can run component code that changes the scale.
    t->setLocalScale(engine::Vector3::zero());
    engine::Tweens::scale(t, target, kShowSeconds).setEase(engine::Ease::OutBack);
}

void PopUpUtil::ButtonCancel(engine::GameObject* panel) {
    if (!panel) return;
    if (engine::GameObject* overlay = FindOverlay()) overlay->setActive(false);
    engine::Transform* t = panel->transform();
    const engine::Vector3 original = t->localScale();
    engine::Handle<engine::GameObject> handle(panel);
    engine::Tweens::scale(t, engine::Vector3::zero(), kHideSeconds)
        .setEase(engine::Ease::InBack)
        .onComplete([handle, original] {
            if (engine::GameObject* p = handle.get()) {
                p->setActive(false);
                // Restored only once the panel is inactive, so the full size does not flash up.
                p->transform()->setLocalScale(original);
            }
        });
}

}  // namespace Quillnet
