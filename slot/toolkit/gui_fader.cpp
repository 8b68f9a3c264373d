/*
 * Runs the opening and closing animations of a window as tweens that are keyed to the fader's own
 * game object. FadeIn and FadeOut first go through ready, which captures the background's and
 * panel's objects once and makes sure options exist; animate then picks the alpha, move or scale
 * method from those options. The alpha methods work on the captured objects, while move and scale
 * work on guiPanel directly. Both directions end in endIn or endOut, which run the caller's
 * completion and then the fader's own callback. MoveIn stores the panel's starting position, and
 * MoveOut can send the panel back to it.
 */
#include "slot/toolkit/gui_fader.h"

#include <utility>

#include "engine/core/game_object.h"
#include "slot/toolkit/simple_tween.h"

namespace Spinwell {

WindowOpions::WindowOpions(const MoveAnim& in, const MoveAnim& out)
    : inAnim(WinAnimType::Move), outAnim(WinAnimType::Move), inMoveAnim(in), outMoveAnim(out) {}

WindowOpions::WindowOpions(const ScaleAnim& in, const ScaleAnim& out)
    : inAnim(WinAnimType::Scale), outAnim(WinAnimType::Scale), inScaleAnim(in), outScaleAnim(out) {}

// Sets no animation kind, because both kinds already default to AlphaFade.
WindowOpions::WindowOpions(const FadeAnim& in, const FadeAnim& out) : inFadeAnim(in), outFadeAnim(out) {}

// ---- captured objects ------------------------------------------------------------------------

FaderObject::FaderObject(engine::GameObject* object) : gOb(object) {
    // With no object the handles stay empty and the alphas stay 0, so later calls change nothing
    // but currAlpha.
    if (!object) return;
    image = object->getComponent<engine::Image>();
    text = object->getComponent<engine::Text>();
    // When an object has both a text and an image, the text's alpha is the one remembered, and
    // SetAlpha and SetInitState then apply a single value to both.
    if (text)
        initAlpha = text->alpha();
    else if (image)
        initAlpha = image->alpha();
    isInitActiv = object->activeSelf();
    currAlpha = initAlpha;
}

float FaderObject::GetAlpha(const engine::Graphic* graphic) { return graphic ? graphic->alpha() : 0.0f; }

void FaderObject::SetAlpha(float a) {
    currAlpha = a;
    if (engine::Text* t = text.get()) t->setAlpha(a);
    if (engine::Image* i = image.get()) i->setAlpha(a);
}

// Scales the captured alpha, not the current one, so repeated calls do not compound: an object
// captured at 0.8 gets 0.4 for k = 0.5, however often it is called.
void FaderObject::SetAlphaK(float k) { SetAlpha(initAlpha * k); }

void FaderObject::SetActive(bool active) {
    if (engine::GameObject* g = gOb.get()) g->setActive(active);
}

void FaderObject::SetInitState() {
    if (engine::Text* t = text.get()) t->setAlpha(initAlpha);
    if (engine::Image* i = image.get()) i->setAlpha(initAlpha);
    SetActive(isInitActiv);
    currAlpha = initAlpha;
}

namespace {
// Walks depth first, adding each child before its own descendants, so the whole subtree is
// captured whether or not an object is active.
void captureBelow(engine::GameObject* object, std::vector<FaderObject>& out) {
    for (const auto& child : object->childObjects()) {
        out.emplace_back(child.get());
        captureBelow(child.get(), out);
    }
}
}  // namespace

// The root goes into both lists as two separate entries. Alpha has to be set on each object, but
// activity is switched on the root alone, which hides the subtree without disturbing the
// children's own active flags. A null root leaves both lists empty.
FaderObjectsRec::FaderObjectsRec(engine::GameObject* root) {
    if (!root) return;
    fObjects.emplace_back(root);
    parents.emplace_back(root);
    captureBelow(root, fObjects);
}

void FaderObjectsRec::SetAlpha(float a) {
    for (auto& o : fObjects) o.SetAlpha(a);
}
void FaderObjectsRec::SetAlphaK(float k) {
    for (auto& o : fObjects) o.SetAlphaK(k);
}
void FaderObjectsRec::SetActive(bool active) {
    for (auto& o : parents) o.SetActive(active);
}
void FaderObjectsRec::SetInitState() {
    for (auto& o : fObjects) o.SetInitState();
}
// Does not look for duplicates: if one root lies under the other, its objects are listed twice.
// Both entries write the same value during a fade, since each works from an alpha captured before
// the fade changed anything.
void FaderObjectsRec::Add(const FaderObjectsRec& other) {
    fObjects.insert(fObjects.end(), other.fObjects.begin(), other.fObjects.end());
    parents.insert(parents.end(), other.parents.begin(), other.parents.end());
}

// ---- the fader -------------------------------------------------------------------------------

// A copy captures its own objects when it is first animated.
GuiFader_v2::GuiFader_v2(const GuiFader_v2& other)
    : engine::Component(other),
      winOptions(other.winOptions),
      backGround(other.backGround),
      guiPanel(other.guiPanel),
      guiMask(other.guiMask),
      completeCallback_in(other.completeCallback_in),
      completeCallback_out(other.completeCallback_out) {}

// These handles are copied from the source fader, so each has to pass through the remap; a new
// handle to an object inside the window needs a line here too.
void GuiFader_v2::remapReferences(const engine::Remap& remap) {
    remap(backGround);
    remap(guiPanel);
    remap(guiMask);
}

// Cancels by the same object key that every tween here is started with, so a tween started under
// another key would not be stopped.
void GuiFader_v2::onDestroy() { SimpleTween::ForceCancel(self()); }

WindowOpions& GuiFader_v2::Options() {
    // Defaults are created on the first request and stored, so the returned reference stays usable
    // after the call and edits through it persist.
    if (!winOptions) winOptions.emplace();
    return *winOptions;
}

// Prepares the fader and tells whether there is anything to animate. With neither a background nor
// a panel it runs the completion at once and returns false, and the fader's own in and out
// callbacks are not invoked. Callers must stop on false, or the completion could run twice.
bool GuiFader_v2::ready(const Action& completion) {
    if (!backGround && !guiPanel) {
        if (completion) completion();
        return false;
    }
    // The capture is made once, before the first animation alters any alpha. Objects added under
    // the roots later are not in it and do not take part in alpha fades.
    if (!initialised) {
        if (backGround) fObjectR = FaderObjectsRec(backGround->gameObject());
        if (guiPanel) {
            FaderObjectsRec panel(guiPanel->gameObject());
            if (backGround)
                fObjectR.Add(panel);
            else
                fObjectR = std::move(panel);
        }
        initialised = true;
    }
    Options();
    return true;
}

void GuiFader_v2::FadeIn(float delay, Action completion) {
    if (!ready(completion)) return;
    // Comes after ready so that a first capture records the activity the objects had before being
    // switched on here; SetInitState restores that recorded activity.
    for (auto* r : {guiMask.get(), guiPanel.get(), backGround.get()})
        if (r) r->gameObject()->setActive(true);
    const WindowOpions& o = Options();
    animate(o.inAnim, true, delay, std::move(completion));
}

void GuiFader_v2::FadeOut(float delay, Action completion) {
    if (!ready(completion)) return;
    animate(Options().outAnim, false, delay, std::move(completion));
}

void GuiFader_v2::animate(WinAnimType kind, bool in, float delay, Action completion) {
    using Animation = void (GuiFader_v2::*)(float, float, EaseAnim, Action);
    const WindowOpions& o = Options();
    const EaseAnim ease = in ? o.inEase : o.outEase;
    switch (kind) {
        case WinAnimType::AlphaFade: {
            const Animation a = in ? &GuiFader_v2::AlphaFadeIn : &GuiFader_v2::AlphaFadeOut;
            (this->*a)(delay, in ? o.inFadeAnim.time : o.outFadeAnim.time, ease, std::move(completion));
            break;
        }
        case WinAnimType::Move: {
            const Animation a = in ? &GuiFader_v2::MoveIn : &GuiFader_v2::MoveOut;
            (this->*a)(delay, in ? o.inMoveAnim.time : o.outMoveAnim.time, ease, std::move(completion));
            break;
        }
        case WinAnimType::Scale: {
            const Animation a = in ? &GuiFader_v2::ScaleIn : &GuiFader_v2::ScaleOut;
            (this->*a)(delay, in ? o.inScaleAnim.time : o.outScaleAnim.time, ease, std::move(completion));
            break;
        }
    }
    // Any other kind does nothing, and its completion never runs.
}

// The caller's completion runs before the fader's own callback. The fader is still used after the
// completion returns, so the completion must leave it alive.
void GuiFader_v2::endIn(const Action& completion) {
    if (completion) completion();
    completeCallback_in.invoke();
}

void GuiFader_v2::endOut(const Action& completion) {
    if (completion) completion();
    completeCallback_out.invoke();
}

void GuiFader_v2::deactivateAll() {
    for (auto* r : {guiPanel.get(), backGround.get(), guiMask.get()})
        if (r) r->gameObject()->setActive(false);
}

// The end of a move or scale out: the window's pieces go inactive, then the closing is reported.
void GuiFader_v2::finishOut(const Action& completion) {
    deactivateAll();
    endOut(completion);
}

void GuiFader_v2::SetInitState() {
    // Before the first capture there is no recorded state to restore.
    if (initialised) fObjectR.SetInitState();
}

void GuiFader_v2::AlphaFadeIn(float delay, float time, EaseAnim ease, Action completion) {
    // Done immediately, so the window is already transparent while the delay runs. The updates
    // then raise each object towards its captured alpha, not towards 1: one captured at 0.8 stands
    // at 0.4 when v is 0.5.
    fObjectR.SetAlpha(0.0f);
    engine::Handle<GuiFader_v2> me(this);
    SimpleTween::Value(self(), 0.0f, 1.0f, time)
        .SetDelay(delay)
        .SetEase(ease)
        .SetOnUpdate([me](float v) {
            // The callbacks hold a handle instead of a bare pointer and check it before each use,
            // in case the fader is gone by then.
            if (me) me->fObjectR.SetAlphaK(v);
        })
        .AddCompleteCallBack([me, completion = std::move(completion)] {
            if (me) me->endIn(completion);
        });
}

void GuiFader_v2::AlphaFadeOut(float delay, float time, EaseAnim ease, Action completion) {
    // Only the captured roots are switched on, so children that were inactive stay so.
    fObjectR.SetActive(true);
    engine::Handle<GuiFader_v2> me(this);
    SimpleTween::Value(self(), 1.0f, 0.0f, time)
        .SetDelay(delay)
        .SetEase(ease)
        .SetOnUpdate([me](float v) {
            if (me) me->fObjectR.SetAlphaK(v);
        })
        .AddCompleteCallBack([me, completion = std::move(completion)] {
            if (!me) return;
            me->fObjectR.SetActive(false);
            // The mask is not one of the captured roots, so it has to be switched off separately.
            // Both steps come before endOut, so listeners find the window already inactive.
            if (engine::RectTransform* mask = me->guiMask.get()) mask->gameObject()->setActive(false);
            me->endOut(completion);
        });
}

// Two opposite corners are enough only for a rectangle that is not rotated. A null rectangle gives
// a frame of zeros.
GuiFader_v2::Frame GuiFader_v2::FrameOf(const engine::RectTransform* rect) {
    Frame f;
    if (!rect) return f;
    const auto c = rect->worldCorners();  // bottom-left, top-left, top-right, bottom-right
    f.left = c[0].x;
    f.right = c[2].x;
    f.bottom = c[0].y;
    f.top = c[2].y;
    f.midX = (f.left + f.right) / 2.0f;
    f.midY = (f.bottom + f.top) / 2.0f;
    return f;
}

// Treats the panel's position as its centre and keeps the current z. With f.left = -5 and w = 4,
// LeftMiddleOut gives x = -7, so the panel spans -9 to -5, just outside the frame; LeftMiddleIn
// gives x = -3, spanning -5 to -1, just inside.
Vector3 GuiFader_v2::PlaceAt(Position pos, const Frame& f, float w, float h, const Vector3& current) {
    const float z = current.z;
    switch (pos) {
        case Position::LeftMiddleOut:
            return {f.left - w / 2.0f, f.midY, z};
        case Position::RightMiddleOut:
            return {f.right + w / 2.0f, f.midY, z};
        case Position::MiddleBottomOut:
            return {f.midX, f.bottom - h / 2.0f, z};
        case Position::MiddleTopOut:
            return {f.midX, f.top + h / 2.0f, z};
        case Position::LeftMiddleIn:
            return {f.left + w / 2.0f, f.midY, z};
        case Position::RightMiddleIn:
            return {f.right - w / 2.0f, f.midY, z};
        case Position::MiddleBottomIn:
            return {f.midX, f.bottom + h / 2.0f, z};
        case Position::MiddleTopIn:
            return {f.midX, f.top - h / 2.0f, z};
        case Position::Center:
            return {f.midX, f.midY, z};
        default:
            return current;
    }
}

namespace {
// Measures in world units, the same as the root frame, so both can go into PlaceAt together.
void panelSize(const engine::RectTransform* panel, float& w, float& h) {
    const GuiFader_v2::Frame f = GuiFader_v2::FrameOf(panel);
    w = f.right - f.left;
    h = f.top - f.bottom;
}

// Shared by both directions. It reads the panel's position at once as the starting point, so
// guiPanel must be set; both callers check that first.
void movePanel(GuiFader_v2* fader, const Vector3& target, float delay, float time, EaseAnim ease,
               std::function<void()> done) {
    engine::Handle<engine::RectTransform> panel = fader->guiPanel;
    SimpleTween::Value(SceneObject(fader->gameObject()), panel->position(), target, time)
        .SetDelay(delay)
        .SetEase(ease)
        .SetOnUpdate([panel](const Vector3& p) {
            if (panel) panel->setPosition(p);
        })
        .AddCompleteCallBack(std::move(done));
}
}  // namespace

void GuiFader_v2::MoveIn(float delay, float time, EaseAnim ease, Action completion) {
    (void)time;  // the move options carry the time
    engine::RectTransform* panel = guiPanel.get();
    // Without a panel there is nothing to move, but the opening is still reported, immediately and
    // without the delay.
    if (!panel) {
        endIn(completion);
        return;
    }
    const WindowOpions& o = Options();
    // If this object's transform is not a RectTransform the cast gives null, and the frame is all
    // zeros.
    const Frame root = FrameOf(dynamic_cast<engine::RectTransform*>(transform()));
    float w = 0, h = 0;
    panelSize(panel, w, h);
    // Saved before the tween moves the panel, because a later MoveOut with AsIs returns here.
    startPosition = panel->position();
    // For AsIs the target equals the current position: the panel stays put, but the completion
    // still waits for the tween.
    Vector3 target = PlaceAt(o.inMoveAnim.toPosition, root, w, h, startPosition);
    if (o.inMoveAnim.toPosition == Position::CustomPosition) {
        target = o.inMoveAnim.customPosition;
        // The mask's position replaces customPosition when both the option and the mask are set; z
        // stays the panel's own in either case.
        if (o.inMoveAnim.useMask && guiMask) target = guiMask->position();
        target.z = startPosition.z;
    }
    engine::Handle<GuiFader_v2> me(this);
    movePanel(this, target, delay, o.inMoveAnim.time, ease, [me, completion = std::move(completion)] {
        if (me) me->endIn(completion);
    });
}

void GuiFader_v2::MoveOut(float delay, float time, EaseAnim ease, Action completion) {
    (void)time;
    engine::RectTransform* panel = guiPanel.get();
    if (!panel) {
        finishOut(completion);
        return;
    }
    const WindowOpions& o = Options();
    const Frame root = FrameOf(dynamic_cast<engine::RectTransform*>(transform()));
    float w = 0, h = 0;
    panelSize(panel, w, h);
    const Vector3 current = panel->position();
    Vector3 target = PlaceAt(o.outMoveAnim.toPosition, root, w, h, current);
    if (o.outMoveAnim.toPosition == Position::CustomPosition) {
        target = o.outMoveAnim.customPosition;
        target.z = current.z;
    } else if (o.outMoveAnim.toPosition == Position::AsIs) {
        target = startPosition;  // back to where the last move-in found it
    }
    engine::Handle<GuiFader_v2> me(this);
    movePanel(this, target, delay, o.outMoveAnim.time, ease, [me, completion = std::move(completion)] {
        if (!me) return;
        me->finishOut(completion);
    });
}

// Grows the panel from a collapsed scale to the local scale it has when called, so it must be at
// its full size at that point. For the four edge kinds the panel is also shifted while it grows,
// so that the named edge stays still.
void GuiFader_v2::ScaleIn(float delay, float time, EaseAnim ease, Action completion) {
    (void)time;
    engine::RectTransform* panel = guiPanel.get();
    if (!panel) {
        endIn(completion);
        return;
    }
    const ScaleType type = Options().inScaleAnim.scaleType;
    const float w = panel->rect().width, h = panel->rect().height;
    const Vector3 target = panel->localScale();
    Vector3 start = target;
    Vector3 p = panel->localPosition();
    switch (type) {
        case ScaleType::CenterXY:
            start = {0, 0, 0};
            break;
        case ScaleType::CenterX:
            start = {target.x, 0, 0};
            break;
        case ScaleType::CenterY:
            start = {0, target.y, 0};
            break;
        case ScaleType::Top:
            start = {target.x, 0, 0};
            // Moves p to the edge that is to stay fixed, half the unscaled size from the centre;
            // the update below measures from there.
            p.y += h / 2.0f;
            break;
        case ScaleType::Bottom:
            start = {target.x, 0, 0};
            p.y -= h / 2.0f;
            break;
        case ScaleType::Left:
            start = {0, target.y, 0};
            p.x -= w / 2.0f;
            break;
        case ScaleType::Right:
            start = {0, target.y, 0};
            p.x += w / 2.0f;
            break;
    }
    panel->setLocalPosition(p);
    engine::Handle<engine::RectTransform> ph(panel);
    engine::Handle<GuiFader_v2> me(this);
    SimpleTween::Value(self(), start, target, Options().inScaleAnim.time)
        .SetDelay(delay)
        .SetEase(ease)
        .SetOnUpdate([ph, type, p, w, h](const Vector3& s) {
            engine::RectTransform* r = ph.get();
            if (!r) return;
            r->setLocalScale(s);
            // Rereads the position so that only the axis being corrected is overwritten. For Top
            // with h = 100, a start at y = 0 and a target scale of 1, p.y is 50. At s.y = 0.5 the
            // centre is at 25 with a half height of 25, and at s.y = 1 it is back at 0, so the top
            // edge stays at 50 throughout.
            Vector3 at = r->localPosition();
            if (type == ScaleType::Top) at.y = p.y - 0.5f * h * s.y;
            if (type == ScaleType::Bottom) at.y = p.y + 0.5f * h * s.y;
            if (type == ScaleType::Left) at.x = p.x + 0.5f * w * s.x;
            if (type == ScaleType::Right) at.x = p.x - 0.5f * w * s.x;
            r->setLocalPosition(at);
        })
        .AddCompleteCallBack([me, completion = std::move(completion)] {
            if (me) me->endIn(completion);
        });
}

void GuiFader_v2::ScaleOut(float delay, float time, EaseAnim ease, Action completion) {
    (void)time;
    engine::RectTransform* panel = guiPanel.get();
    if (!panel) {
        finishOut(completion);
        return;
    }
    const ScaleType type = Options().outScaleAnim.scaleType;
    const float w = panel->rect().width, h = panel->rect().height;
    const Vector3 s = panel->localScale();
    const Vector3 p = panel->localPosition();
    // Used unchanged only when the scale type matches no case below.
    Vector3 end{s.x, s.y, 0};
    switch (type) {
        case ScaleType::CenterXY:
            end = {0, 0, 0};
            break;
        // These three all flatten the height and keep the width; they differ only in the position
        // correction during the updates.
        case ScaleType::CenterX:
        case ScaleType::Top:
        case ScaleType::Bottom:
            end = {s.x, 0, 0};
            break;
        case ScaleType::CenterY:
        case ScaleType::Left:
        case ScaleType::Right:
            end = {0, s.y, 0};
            break;
    }
    engine::Handle<engine::RectTransform> ph(panel);
    engine::Handle<GuiFader_v2> me(this);
    SimpleTween::Value(self(), s, end, Options().outScaleAnim.time)
        .SetDelay(delay)
        .SetEase(ease)
        .SetOnUpdate([ph, type, p, s, w, h](const Vector3& k) {
            engine::RectTransform* r = ph.get();
            if (!r) return;
            // Works from the scale and position stored at the start, so rounding does not build up
            // between updates. For Top with h = 100, p.y = 0 and s.y = 1, a scale of 0.5 puts the
            // centre at 25 and a scale of 0 puts it at 50, which keeps the top edge at 50 while
            // the panel shrinks towards it.
            Vector3 at = r->localPosition();
            if (type == ScaleType::Top) at.y = p.y + 0.5f * h * (s.y - k.y);
            if (type == ScaleType::Bottom) at.y = p.y - 0.5f * h * (s.y - k.y);
            if (type == ScaleType::Left) at.x = p.x - 0.5f * w * (s.x - k.x);
            if (type == ScaleType::Right) at.x = p.x + 0.5f * w * (s.x - k.x);
            r->setLocalPosition(at);
            r->setLocalScale(k);
        })
        .AddCompleteCallBack([me, completion = std::move(completion)] {
            if (!me) return;
            me->finishOut(completion);
        });
}

}  // namespace Spinwell
