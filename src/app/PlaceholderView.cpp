/*
 * Draws a sky, a string and a kite afresh on every call, with the kite's place worked out from
 * engine time alone, so nothing is kept between frames.
 */
#include "app/PlaceholderView.h"

#include <SDL.h>

#include <cmath>

#include "engine/Window.h"

namespace app {

void PlaceholderView::Render() {
    auto* window = engine_.findModule<engine::Window>();
    if (!window || !window->open() || engine_.scene().name() != "Placeholder") return;
    SDL_Renderer* r = window->renderer();
    const float w = float(window->width());
    const float h = float(window->height());

    // Sky: a vertical gradient from deep to pale blue.
    SDL_Vertex sky[4] = {
        {{0, 0}, {40, 110, 200, 255}, {0, 0}},
        {{w, 0}, {40, 110, 200, 255}, {0, 0}},
        {{w, h}, {180, 220, 250, 255}, {0, 0}},
        {{0, h}, {180, 220, 250, 255}, {0, 0}},
    };
    // Two triangles sharing the diagonal from corner 0 to corner 2; the sky and the kite both list
    // their corners in this order.
    const int quad[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r, nullptr, sky, 4, quad, 6);

    const float t = float(engine_.time().time());
    // On a 1280 pixel wide window the kite swings 192 pixels either side of 640.
    const float cx = w * 0.5f + std::sin(t * 0.8f) * w * 0.15f;
    const float cy = h * 0.35f + std::cos(t * 1.3f) * h * 0.05f;
    const float s = h * 0.08f;

    SDL_SetRenderDrawColor(r, 250, 250, 250, 255);
    // y grows downwards, so the string runs from the bottom edge up to the kite's lower tip.
    SDL_RenderDrawLineF(r, w * 0.5f, h, cx, cy + s * 1.4f);

    SDL_Vertex kite[4] = {
        {{cx, cy - s * 1.4f}, {230, 60, 60, 255}, {0, 0}},
        {{cx + s, cy}, {250, 200, 40, 255}, {0, 0}},
        {{cx, cy + s * 1.4f}, {230, 60, 60, 255}, {0, 0}},
        {{cx - s, cy}, {250, 200, 40, 255}, {0, 0}},
    };
    SDL_RenderGeometry(r, nullptr, kite, 4, quad, 6);
}

}  // namespace app
