#pragma once
#include "engine/Engine.h"
#include "engine/ProgressStore.h"

namespace game {

// The save store of this run. A run that provides none (a bare test fixture) gets an in-memory store
// owned by the engine, with one error line, so that game code never has to test for it.
engine::ProgressStore& Progress(engine::Engine& engine);

// Adds to a stored counter, stopping at the ends of the integer range instead of wrapping round,
// whatever the store held. Every counter the game raises goes through here.
void AddToStored(engine::ProgressStore& store, const char* key, long long amount);

}  // namespace game
