#pragma once
#include "engine/Engine.h"
#include "engine/Window.h"

namespace app {

// The window and the modules that draw into it, for a run that draws. They run in creation order
// after the window's clear: the scene, then the UI, then the ads above everything the game draws, as
// the phone's SDK views are. Returns the window, not yet open.
engine::Window& AddDrawingModules(engine::Engine& engine);

}  // namespace app
