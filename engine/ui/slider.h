#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

// A value between a minimum and a maximum (progress bars, volume).
class Slider : public Selectable {
public:
    Slider() = default;
    Slider(const Slider&) = default;

    // Runs with the new value each time the value changes.
    UIEvent<float> onValueChanged;

    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    // Changing a bound keeps the value inside the new range (telling the listeners if it moves).
    void setMinValue(float v);
    void setMaxValue(float v);
    // Whole numbers only: values are rounded half to even.
    bool wholeNumbers() const { return wholeNumbers_; }
    void setWholeNumbers(bool value);

    float value() const { return value_; }
    // Kept within [min, max]; runs onValueChanged when the kept value differs from the old one.
    void setValue(float v) { set(v, true); }
    void setValueWithoutNotify(float v) { set(v, false); }
    // The value as a 0..1 share of the range (0 for an empty range).
    float normalizedValue() const;
    void setNormalizedValue(float share);

    // A user's drag to `v`: taken only when the slider is interactable and live.
    bool slide(float v);

protected:
    void remapReferences(const Remap& remap) override;

private:
    float clampValue(float v) const;
    void set(float v, bool notify);

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    float value_ = 0.0f;
    bool wholeNumbers_ = false;
};

}  // namespace engine
