/*
 * Animates panels by tweening their scale between zero and one, and deactivates them when a shrink
 * completes. Enabling and disabling the component drive its own transform, while ClosePanel and
 * OnCloseObject work on the panel passed in. The callbacks hold handles and look the object up
 * again when they run, because it may be destroyed during the animation.
 */
#include "foundation/open_popup.h"

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "foundation/common_util.h"

namespace Quillnet {

void OpenPopup::LogRoot() const { engine::Log::info("Root:" + transform()->root()->gameObject()->name()); }

void OpenPopup::onEnable() {
    // A close still running from a moment ago must not shut the panel that is opening now.
    engine::Tweens::kill(transform());
    // Keeps the panel invisible through the 0.2 s delay; the growth takes another 0.2 s, so it is
    // at full size about 0.4 s after being enabled.
    transform()->setLocalScale(engine::Vector3::zero());
    engine::Handle<engine::Transform> self(transform());
    engine::Tweens::delayedCall(
        kSeconds,
        [self] {
            // The whole opening runs in real time: a paused game (time scale 0) still shows its popups.
            if (engine::Transform* t = self.get())
                engine::Tweens::scale(t, engine::Vector3::one(), kSeconds)
                    .setEase(engine::Ease::OutBack)
                    .setIgnoreTimeScale();
        },
        transform())
        .setIgnoreTimeScale();
}

void OpenPopup::onDisable() {
    LogRoot();
    engine::Transform* t = transform();
    t->setLocalScale(engine::Vector3::one());
    engine::Handle<engine::GameObject> penal = Penal;
    // Looked up now, so the callback depends neither on this component nor on its transform.
    engine::Handle<engine::GameObject> root(t->root()->gameObject());
    engine::Tweens::scale(t, engine::Vector3::zero(), kSeconds)
        .setEase(engine::Ease::InBack)
        .onComplete([penal, root] {
            // A Penal that was set but has since been destroyed leaves nothing to deactivate; the
            // root is the fallback only when Penal was never set.
            if (penal.wasSet()) {
                if (engine::GameObject* p = penal.get()) p->setActive(false);
            } else if (engine::GameObject* r = root.get()) {
                r->setActive(false);
            }
        });
    t->setLocalScale(engine::Vector3::one());
}

void OpenPopup::ClosePanel(engine::GameObject* panelToClose) {
    if (!panelToClose || !panelToClose->activeSelf()) return;
    engine::Handle<engine::GameObject> panel(panelToClose);
    engine::Tweens::scale(panelToClose->transform(), engine::Vector3::zero(), kSeconds)
        .setEase(engine::Ease::InBack)
        .onComplete([panel] {
            engine::GameObject* p = panel.get();
            if (!p) return;
            p->setActive(false);
            // The scale is restored in a second step, 0.2 s after the panel is deactivated, and
            // the panel is looked up once more because it may be gone by then.
            engine::Tweens::delayedCall(
                kSeconds,
                [panel] {
                    engine::GameObject* q = panel.get();
                    if (!q) return;
                    CommonUtil::CheckLog("+ back " + q->name());
                    if (q->name() != "backpanel") q->transform()->setLocalScale(engine::Vector3::one());
                },
                p)
                .setIgnoreTimeScale();
        });
}

// Unlike ClosePanel, this also accepts an inactive panel and restores the scale in the same
// callback that deactivates it, whatever the panel's name.
void OpenPopup::OnCloseObject(engine::GameObject* panel) {
    LogRoot();
    if (!panel) return;
    // Makes the shrink start from full size, whatever scale an earlier animation left.
    panel->transform()->setLocalScale(engine::Vector3::one());
    engine::Handle<engine::GameObject> handle(panel);
    engine::Tweens::scale(panel->transform(), engine::Vector3::zero(), kSeconds)
        .setEase(engine::Ease::InBack)
        .onComplete([handle] {
            if (engine::GameObject* p = handle.get()) {
                p->setActive(false);
                p->transform()->setLocalScale(engine::Vector3::one());
            }
        });
}

}  // namespace Quillnet
