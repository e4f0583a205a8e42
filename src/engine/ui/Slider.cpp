/*
 * Maps a pointer position to a clamped, optionally rounded value and calls the handlers only when
 * it changes.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Slider::SetValue(float v) {
    float lo = std::min(minValue, maxValue);
    float hi = std::max(minValue, maxValue);
    // std::clamp would let NaN through, so NaN becomes the lower bound.
    v = std::isnan(v) ? lo : std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    if (v == value_) return;
    value_ = v;
    auto handlers = onValueChanged;
    for (auto& h : handlers)
        if (h) h(value_);
}

float Slider::normalizedValue() const {
    const float span = maxValue - minValue;
    return span == 0.0f ? 0.0f : (value_ - minValue) / span;
}

void Slider::SetFromPoint(glm::vec2 p) {
    if (!interactable) return;
    const Rect r = CanvasRect();
    // With y 100 and height 200, a press at 150 gives 0.75.
    float t = vertical ? (r.h > 0 ? 1.0f - (p.y - r.y) / r.h : 0.0f) : (r.w > 0 ? (p.x - r.x) / r.w : 0.0f);
    t = std::clamp(t, 0.0f, 1.0f);
    SetValue(minValue + t * (maxValue - minValue));
}

}  // namespace engine
