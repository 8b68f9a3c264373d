/*
 * Keeps a number inside a range: value, bound and rounding changes all pass through set(), which
 * clamps, compares, stores and then notifies.
 */
#include "engine/ui/slider.h"

#include "engine/math/mathf.h"

namespace engine {

float Slider::clampValue(float v) const {
    float c = Mathf::Clamp(v, minValue_, maxValue_);
    if (wholeNumbers_) c = Mathf::Round(c);
    return c;
}

void Slider::set(float v, bool notify) {
    float c = clampValue(v);
    // Compares the clamped value: at a maximum of 1, setting 1.5 while already at 1 notifies
    // nobody.
    if (c == value_) return;
    value_ = c;
    if (notify) onValueChanged.invoke(c);
}

void Slider::setMinValue(float v) {
    if (minValue_ == v) return;
    // The bound must be stored before set() clamps against it: raising the minimum to 0.5 moves a
    // value of 0.2 to 0.5.
    minValue_ = v;
    set(value_, true);
}

void Slider::setMaxValue(float v) {
    if (maxValue_ == v) return;
    maxValue_ = v;
    set(value_, true);
}

void Slider::setWholeNumbers(bool value) {
    if (wholeNumbers_ == value) return;
    wholeNumbers_ = value;
    set(value_, true);
}

float Slider::normalizedValue() const {
    if (Mathf::Approximately(minValue_, maxValue_)) return 0.0f;
    return Mathf::InverseLerp(minValue_, maxValue_, value_);
}

void Slider::setNormalizedValue(float share) {
    setValue(Mathf::Lerp(minValue_, maxValue_, share));
}

bool Slider::slide(float v) {
    if (!isInteractable()) return false;
    setValue(v);
    return true;
}

void Slider::remapReferences(const Remap& remap) {
    Selectable::remapReferences(remap);
    onValueChanged.remap(remap);
}

}  // namespace engine
