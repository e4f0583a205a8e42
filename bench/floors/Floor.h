#pragma once
// The floor programs: the least a frame of the game can cost, in programs of their own that open the
// window the way the game does (same renderer, size and frame pacing) and do nothing else.
//   --frames N   stop after N frames (default 600)
//   --size WxH   window size (default 1280x720)
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "engine/FramePacer.h"

namespace floors {

struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    int width = 1280, height = 720;
    bool presentWaits = false;
};

// Runs `frame` once per frame at 60 FPS; `setup` once after the window opens. Returns the exit status.
inline int Run(int argc, char** argv, const char* title, const std::function<bool(Window&)>& setup,
               const std::function<void(Window&)>& frame) {
    long frames = 600;
    Window w;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--frames") == 0) frames = std::atol(argv[i + 1]);
        if (std::strcmp(argv[i], "--size") == 0) std::sscanf(argv[i + 1], "%dx%d", &w.width, &w.height);
    }
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (!display && !std::getenv("SDL_VIDEODRIVER")) SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const bool visible = display && !(driver && std::string(driver) == "offscreen");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return std::fprintf(stderr, "%s\n", SDL_GetError()), 1;
    w.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w.width, w.height,
                                SDL_WINDOW_RESIZABLE | (visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN));
    SDL_DisplayMode mode{};
    const bool vsync = visible && SDL_GetWindowDisplayMode(w.window, &mode) == 0 && mode.refresh_rate == 60;
    w.renderer =
        w.window ? SDL_CreateRenderer(w.window, -1, SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0))
                 : nullptr;
    if (!w.renderer) return std::fprintf(stderr, "%s\n", SDL_GetError()), 1;
    SDL_RendererInfo info{};
    w.presentWaits = SDL_GetRendererInfo(w.renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
    if (!setup(w)) return std::fprintf(stderr, "%s\n", SDL_GetError()), 1;
    engine::FramePacer pacer;
    // The game's pacing line, so tools/measure.py pacing can set the two side by side.
    Uint64 last = 0;
    long late = 0;
    double longest = 0.0;
    for (long n = 0; n < frames; ++n) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) n = frames;
        frame(w);
        SDL_RenderPresent(w.renderer);
        if (n == 0) std::printf("First frame presented\n"), std::fflush(stdout);
        const Uint64 now = SDL_GetPerformanceCounter();
        if (last != 0) {
            const double ms = double(now - last) * 1000.0 / double(SDL_GetPerformanceFrequency());
            late += ms > 33.0;
            longest = ms > longest ? ms : longest;
        }
        last = now;
        pacer.Wait(60, w.presentWaits);
    }
    std::printf("Frame pacing: %ld frames shown after the first, %ld over 33 ms, longest %.1f ms\n", frames - 1, late,
                longest);
    SDL_DestroyRenderer(w.renderer);
    SDL_DestroyWindow(w.window);
    SDL_Quit();
    return 0;
}

}  // namespace floors
