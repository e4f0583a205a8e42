#include "engine/render/OpaqueCover.h"

#include <algorithm>

namespace engine {

namespace {
constexpr float kTouch = 0.05f;  // pixels between spans that still join: edges two shapes share
constexpr int kMargin = 2;       // rows behind drawn into the cover all the same

// The leftmost and rightmost x of a convex shape at height y; false if it does not reach it.
bool SpanAt(const Corners& corners, float y, float* left, float* right) {
    float lo = 1e30f, hi = -1e30f;
    for (size_t i = 0; i < corners.size(); ++i) {
        const glm::vec3 a = corners[i].position, b = corners[(i + 1) % corners.size()].position;
        if ((a.y > y) == (b.y > y)) {
            if (a.y == y) lo = std::min(lo, a.x), hi = std::max(hi, a.x);
            continue;
        }
        const float x = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
        lo = std::min(lo, x), hi = std::max(hi, x);
    }
    *left = lo, *right = hi;
    return lo <= hi;
}
}  // namespace

void OpaqueCover::Begin(glm::ivec2 size) {
    size_ = size;
    bands_.resize(size_t(std::max(0, (size.y + kBand - 1) / kBand)));
    for (auto& band : bands_) band.clear();
}

void OpaqueCover::Add(const Corners& shape) {
    if (shape.size() < 3) return;
    float top = 1e30f, bottom = -1e30f;
    for (const ViewVertex& v : shape) top = std::min(top, v.position.y), bottom = std::max(bottom, v.position.y);
    if (bottom < 0.0f || top >= float(size_.y)) return;
    const int first = std::max(0, int(top) / kBand), last = std::min(int(bands_.size()) - 1, int(bottom) / kBand);
    for (int b = first; b <= last; ++b) bands_[size_t(b)].push_back(&shape);
}

int OpaqueCover::CoveredFrom() {
    for (int y = size_.y - 1; y >= 0; --y) {
        const float middle = float(y) + 0.5f;
        spans_.clear();
        for (const Corners* shape : bands_[size_t(y / kBand)]) {
            float l = 0.0f, r = 0.0f;
            if (SpanAt(*shape, middle, &l, &r)) spans_.emplace_back(l, r);
        }
        std::sort(spans_.begin(), spans_.end());
        float reach = -1.0f;  // covered from the left edge up to here
        for (const auto& [l, r] : spans_) {
            if (l > reach + kTouch) break;
            reach = std::max(reach, r);
        }
        if (reach < float(size_.x) + 1.0f) return std::min(size_.y, y + 1 + kMargin);
    }
    return 0;
}

}  // namespace engine
