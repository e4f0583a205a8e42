/*
 * Checks the row from which opaque shapes hide a 100 x 80 window right across and down to its
 * bottom. One cover object serves the whole table: Begin starts each case with no shapes, Add
 * takes them one at a time, and CoveredFrom is asked last.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/OpaqueCover.h"

namespace engine {
namespace {

Corners Box(float x0, float y0, float x1, float y1) {
    return Corners{{{x0, y0, 1.0f}}, {{x1, y0, 1.0f}}, {{x1, y1, 1.0f}}, {{x0, y1, 1.0f}}};
}

// The first covered row (and two more for safety) of a 100 x 80 window under a few floors.
TEST(OpaqueCover, FindsTheRowFromWhichShapesCoverTheWindowToItsBottom) {
    struct Case {
        const char* what;
        std::vector<Corners> shapes;
        // The window height, 80, stands for no covered row. Otherwise it is the first whole row
        // plus two: a floor from y = 40 gives 42, while one starting above the window, at -5,
        // gives 0.
        int coveredFrom;
    };
    const Case cases[] = {
        {"nothing", {}, 80},
        {"one floor over the lower half", {Box(-5, 40, 105, 90)}, 42},
        {"two halves meeting edge to edge", {Box(-5, 40, 50, 90), Box(50, 40, 105, 90)}, 42},
        {"rows of tiles, thinner than a band",
         {Box(-5, 30, 105, 37.3f), Box(-5, 37.3f, 105, 45), Box(-5, 45, 105, 80)},
         32},
        {"a gap of a pixel between two", {Box(-5, 40, 50, 90), Box(51, 40, 105, 90)}, 80},
        {"not reaching the right edge", {Box(-5, 40, 99.2f, 90)}, 80},
        {"a gap high up: covered below it", {Box(-5, 20, 40, 90), Box(41, 20, 105, 90), Box(40, 50, 41, 90)}, 52},
        {"a slanted edge: the first row it crosses whole",
         {Corners{{{-5, 60, 1}}, {{105, 40, 1}}, {{105, 90, 1}}, {{-5, 90, 1}}}},
         61},
        {"the whole window", {Box(-5, -5, 105, 90)}, 0},
    };
    OpaqueCover cover;
    for (const Case& c : cases) {
        cover.Begin({100, 80});
        for (const Corners& shape : c.shapes) cover.Add(shape);
        EXPECT_EQ(cover.CoveredFrom(), c.coveredFrom) << c.what;
    }
}

}  // namespace
}  // namespace engine
