/*
 * Keeps a stored debt of coins and moves it into the total, with payments going through
 * PayOwedCoins so that debt and total change together.
 */
#include "game/common/OwedCoins.h"

#include <algorithm>
#include <climits>
#include <string>

#include "engine/Log.h"
#include "game/common/Progress.h"
#include "game/common/StoreKeys.h"

namespace game {

void OweCoins(engine::ProgressStore& store, int change) {
    // Added as long long, so INT_MAX owed plus 1 stays at INT_MAX; 5 owed with a change of -8
    // gives 0.
    const long long owed = std::clamp<long long>(store.GetInt(keys::kPendingCoins) + (long long)change, 0, INT_MAX);
    store.SetInt(keys::kPendingCoins, int(owed));
}

int PayOwedCoins(engine::ProgressStore& store, int amount) {
    // With 30 owed, asking for 50 pays 30. The inner max keeps a negative debt from putting the
    // upper bound below 0, which std::clamp does not allow.
    const int paid = std::clamp(amount, 0, std::max(store.GetInt(keys::kPendingCoins), 0));
    if (paid == 0) return 0;
    engine::ProgressStore::Batch together(store);
    AddToStored(store, keys::kTotalCoins, paid);
    store.SetInt(keys::kPendingCoins, store.GetInt(keys::kPendingCoins) - paid);
    return paid;
}

int PayAllOwedCoins(engine::ProgressStore& store, std::string_view who) {
    const int owed = store.GetInt(keys::kPendingCoins);
    if (owed < 0) {
        engine::Log::Error(std::string(who) + ": stored " + keys::kPendingCoins + " " + std::to_string(owed) +
                           " is below zero; nothing is owed from now on");
        store.SetInt(keys::kPendingCoins, 0);
        return 0;
    }
    if (owed == 0) return 0;
    const int paid = PayOwedCoins(store, owed);
    engine::Log::Info(std::string(who) + ": paid " + std::to_string(paid) + " coins that were earned but not paid yet");
    return paid;
}

}  // namespace game
