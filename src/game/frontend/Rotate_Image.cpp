/*
 * Turns the object a fixed step per frame; Left wins over Right.
 */
#include "game/frontend/Rotate_Image.h"

#include "engine/Transform.h"

namespace game {

void Rotate_Image::Update() {
    if (Left)
        transform().Rotate({0.0f, 0.0f, 2.0f});
    else if (Right)
        transform().Rotate({0.0f, 0.0f, -2.0f});
}

}  // namespace game
