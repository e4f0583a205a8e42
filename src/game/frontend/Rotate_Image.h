#pragma once
#include "engine/Component.h"

namespace game {

// A constant spin about the object's own forward axis: 2 degrees a frame, to the left (+) or right (−).
class Rotate_Image : public engine::Component {
public:
    bool Left = false;
    bool Right = true;

protected:
    void Update() override;
};

}  // namespace game
