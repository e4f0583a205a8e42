#pragma once
#include "engine/Engine.h"
#include "engine/ProgressStore.h"

namespace game {

// The save store of this run. A run that provides none (a bare test fixture) gets an in-memory store
// owned by the engine, with one error line, so that game code never has to test for it.
engine::ProgressStore& Progress(engine::Engine& engine);

}  // namespace game
