#pragma once
#include <string_view>

#include "engine/ProgressStore.h"

namespace game {

// Coins the player has earned but that are not in "M_TOTAL_COINS" yet, because the game shows them
// arriving a moment later (a coin credit, a wheel prize). They are owed in the store in the same
// batch as what earned them, and each payment moves them into the total in one batch, so a process
// killed at any moment pays them exactly once: what a run left owed is paid at the next home start.

// Adds to what is owed (a negative change forgives a part of it, never below nothing).
void OweCoins(engine::ProgressStore& store, int change);
// Moves up to `amount` of what is owed into the total; returns what was paid.
int PayOwedCoins(engine::ProgressStore& store, int amount);
// Pays everything owed, with a log line naming `who`; a tampered debt below zero is cleared.
int PayAllOwedCoins(engine::ProgressStore& store, std::string_view who);

}  // namespace game
