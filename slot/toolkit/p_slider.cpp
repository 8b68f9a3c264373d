/*
 * Keeps a fill fraction and draws it in three ways. Setters only change the stored number and,
 * through SetFillAmount, raise the event; each derived slider reads that number in Refresh, run
 * from update, and writes it to its images. A silent change is therefore still drawn at the next
 * update.
 */
#include "slot/toolkit/p_slider.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace Spinwell {
namespace {
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

void PSlider::SetFillAmount(float v) {
    const float old = fillAmount;
    fillAmount = clamp01(v);
    // The new value is stored before listeners run, so they can read it back. At 1, a call with
    // 1.5 raises nothing.
    if (fillAmount != old) OnValueChanged.invoke(fillAmount);
}

void PSlider::AddAmount(float d) { SetFillAmount(clamp01(fillAmount + d)); }

void PSlider::SetValueWithoutNotify(float v) { fillAmount = clamp01(v); }

void PSlider::OnValidate() { fillAmount = clamp01(fillAmount); }

void SimpleSlider::Refresh() {
    if (engine::Image* image = fillImage.get()) image->setFillAmount(fillAmount);
}

void SimpleSlider::remapReferences(const engine::Remap& remap) {
    remap(fillImage);
    remap(rtL);
    remap(rtR);
}

void ProgressBarSlider::Refresh() {
    // Always tenths, whatever the number of segments.
    fullCount = static_cast<int>(fillAmount * 10.0f);
    // A fraction of 0.37 gives fullCount 3, which lights indexes 0 to 2.
    for (std::size_t i = 0; i < full.size(); ++i)
        if (engine::Image* segment = full[i].get()) segment->setEnabled(fullCount >= static_cast<int>(i) + 1);
}

void ProgressBarSlider::remapReferences(const engine::Remap& remap) { remap(full); }

void ProgressSlider::onEnable() {
    // Rectangles already assigned are kept; only empty ones are taken from the images.
    if (left && !rtL) rtL = left->rectTransform();
    if (right && !rtR) rtR = right->rectTransform();
}

void ProgressSlider::Refresh() {
    engine::Image* l = left.get();
    // Without a left image the right piece and the pointer are not updated either.
    if (!l) return;
    l->setFillAmount(fillAmount * leftSize);
    if (engine::Image* r = right.get()) {
        r->setFillAmount(fillAmount * (1.0f - leftSize));
        // Placing the right piece needs both rectangles; without one it stays where it is.
        engine::RectTransform* a = rtL.get();
        engine::RectTransform* b = rtR.get();
        // At fraction 0.75 and width 200 the right piece sits 50 units left of the left piece's x;
        // at 1 the two match.
        if (a && b)
            b->setAnchoredPosition({a->anchoredPosition().x + (fillAmount - 1.0f) * a->rect().width,
                                    b->anchoredPosition().y});
    }
    if (engine::RectTransform* p = pointer.get())
        p->gameObject()->setActive(minPointerAmount <= fillAmount && fillAmount <= maxPointerAmount);
}

void ProgressSlider::OnValidate() {
    PSlider::OnValidate();
    leftSize = clamp01(leftSize);
    minPointerAmount = clamp01(minPointerAmount);
    maxPointerAmount = clamp01(maxPointerAmount);
    // Runs after both clamps so the range is never inverted: 0.6 and 0.4 become 0.6 and 0.6.
    maxPointerAmount = std::max(maxPointerAmount, minPointerAmount);
}

void ProgressSlider::remapReferences(const engine::Remap& remap) {
    remap(left);
    remap(right);
    remap(pointer);
    remap(rtL);
    remap(rtR);
}

}  // namespace Spinwell
