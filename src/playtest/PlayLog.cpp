/*
 * Turns the running game into one record per level played by comparing the current play scene with
 * the last one seen. AfterFrame drives the rest: a new scene opens a record, the outcome flag
 * stops its clock, and a change of scene closes it. Coins, duels and taps are differences between
 * running totals noted at the start and read again at the end, so Finish has to run before Begin
 * notes new ones.
 */
#include "playtest/PlayLog.h"

#include <algorithm>

#include "game/common/StoreKeys.h"
#include "game/flight/RivalArrows.h"
#include "game/level/PlayArea.h"

namespace playtest {

void PlayLog::AfterFrame() {
    const bool inPlay = engine_.Find("PlayArea") != nullptr;
    const void* scene = inPlay ? &engine_.scene() : nullptr;
    if (scene == scene_) {
        // Comes before the outcome is looked at, so the frame that decides the level still counts
        // towards its unseen time.
        if (scene_ && !decided_) WatchRivals();
        if (scene_ && !decided_ && game::PlayArea::IS_Comp_Fail) {
            decided_ = true;
            current_.seconds = engine_.time().time() - current_.startedAt;
        }
        return;
    }
    if (scene_) Finish();
    scene_ = scene;
    if (scene_) Begin();
}

void PlayLog::Begin() {
    current_ = {};
    current_.level = store_.GetInt(game::keys::kLevelNo);
    current_.startedAt = engine_.time().time();
    coinsAtStart_ = store_.GetInt(game::keys::kTotalCoins);
    statsAtStart_ = pilot_.stats();
    decided_ = false;
}

// What the player sees: a stretch with no rival on the screen, timed as it runs.
void PlayLog::WatchRivals() {
    engine::GameObject* markers = engine_.Find("Markers");
    const auto* arrows = markers ? markers->GetComponent<game::RivalArrows>() : nullptr;
    if (!arrows) return;
    const double stretch = arrows->unseenSeconds();
    if (stretch > 0.0) current_.unseenSeconds += engine_.time().deltaTime();
    current_.longestUnseen = std::max(current_.longestUnseen, stretch);
}

void PlayLog::Finish() {
    if (!decided_) return;  // left before the outcome (home from the pause panel): not a level played
    // A won level moves the stored level on.
    current_.won = store_.GetInt(game::keys::kLevelNo) > current_.level;
    // With 150 coins stored at the start and 230 now, the level paid 80.
    current_.coins = store_.GetInt(game::keys::kTotalCoins) - coinsAtStart_;
    const PilotStats& now = pilot_.stats();
    current_.duels = now.duels - statsAtStart_.duels;
    current_.duelsWon = now.duelsWon - statsAtStart_.duelsWon;
    current_.taps = now.taps - statsAtStart_.taps;
    levels_.push_back(current_);
}

AdRun PlayLog::Ads(const std::string& label) const {
    AdRun run{label, long(levels_.size()), engine_.time().unscaledTime(), {}};
    if (impressions_) run.impressions = *impressions_;
    return run;
}

}  // namespace playtest
