#pragma once
#include <string_view>

#include "engine/Engine.h"
#include "engine/ProgressStore.h"

namespace game {

// The save store of this run. A run that provides none (a bare test fixture) gets an in-memory store
// owned by the engine, with one error line, so that game code never has to test for it.
engine::ProgressStore& Progress(engine::Engine& engine);

// Adds to a stored counter, stopping at the ends of the integer range instead of wrapping round,
// whatever the store held. Every counter the game raises goes through here.
void AddToStored(engine::ProgressStore& store, const char* key, long long amount);

// The repair rules of stored numbers a tampered save may hold, used wherever the number is shown or
// played. A value out of range is repaired in the store with one log line that names `who`.
int StoredLevel(engine::ProgressStore& store, std::string_view who);                   // below 1: level 1
int StoredCount(engine::ProgressStore& store, const char* key, std::string_view who);  // below 0: 0

}  // namespace game
