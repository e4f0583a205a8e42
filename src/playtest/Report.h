#pragma once
#include <optional>
#include <string>
#include <vector>

#include "playtest/AdRun.h"
#include "playtest/Autopilot.h"
#include "playtest/PlayLog.h"

namespace playtest {

// How often a player takes the coins outside the levels, per day of play, for the economy figures.
struct EconomyRates {
    double playMinutesPerDay = 20.0;
    double dailyBonuses = 1.0;  // claims per day (the bonus pays 105 … 399)
    double wheelSpins = 1.0;    // free spins per day (a claim gives one)
    double rewardedAds = 2.0;   // rewarded videos for coins per day

    // "minutes=M,bonus=B,wheel=W,ads=A", any of them, over the defaults. Nothing, with *error set, for
    // anything else.
    static std::optional<EconomyRates> Parse(const std::string& text, std::string* error);
};

// The figures of one level number over every try of it.
struct LevelFigures {
    int level = 0;
    int tries = 0, wins = 0;
    double winRate = 0.0;
    double minutesToComplete = 0.0;  // mean over the won tries; 0 when none was won
    double duelsPerMinute = 0.0;
    double tapsPerDuel = 0.0;
    double coinsPerMinute = 0.0;
    double unseenPerTry = 0.0;   // mean game seconds of a try with no rival in view
    double longestUnseen = 0.0;  // the longest stretch with no rival in view over every try
};
std::vector<LevelFigures> FiguresByLevel(const std::vector<LevelPlay>& plays);

// What a balancing report is made of: the run's log and how it was played, and the ads it saw, first
// its own, then any other run's to show beside them.
struct ReportRun {
    const PlayLog& log;
    const PilotSkill& skill;
    std::string skillName;
    uint64_t seed = 0;
    EconomyRates rates;
    std::vector<AdRun> ads;
    std::string adPlan;  // the --ads plan they played on
};

// Writes the balancing report into `dir`: levels.csv, plays.csv, economy.csv, kites.csv, ads.csv,
// ads_per_minute.csv, PNG charts and report.md that shows them. False, with *error set, when something
// could not be written.
bool WriteReport(const std::string& dir, const ReportRun& run, std::string* error);
// The names of the files WriteReport writes into its folder.
const std::vector<std::string>& ReportFileNames();

}  // namespace playtest
