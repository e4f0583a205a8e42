#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace playtest {

// A plain chart saved as PNG: bars or lines over a numbered x axis, with a title, axis names and
// grid lines. Drawn with SDL's software renderer onto a surface, the text with SDL_ttf.
struct Chart {
    enum class Kind { Bars, Lines };
    struct Series {
        std::string name;
        uint32_t color = 0x2a7ab0;  // 0xRRGGBB
        std::vector<double> x, y;
        std::vector<std::string> labels;  // bars: a note above each bar (none when empty)
        double dashedFrom = 1e300;        // lines: drawn dashed from this x on
    };
    Kind kind = Kind::Lines;
    std::string title, xLabel, yLabel;
    std::vector<Series> series;
    double yMax = 0.0;       // 0: from the data
    std::string dashedNote;  // the key's line for the dashed parts of lines

    // False, with *error set, when the file could not be written.
    bool SavePng(const std::string& path, std::string* error) const;
};

}  // namespace playtest
