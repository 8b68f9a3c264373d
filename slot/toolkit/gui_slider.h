#pragma once

// A ring of UI panels: one is current and fills the view, the others are laid out in a row beside it;
// a step slides every panel by one slide's distance with a tween.

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/math/vector2.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"
#include "slot/toolkit/ease_anim.h"
#include "slot/toolkit/tween_scene.h"

namespace Spinwell {

class GuiSlide : public engine::Component {
public:
    GuiSlide() = default;
    GuiSlide(const GuiSlide&) = default;

    SceneObject navi;                          // shown only while this slide is current
    engine::UIEvent<bool> SetCurrentEvent;     // true for the current slide, false for the others
    engine::Handle<engine::RectTransform> slide;

    GuiSlide* Prev() const { return prev_.get(); }
    void SetPrev(GuiSlide* s) { prev_ = s; }
    GuiSlide* Next() const { return next_.get(); }
    void SetNext(GuiSlide* s) { next_ = s; }

    // The slide's rectangle; the object's own one the first time when none was given.
    engine::RectTransform* SlideRT();
    float Width();                         // 0 without a rectangle
    engine::Vector2 AnchoredPosition();    // zero without a rectangle

    // Tweens the anchored position by `offset`; without a rectangle the completion runs at once.
    void Move(engine::Vector2 offset, EaseAnim ease, float time, float delay, std::function<void()> completion);
    float GetDistToNext();
    float GetDistToPrev();
    void SetAnchoredPosition(float x, float y);

protected:
    void onDestroy() override;
    void remapReferences(const engine::Remap& remap) override;

private:
    engine::Handle<GuiSlide> prev_, next_;
    bool rectLooked_ = false;
};

class GuiSlider : public engine::Component {
public:
    GuiSlider() = default;
    GuiSlider(const GuiSlider&) = default;

    std::vector<engine::Handle<GuiSlide>> slides;  // ring order
    engine::Handle<GuiSlide> current;              // the first slide when not set
    bool useSlideWidth = true;                     // else the carousel's own width spaces the slides
    bool autoScroll = false;
    float changeTime = 3.0f;                       // seconds between automatic steps
    float speed = 1000.0f;                         // UI units per second
    EaseAnim easeSlide = EaseAnim::EaseLinear;     // ease of the last step of a move
    engine::Handle<engine::RectTransform> parent;  // taken at start
    int length = 0;
    bool moving = false;
    int n = 0;  // automatic steps made

    // Bound to controls in the scenes.
    void ShowNextSlide();
    void ShowPrevSlide();
    // Travels the shorter way round the ring (ties go forward); refused while a step is under way.
    void ShowGuiSlide(GuiSlide* target);
    // Buttons, toggles and text fields under the carousel, in that order.
    void SetControlActivity(bool active);
    void SetNavi();
    void ActivateSlides();

    // One step; refused while a step is under way.
    engine::Routine MoveToNextC(EaseAnim ease);
    engine::Routine MoveToPrevC(EaseAnim ease);
    // `times` steps, all linear but the last (easeSlide), then the completion; at once when busy.
    engine::Routine MoveToNextC(int times, std::function<void()> completion);
    engine::Routine MoveToPrevC(int times, std::function<void()> completion);

protected:
    void start() override;
    void onDisable() override;
    void remapReferences(const engine::Remap& remap) override;

private:
    std::vector<engine::Selectable*> controls() const;
    bool ringReady() const;
    bool ringAlive() const;
    void layOut(GuiSlide* from, int count, bool forward);
    float stepTime(engine::Vector2 offset) const;
    void stepEnded(bool forward);
    engine::Routine stepC(bool forward, EaseAnim ease);
    engine::Routine stepsC(bool forward, int times, std::function<void()> completion);
    engine::Routine scrollC();

    std::vector<engine::Handle<GuiSlide>> ring_;  // the slides present at start
    bool travelPending_ = false;                  // controls are off until a travel ends
    std::vector<engine::Handle<engine::Selectable>> switchedOff_;  // by the travel under way
};

}  // namespace Spinwell
