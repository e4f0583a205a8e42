#pragma once
#include <functional>
#include <vector>

#include "engine/ui/Widget.h"

namespace engine {

// A value between minValue and maxValue set by dragging along the slider (left to right, or bottom to
// top when vertical). onValueChanged fires whenever the value changes, from a drag or from SetValue.
class Slider : public Widget {
public:
    Slider() { raycastTarget = true; }

    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    bool vertical = false;
    bool interactable = true;
    std::vector<std::function<void(float)>> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v);
    float normalizedValue() const;

    void PointerDown(glm::vec2 p) override { SetFromPoint(p); }
    void PointerDrag(glm::vec2 p) override { SetFromPoint(p); }

private:
    void SetFromPoint(glm::vec2 p);
    float value_ = 0.0f;
};

}  // namespace engine
