#pragma once
#include <string>

#include "engine/ui/Widget.h"

namespace engine {

// A line (or lines) of text. Rich text: "<size=N>…</size>" draws the enclosed part at N canvas units.
class Text : public Widget {
public:
    enum class Align { Left, Center, Right };
    std::string text;
    float fontSize = 48.0f;
    glm::vec4 color{1.0f};
    Align align = Align::Center;
    bool outline = true;  // a dark rim so text reads over the sky
};

}  // namespace engine
