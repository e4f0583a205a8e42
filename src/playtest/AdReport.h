#pragma once
#include <string>
#include <vector>

#include "playtest/AdRun.h"
#include "playtest/Chart.h"

namespace playtest {

// Impressions and revenue per minute of one run, in bins of whole minutes of the session.
struct AdMinutes {
    std::vector<double> from;         // each bin's first minute
    std::vector<double> impressions;  // per minute, over the part of the bin the run lasted
    std::vector<double> revenue;      // currency units per minute
};
AdMinutes PerMinute(const AdRun& run, double binMinutes);

// The report's ads part for one run or more side by side (same seed, other policies): the text of
// ads.csv and ads_per_minute.csv, the two charts, and its section of report.md.
struct AdReport {
    std::string adsCsv, perMinuteCsv, markdown;
    Chart impressions, revenue;
};
AdReport MakeAdReport(const std::vector<AdRun>& runs, const std::string& plan);

}  // namespace playtest
