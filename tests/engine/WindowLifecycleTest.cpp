/*
 * Feeds made-up SDL window events to a real window and checks that the engine turns them into app
 * states and a pause. Events wait in SDL's queue until the engine steps, so nothing changes at the
 * push itself.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Window.h"

namespace engine {
namespace {

void SendWindowEvent(SDL_Window* window, Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    // The id ties the event to its window; a null window gives 0, which is no window's id.
    e.window.windowID = window ? SDL_GetWindowID(window) : 0;
    SDL_PushEvent(&e);
}

// Minimising the window sends the app to the background and pauses it; restoring brings it back.
TEST(WindowLifecycle, MinimiseIsBackgroundAndPauseRestoreIsForegroundAndResume) {
    Engine engine;
    Window& window = engine.module<Window>();
    ASSERT_TRUE(window.Open("test", 320, 180, false));
    std::vector<AppState> heard;
    engine.lifecycle().Subscribe([&](AppState s) { heard.push_back(s); });
    SDL_Window* sdlWindow = SDL_RenderGetWindow(window.renderer());

    SendWindowEvent(sdlWindow, SDL_WINDOWEVENT_MINIMIZED);
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(engine.lifecycle().state(), AppState::Background);
    // The state is checked after one step, the pause only after a second.
    engine.Step(1.0f / 60.0f);
    EXPECT_TRUE(engine.applicationPaused());

    SendWindowEvent(sdlWindow, SDL_WINDOWEVENT_RESTORED);
    engine.Step(1.0f / 60.0f);
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(engine.lifecycle().state(), AppState::Foreground);
    EXPECT_FALSE(engine.applicationPaused());
    EXPECT_EQ(heard, (std::vector<AppState>{AppState::Background, AppState::Foreground}));
}

}  // namespace
}  // namespace engine
