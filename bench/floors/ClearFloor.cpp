// The floor of any frame: clear and present.
#include "Floor.h"

int main(int argc, char** argv) {
    return floors::Run(
        argc, argv, "clear floor", [](floors::Window&) { return true; },
        [](floors::Window& w) {
            SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
            SDL_RenderClear(w.renderer);
        });
}
