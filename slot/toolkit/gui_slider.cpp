/*
 * Runs a carousel over a ring of slides linked by previous and next handles. start() builds and
 * links the ring, then launches the automatic scroll routine. Automatic and requested steps alike
 * go through stepC(), which lays the other slides out on the travel side, moves the whole ring by
 * one offset and waits for stepEnded() to change the current slide. The moving flag keeps steps
 * from overlapping, so it has to be cleared however a step ends. ShowGuiSlide() turns a target
 * into a signed number of steps and keeps the controls off until they are done.
 */
#include "slot/toolkit/gui_slider.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/toggle.h"
#include "slot/toolkit/simple_tween.h"
#include "slot/toolkit/tween_seq.h"

namespace Spinwell {

// ---- GuiSlide ----

engine::RectTransform* GuiSlide::SlideRT() {
    // The flag is set before the search, so a slide without a rectangle searches once and not on
    // each call.
    if (!slide.wasSet() && !rectLooked_) {
        rectLooked_ = true;
        slide = gameObject()->getComponent<engine::RectTransform>();
    }
    return slide.get();
}

float GuiSlide::Width() {
    engine::RectTransform* rt = SlideRT();
    return rt ? rt->rect().width : 0.0f;
}

engine::Vector2 GuiSlide::AnchoredPosition() {
    engine::RectTransform* rt = SlideRT();
    return rt ? rt->anchoredPosition() : engine::Vector2::zero();
}

void GuiSlide::Move(engine::Vector2 offset, EaseAnim ease, float time, float delay, std::function<void()> completion) {
    engine::RectTransform* rt = SlideRT();
    if (!rt) {
        // The completion runs even with nothing to move, because a step waits for one report from
        // each slide.
        if (completion) completion();
        return;
    }
    const engine::Vector2 from = rt->anchoredPosition();
    const engine::Vector2 to = from + offset;
    SimpleTween::Value(SceneObject(rt->gameObject()), Vector3(from), Vector3(to), time)
        .SetEase(ease)
        .SetDelay(delay)
        .SetOnUpdate([r = engine::makeHandle(rt)](const Vector3& p) {
            // The tween holds a handle, not the raw pointer, so an update that comes after the
            // rectangle is gone does nothing.
            if (engine::RectTransform* t = r.get()) t->setAnchoredPosition({p.x, p.y});
        })
        .AddCompleteCallBack(std::move(completion));
}

float GuiSlide::GetDistToNext() {
    GuiSlide* next = Next();
    // Half of each width is the distance between the centres of two touching slides: widths 800
    // and 600 give 700.
    return SlideRT() && next ? (Width() + next->Width()) / 2.0f : 0.0f;
}

float GuiSlide::GetDistToPrev() {
    GuiSlide* prev = Prev();
    return SlideRT() && prev ? (Width() + prev->Width()) / 2.0f : 0.0f;
}

void GuiSlide::SetAnchoredPosition(float x, float y) {
    if (engine::RectTransform* rt = SlideRT()) rt->setAnchoredPosition({x, y});
}

void GuiSlide::onDestroy() {
    // Move() starts its tween on the rectangle's object, so the cancel has to name that same
    // object.
    if (engine::RectTransform* rt = slide.get()) SimpleTween::Cancel(SceneObject(rt->gameObject()), false);
}

void GuiSlide::remapReferences(const engine::Remap& remap) {
    remap(navi);
    remap(slide);
    remap(prev_);
    remap(next_);
}

// ---- GuiSlider ----

void GuiSlider::start() {
    parent = gameObject()->getComponent<engine::RectTransform>();
    ring_.clear();
    // Only live slides enter the ring, so neighbours get linked across any gap in the list. Later
    // code counts with ring_ and length, not with slides.
    for (const auto& s : slides)
        if (s) ring_.push_back(s);
    if (ring_.size() != slides.size())
        engine::Log::warning("GuiSlider " + name() + ": " + std::to_string(slides.size() - ring_.size()) +
                             " missing slide(s) left out of the ring");
    length = static_cast<int>(ring_.size());
    // With fewer than two slides there is nowhere to step: no links are made, the scroll routine
    // is not started, and ringReady() turns later requests down.
    if (length < 2) return;

    for (int i = 0; i < length; ++i) {
        GuiSlide* s = ring_[static_cast<std::size_t>(i)].get();
        // Adding length keeps the index from going negative: in a ring of 4, slide 0 gets (0 - 1 +
        // 4) % 4 = 3 as its previous, and slide 3 gets (3 + 1) % 4 = 0 as its next.
        s->SetPrev(ring_[static_cast<std::size_t>((i - 1 + length) % length)].get());
        s->SetNext(ring_[static_cast<std::size_t>((i + 1) % length)].get());
    }

    // Steps follow the links of the current slide, so it has to be a member of the ring. The
    // slides' events are sent here only when the current one had to be replaced.
    bool inRing = false;
    for (const auto& s : ring_) inRing = inRing || s == current;
    if (!inRing) {
        if (current) engine::Log::warning("GuiSlider " + name() + ": the current slide is not one of its slides; the first one is");
        current = ring_.front();
        ActivateSlides();
    }
    SetNavi();
    layOut(current.get(), length - 1, true);
    startRoutine(scrollC());
}

void GuiSlider::onDisable() {
    // A deactivation stops the travel's routine before it could switch the controls back on; the
    // hierarchy is inactive now, so the ones it switched off are restored by name.
    if (travelPending_) {
        travelPending_ = false;
        for (const auto& h : switchedOff_)
            if (engine::Selectable* c = h.get()) c->setInteractable(true);
    }
    switchedOff_.clear();
}

void GuiSlider::remapReferences(const engine::Remap& remap) {
    remap(slides);
    remap(current);
    remap(parent);
    remap(ring_);
    remap(switchedOff_);
}

// Precondition of a step. One destroyed slide is enough to fail it, since the links on either side
// of it no longer form a closed ring.
bool GuiSlider::ringReady() const { return length >= 2 && current && ringAlive(); }

bool GuiSlider::ringAlive() const {
    for (const auto& s : ring_)
        if (!s) return false;
    return true;
}

void GuiSlider::SetNavi() {
    for (const auto& h : ring_)
        if (GuiSlide* s = h.get())
            if (engine::GameObject* marker = s->navi.get()) marker->setActive(h == current);
}

void GuiSlider::ActivateSlides() {
    for (const auto& h : ring_)
        if (GuiSlide* s = h.get()) s->SetCurrentEvent.invoke(h == current);
}

std::vector<engine::Selectable*> GuiSlider::controls() const {
    engine::GameObject* go = gameObject();
    std::vector<engine::Selectable*> out;
    for (auto* b : go->getComponentsInChildren<engine::Button>()) out.push_back(b);
    for (auto* t : go->getComponentsInChildren<engine::Toggle>()) out.push_back(t);
    for (auto* f : go->getComponentsInChildren<engine::InputField>()) out.push_back(f);
    return out;
}

void GuiSlider::SetControlActivity(bool active) {
    for (engine::Selectable* c : controls()) c->setInteractable(active);
}

// Places count slides one after another, starting beside from, which stays where it is. Each
// position builds on the one placed before it, so the walk must go outward. With slide widths of
// 800 and from at 0, the others land at 800 and 1600 going forward, or at -800 and -1600 going
// backward.
void GuiSlider::layOut(GuiSlide* from, int count, bool forward) {
    const float parentWidth = parent ? parent->rect().width : 0.0f;
    GuiSlide* s = forward ? from->Next() : from->Prev();
    for (int k = 0; k < count && s; ++k) {
        GuiSlide* before = forward ? s->Prev() : s->Next();
        if (!before) break;
        const engine::Vector2 p = before->AnchoredPosition();
        const float d = useSlideWidth ? (forward ? s->GetDistToPrev() : s->GetDistToNext()) : parentWidth;
        s->SetAnchoredPosition(forward ? p.x + d : p.x - d, p.y);
        s = forward ? s->Next() : s->Prev();
    }
}

float GuiSlider::stepTime(engine::Vector2 offset) const {
    // The negated comparison also catches NaN, which a plain speed <= 0 would let through. At
    // speed 1000 an offset of 800 takes 0.8 seconds.
    if (!(speed > 0.0f) || !std::isfinite(speed)) {
        engine::Log::warning("GuiSlider " + name() + ": speed is not a positive number; the step is made at once");
        return 0.0f;
    }
    return offset.magnitude() / speed;
}

void GuiSlider::stepEnded(bool forward) {
    // The flag and the current slide change before the events go out, so listeners see the step as
    // finished.
    moving = false;
    if (GuiSlide* c = current.get()) {
        GuiSlide* to = forward ? c->Next() : c->Prev();
        if (to) current = to;
    }
    SetNavi();
    ActivateSlides();
}

engine::Routine GuiSlider::MoveToNextC(EaseAnim ease) { return stepC(true, ease); }
engine::Routine GuiSlider::MoveToPrevC(EaseAnim ease) { return stepC(false, ease); }
engine::Routine GuiSlider::MoveToNextC(int times, std::function<void()> completion) {
    return stepsC(true, times, std::move(completion));
}
engine::Routine GuiSlider::MoveToPrevC(int times, std::function<void()> completion) {
    return stepsC(false, times, std::move(completion));
}

engine::Routine GuiSlider::stepC(bool forward, EaseAnim ease) {
    if (moving) co_return;
    if (!ringReady()) {
        if (length >= 2) engine::Log::warning("GuiSlider " + name() + ": a slide of the ring is gone; no step");
        co_return;
    }
    moving = true;
    GuiSlide* from = current.get();
    // Laying out first puts the entering slide right beside the current one, even where the ring
    // wraps or the direction has just changed. The offset below relies on these positions: current
    // at 0 and next at 800 give -800.
    layOut(from, length - 1, forward);
    GuiSlide* to = forward ? from->Next() : from->Prev();
    const engine::Vector2 offset = from->AnchoredPosition() - to->AnchoredPosition();
    const float time = stepTime(offset);

    ParallelTween group;
    for (const auto& h : ring_)
        group.Add([h, offset, ease, time](TweenContinuation done) {
            if (GuiSlide* s = h.get()) {
                s->Move(offset, ease, time, 0.0f, std::move(done));
            } else {
                done();
            }
        });
    group.Start([self = engine::makeHandle(this), forward] {
        if (GuiSlider* g = self.get()) g->stepEnded(forward);
    });
    // A slide destroyed mid-step never reports its end: stop waiting for it.
    co_await engine::waitWhile([this] { return moving && ringAlive(); });
    // Still moving here means the wait ended on a lost slide; a normal end has already cleared the
    // flag in stepEnded().
    if (moving) {
        engine::Log::error("GuiSlider " + name() + ": a slide was destroyed during a step; the carousel stops");
        moving = false;
    }
}

engine::Routine GuiSlider::stepsC(bool forward, int times, std::function<void()> completion) {
    if (moving || times < 1) {
        if (completion) completion();
        co_return;
    }
    // For three steps the first two are linear and the third uses easeSlide, so the travel eases
    // only where it stops.
    for (int i = 0; i < times; ++i) co_await stepC(forward, i < times - 1 ? EaseAnim::EaseLinear : easeSlide);
    if (completion) completion();
}

engine::Routine GuiSlider::scrollC() {
    co_await engine::waitSeconds(0.5f);
    for (;;) {
        if (autoScroll) {
            co_await engine::waitSeconds(changeTime);
            co_await stepsC(true, 1, {});
            ++n;
        }
        // Gives control back on each pass; with autoScroll off the loop would otherwise spin
        // forever.
        co_await engine::endOfFrame();
    }
}

void GuiSlider::ShowNextSlide() {
    if (!ringReady()) return;
    ShowGuiSlide(current->Next());
}

void GuiSlider::ShowPrevSlide() {
    if (!ringReady()) return;
    ShowGuiSlide(current->Prev());
}

void GuiSlider::ShowGuiSlide(GuiSlide* target) {
    if (moving || !ringReady() || current == target) return;
    int distance = length;  // not in the ring
    GuiSlide* ahead = current.get();
    GuiSlide* behind = current.get();
    // Looks one slide further both ways on each pass, testing ahead first. In a ring of 5, a
    // target three slides ahead is met on the second pass from behind, giving -2; in a ring of 4,
    // the opposite slide gives +2. If neither side meets the target, distance keeps the value
    // length.
    for (int i = 0; i < length && ahead && behind; ++i) {
        ahead = ahead->Next();
        behind = behind->Prev();
        if (target && ahead == target) {
            distance = i + 1;
            break;
        }
        if (target && behind == target) {
            distance = -(i + 1);
            break;
        }
    }
    engine::Log::info(std::to_string(distance));
    if (distance == length) return;

    switchedOff_.clear();
    // Remembered so that onDisable() can restore these controls if the travel is cut short.
    for (engine::Selectable* c : controls()) switchedOff_.emplace_back(c);
    SetControlActivity(false);
    travelPending_ = true;
    auto done = [self = engine::makeHandle(this)] {
        if (GuiSlider* g = self.get()) {
            g->travelPending_ = false;
            g->switchedOff_.clear();
            g->SetControlActivity(true);
        }
    };
    startRoutine(distance > 0 ? MoveToNextC(distance, done) : MoveToPrevC(-distance, done));
}

}  // namespace Spinwell
