#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event.h"

namespace Spinwell {

// A display-only fill indicator: a fraction in 0..1 set from code; listeners hear of real changes.
class PSlider : public engine::Component {
public:
    PSlider() = default;
    PSlider(const PSlider&) = default;

    float fillAmount = 0.0f;
    engine::UIEvent<float> OnValueChanged;

    float FillAmount() const { return fillAmount; }

    // Stores clamp(v) and raises OnValueChanged when the stored value changed.
    virtual void SetFillAmount(float v);
    void AddAmount(float d);
    void SetValueWithoutNotify(float v);
    // The scene editor's check of the settings.
    virtual void OnValidate();
};

// One filled image.
class SimpleSlider : public PSlider {
public:
    SimpleSlider() = default;
    SimpleSlider(const SimpleSlider&) = default;

    engine::Handle<engine::Image> fillImage;
    engine::Handle<engine::RectTransform> rtL, rtR;  // scene data, unused here

    // The frame step (also run by update()).
    void Refresh();

protected:
    void update() override { Refresh(); }
    void remapReferences(const engine::Remap& remap) override;
};

// Ten segments lit by tenths of the fraction.
class ProgressBarSlider : public PSlider {
public:
    ProgressBarSlider() = default;
    ProgressBarSlider(const ProgressBarSlider&) = default;

    std::vector<engine::Handle<engine::Image>> full;
    int fullCount = 0;

    void Refresh();

protected:
    void update() override { Refresh(); }
    void remapReferences(const engine::Remap& remap) override;
};

// A two-piece bar with a marker shown inside a range of the fraction.
class ProgressSlider : public PSlider {
public:
    ProgressSlider() = default;
    ProgressSlider(const ProgressSlider&) = default;

    engine::Handle<engine::Image> left, right;
    engine::Handle<engine::RectTransform> pointer;
    float leftSize = 0.1f;
    float minPointerAmount = 0.0f;
    float maxPointerAmount = 1.0f;
    engine::Handle<engine::RectTransform> rtL, rtR;

    void Refresh();
    void OnValidate() override;

protected:
    void onEnable() override;
    void update() override { Refresh(); }
    void remapReferences(const engine::Remap& remap) override;
};

}  // namespace Spinwell
