#pragma once
#include <vector>

#include "engine/Engine.h"
#include "engine/ProgressStore.h"
#include "playtest/AdRun.h"
#include "playtest/Autopilot.h"

namespace playtest {

// One level played, from its play scene's start to the moment the player left it.
struct LevelPlay {
    int level = 0;
    bool won = false;
    double startedAt = 0.0;  // game seconds since the run began
    double seconds = 0.0;    // game seconds from the start to the outcome
    int duels = 0;
    int duelsWon = 0;
    long taps = 0;
    long coins = 0;              // paid for the level
    double unseenSeconds = 0.0;  // game seconds with no rival in view
    double longestUnseen = 0.0;  // the longest such stretch
};

// Watches a run frame by frame and notes every level played: what a person timing the game with a
// stopwatch and a notebook would write down.
class PlayLog {
public:
    // `impressions`: the ad networks' count of what the player saw (none: the run counts no ads).
    PlayLog(engine::Engine& engine, const engine::ProgressStore& store, const Autopilot& pilot,
            const std::vector<services::ads::AdImpression>* impressions = nullptr)
        : engine_(engine), store_(store), pilot_(pilot), impressions_(impressions) {}

    void AfterFrame();
    const std::vector<LevelPlay>& levels() const { return levels_; }  // finished ones
    double playSeconds() const { return engine_.time().time(); }
    // The ads of the run so far, named `label`.
    AdRun Ads(const std::string& label) const;

private:
    void Begin();
    void Finish();
    void WatchRivals();

    engine::Engine& engine_;
    const engine::ProgressStore& store_;
    const Autopilot& pilot_;
    const std::vector<services::ads::AdImpression>* impressions_;
    std::vector<LevelPlay> levels_;
    LevelPlay current_;
    const void* scene_ = nullptr;  // the play scene of the level under way
    long coinsAtStart_ = 0;
    PilotStats statsAtStart_;
    bool decided_ = false;
};

}  // namespace playtest
