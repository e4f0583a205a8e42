#pragma once
#include <glm/vec4.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A piece of text in one size and colour.
struct TextRun {
    std::string text;
    float size = 0.0f;
    glm::vec4 color{1.0f};
};

// Rich text: "<size=N>…</size>" and "<color=#RRGGBB[AA]>…</color>" nest; "<b>" and "<i>" are dropped
// (the font is bold already). A tag that is not one of these, or is malformed, stays as plain text.
// The result is one list of runs per line ("\n" breaks lines).
std::vector<std::vector<TextRun>> ParseRichText(std::string_view text, float baseSize, glm::vec4 baseColor);

}  // namespace engine
