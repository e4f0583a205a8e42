// Draws a frame through the game's window, as every drawn run does, then leaks 1234 bytes of its own.
// The sanitizer build's ctest expects LeakSanitizer to report exactly that: the video driver's
// allocations must not be reported, and ours must be, suppressions and all.
#include <SDL.h>

#include <cstdio>

#include "engine/Engine.h"
#include "engine/Window.h"

namespace {
__attribute__((noinline)) void PlantLeak() {
    // Volatile: the compiler may not drop the allocation; cleared: nothing points at it any more.
    [[maybe_unused]] char* volatile planted = new char[1234];
    planted = nullptr;
}
}  // namespace

int main() {
    {
        engine::Engine engine;
        auto& window = engine.module<engine::Window>();
        if (!window.Open("Planted leak", 320, 180, false)) {
            std::fprintf(stderr, "cannot open a window to draw in\n");
            return 2;
        }
        window.Render();
        window.Clear();
        window.Present();
    }
    SDL_Quit();
    PlantLeak();
    return 0;
}
