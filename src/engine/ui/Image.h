#pragma once
#include <string>

#include "engine/ui/Widget.h"

namespace engine {

// A picture (a texture under assets/, or a plain colour when empty), optionally filled only in part.
class Image : public Widget {
public:
    enum class Fill { None, Horizontal, Vertical, Radial };
    std::string texture;
    glm::vec4 color{1.0f};
    Fill fill = Fill::None;
    float fillAmount = 1.0f;  // 0 … 1, for the fill kinds
    bool rounded = false;     // draw a plain-colour panel with rounded corners
};

// An image shown as is (no fill), as the garage's kite pictures are.
class RawImage : public Widget {
public:
    std::string texture;
    glm::vec4 color{1.0f};
};

}  // namespace engine
