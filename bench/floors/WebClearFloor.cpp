// The web page's floor: a canvas the size of the game's that is only cleared and presented, at the
// browser's animation frames, as the game's frames are. tools/web/measure.js paces both.
#include <SDL.h>
#include <emscripten.h>

#include <cstdio>

namespace {
struct Floor {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    long frames = 0;
};

void Frame(void* data) {
    auto* floor = static_cast<Floor*>(data);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_SetRenderDrawColor(floor->renderer, 0, 0, 0, 255);
    SDL_RenderClear(floor->renderer);
    SDL_RenderPresent(floor->renderer);
    if (floor->frames++ == 0) std::printf("First frame presented\n");
}
}  // namespace

int main() {
    static Floor floor;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    floor.window = SDL_CreateWindow("floor", 0, 0, 1280, 720, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    floor.renderer = SDL_CreateRenderer(floor.window, -1, SDL_RENDERER_ACCELERATED);
    if (!floor.renderer) return 1;
    emscripten_set_main_loop_arg(Frame, &floor, 0, 0);
    return 0;
}
