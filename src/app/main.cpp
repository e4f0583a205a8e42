/*
 * Turns the command line into one game or a policy comparison and returns that run's status as the
 * exit code. Bad options end with 2, help with 0 and a missing display with 1, all before a game
 * is built.
 */
#include <SDL.h>

#include <cstdio>

#include "app/Game.h"
#include "app/Options.h"
#include "app/PolicyComparison.h"
#include "engine/Window.h"

#ifdef KITEDUEL_LSAN_SUPPRESSIONS
// LSAN_OPTIONS, when set, is read after these defaults and wins.
extern "C" const char* __lsan_default_options() { return "suppressions=" KITEDUEL_LSAN_SUPPRESSIONS; }
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = app::ParseOptions(args, &error);
    if (!options) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), app::UsageText().c_str());
        return 2;
    }
    if (options->help) {
        std::printf("%s", app::UsageText().c_str());
        return 0;
    }
    // A frame count alone rules the window out: with --frames 120, frames is no longer negative,
    // so the display check is skipped.
    const bool wantsWindow =
        !options->headless && options->simulate == 0 && options->screenshot.empty() && options->frames < 0;
    if (wantsWindow && !engine::Window::DisplayAvailable()) {
        std::fprintf(stderr,
                     "No display to open a window on: run 'kiteduel --headless --frames 600', or "
                     "'kiteduel --frames 120 --screenshot out.png' to render without one.\n");
        return 1;
    }
    SDL_SetMainReady();
    int status = 0;
    if (options->comparePolicy) {
        status = app::RunComparingPolicy(*options);
    } else {
        // The game is local to this branch, so it is destroyed before SDL_Quit runs.
        app::Game game(*options);
        status = game.Run();
    }
    SDL_Quit();
    return status;
}
