#pragma once
#include <glm/vec2.hpp>
#include <utility>
#include <vector>

#include "engine/render/DrawList.h"

namespace engine {

// Where opaque shapes cover the window whole, from some row down to its bottom (the rooftop under
// the sky): what lies behind need not be drawn there. Rows are tested at their pixels' centres, as
// the rasterizer fills them; the spans of the shapes that meet a row join where they touch, so a
// floor of many tiles counts as one.
class OpaqueCover {
public:
    void Begin(glm::ivec2 size);     // a new frame of that size
    void Add(const Corners& shape);  // a convex opaque shape in pixels; it must outlive CoveredFrom
    int CoveredFrom();               // the first such row (the height: none), a little lower for safety

private:
    static constexpr int kBand = 16;  // rows of shapes looked at together
    glm::ivec2 size_{0, 0};
    std::vector<std::vector<const Corners*>> bands_;  // the shapes that reach each band of rows
    std::vector<std::pair<float, float>> spans_;      // of one row
};

}  // namespace engine
