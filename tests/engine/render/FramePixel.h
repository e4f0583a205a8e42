#pragma once

#include <SDL.h>

#include "engine/Engine.h"
#include "engine/Window.h"

namespace engine {

// Steps one drawn frame and reads back one pixel as ARGB.
inline Uint32 FramePixel(Engine& engine, Window& window, int x, int y) {
    engine.Step(1.0f / 60.0f);
    Uint32 pixel = 0;
    const SDL_Rect one{x, y, 1, 1};
    SDL_RenderReadPixels(window.renderer(), &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    return pixel;
}

}  // namespace engine
