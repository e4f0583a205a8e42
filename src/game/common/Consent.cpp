/*
 * Turns the two stored refusals into permissions: 0 allows, and any other value, not just 1,
 * counts as declined.
 */
#include "game/common/Consent.h"

#include "engine/ProgressStore.h"
#include "game/common/Progress.h"
#include "game/common/StoreKeys.h"

namespace game {

bool PersonalisedAdsAllowed(engine::Engine& engine) {
    return Progress(engine).GetInt(keys::kPersonalisedAdsDeclined) == 0;
}

bool AnalyticsAllowed(engine::Engine& engine) { return Progress(engine).GetInt(keys::kAnalyticsDeclined) == 0; }

}  // namespace game
