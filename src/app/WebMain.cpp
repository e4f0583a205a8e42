#include <SDL.h>

#include <cstdio>

#include "app/Options.h"
#include "app/WebGame.h"

// The page's entry point: the page turns its address's query into these arguments (page/pre.js).
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = app::ParseOptions(args, &error);
    if (!options) {
        std::fprintf(stderr, "%s\n", error.c_str());
        options = app::Options();
    }
    SDL_SetMainReady();
    // Kept for the page's lifetime: the browser calls its frames after main returns.
    static app::WebGame* game = new app::WebGame(*options);
    return game->Start() ? 0 : 1;
}
