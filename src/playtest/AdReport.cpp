/*
 * Turns the impressions of one run or more into two CSV texts, two bar charts and a markdown
 * section, all held in memory for the caller to write out. MakeAdReport picks one bin width for
 * all the runs, has PerMinute spread each run's impressions over bins of that width, and has
 * ByNetworkAndFormat group them by network and format. The CSV texts, the tables and the charts
 * are then built from those two results. Runs are matched by position throughout: index r in the
 * run list is also r in the bins, in each row of cells and in the chart series.
 */
#include "playtest/AdReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <utility>

namespace playtest {

namespace {
constexpr uint32_t kRunColors[] = {0x2a7ab0, 0xd0702a, 0x3a9a4a, 0x8a4ab0};
// Sets the bin width in MakeAdReport: a longer session gets wider bins rather than more of them.
constexpr size_t kMostBins = 40;  // bars per run that still read on the chart

std::string Fixed(double v, int digits) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", digits, v);
    return text;
}

// Values arrive in millionths of a currency unit: 1250000 becomes 1.25.
double Units(int64_t micros) { return double(micros) / 1e6; }

double Revenue(const AdRun& run) {
    double sum = 0.0;
    for (const auto& i : run.impressions) sum += Units(i.valueMicros);
    return sum;
}

// Counts and revenue by network and format, over every run: key (network, format), one cell per run.
struct Cell {
    long impressions = 0;
    double revenue = 0.0;
    // Set once a single impression in the cell has no reported value. It puts the asterisk in the
    // markdown table and the 0 in the CSV's reported column.
    bool estimated = false;
};
using Table = std::map<std::pair<std::string, std::string>, std::vector<Cell>>;

Table ByNetworkAndFormat(const std::vector<AdRun>& runs) {
    Table table;
    for (size_t r = 0; r < runs.size(); ++r)
        for (const auto& i : runs[r].impressions) {
            // The map sorts the rows by network, then format. A key first met in a later run still
            // gets a cell for every run, the earlier ones at zero, so FormatTable can print a row
            // straight across without checking for gaps.
            auto& cells = table[{i.network, services::ads::FormatLabel(i.format)}];
            cells.resize(runs.size());
            ++cells[r].impressions;
            cells[r].revenue += Units(i.valueMicros);
            cells[r].estimated = cells[r].estimated || !i.reported;
        }
    return table;
}

std::string SummaryTable(const std::vector<AdRun>& runs) {
    std::ostringstream md;
    md << "| |";
    for (const AdRun& run : runs) md << " " << run.label << " |";
    md << "\n|---|";
    for (size_t r = 0; r < runs.size(); ++r) md << "---|";
    md << "\n";
    // Writes one row, calling value once per run in the order of the header, so that the columns
    // line up. Each value returns its text ready to print.
    auto row = [&](const char* name, auto value) {
        md << "| " << name << " |";
        for (const AdRun& run : runs) md << " " << value(run) << " |";
        md << "\n";
    };
    // The tiny floor keeps the per-minute rows from dividing by zero when a run has no length.
    auto minutes = [](const AdRun& run) { return std::max(run.sessionSeconds / 60.0, 1e-9); };
    row("levels played", [](const AdRun& run) { return std::to_string(run.levels); });
    row("session minutes (ads included)", [&](const AdRun& run) { return Fixed(run.sessionSeconds / 60.0, 1); });
    row("impressions per session", [](const AdRun& run) { return std::to_string(run.impressions.size()); });
    row("revenue per session", [](const AdRun& run) { return Fixed(Revenue(run), 3); });
    row("impressions per minute",
        [&](const AdRun& run) { return Fixed(double(run.impressions.size()) / minutes(run), 2); });
    row("revenue per minute", [&](const AdRun& run) { return Fixed(Revenue(run) / minutes(run), 4); });
    row("revenue per level",
        [](const AdRun& run) { return Fixed(run.levels > 0 ? Revenue(run) / double(run.levels) : 0.0, 4); });
    return md.str();
}

std::string FormatTable(const std::vector<AdRun>& runs, const Table& table) {
    std::ostringstream md;
    md << "| network | format |";
    for (const AdRun& run : runs) md << " " << run.label << ": impressions | revenue |";
    md << "\n|---|---|";
    for (size_t r = 0; r < runs.size(); ++r) md << "---|---|";
    md << "\n";
    for (const auto& [key, cells] : table) {
        md << "| " << key.first << " | " << key.second << " |";
        for (const Cell& c : cells)
            md << " " << c.impressions << " | " << Fixed(c.revenue, 3) << (c.estimated ? "*" : "") << " |";
        md << "\n";
    }
    return md.str();
}

// The member pointer picks which per-minute column to draw, so one function serves both charts.
// The minutes must hold one entry per run, in the same order as the runs.
Chart PerMinuteChart(const char* title, const char* yLabel, const std::vector<AdRun>& runs,
                     const std::vector<AdMinutes>& minutes, std::vector<double> AdMinutes::*values, double bin) {
    Chart chart;
    chart.kind = Chart::Kind::Bars;
    chart.title = title;
    // A bin of 3 gives "3-minute period of the session".
    chart.xLabel = bin > 1.0 ? Fixed(bin, 0) + "-minute period of the session" : "minute of the session";
    chart.yLabel = yLabel;
    for (size_t r = 0; r < runs.size(); ++r) {
        Chart::Series s;
        s.name = runs[r].label;
        s.color = kRunColors[r % std::size(kRunColors)];
        // Bins numbered from 1, the runs' bars side by side in each.
        for (size_t b = 0; b < minutes[r].from.size(); ++b) {
            s.x.push_back(double(b + 1));
            s.y.push_back((minutes[r].*values)[b]);
        }
        chart.series.push_back(std::move(s));
    }
    // Room over the tallest bar for the key, which would hide the first bars.
    for (const Chart::Series& s : chart.series)
        for (double y : s.y) chart.yMax = std::max(chart.yMax, y * 1.25);
    // By now yMax is at least a quarter above the tallest bar of any run: a bar of 4 needs 5.
    return chart;
}
}  // namespace

// Sums the impressions into bins first, then divides by the minutes each bin covers. The bin width
// must be above zero, or the loop would never reach the end of the run.
AdMinutes PerMinute(const AdRun& run, double binMinutes) {
    AdMinutes out;
    const double minutes = run.sessionSeconds / 60.0;
    for (double from = 0.0; from < minutes; from += binMinutes) {
        out.from.push_back(from);
        out.impressions.push_back(0.0);
        out.revenue.push_back(0.0);
    }
    for (const auto& i : run.impressions) {
        // A run of no length has no bins, and size() - 1 below would wrap round to a huge index.
        if (out.from.empty()) break;
        // With one-minute bins, an impression at 125 seconds gives 2.08 and lands in bin 2, the
        // third. A time before the start counts in the first bin, one at or past the end in the
        // last.
        const size_t bin = std::min(out.from.size() - 1, size_t(std::max(0.0, i.at) / 60.0 / binMinutes));
        out.impressions[bin] += 1.0;
        out.revenue[bin] += Units(i.valueMicros);
    }
    // The last bin is only as long as the part of it the run lasted.
    for (size_t b = 0; b < out.from.size(); ++b) {
        // In a run of 2.5 minutes with one-minute bins the last bin covers 0.5, so one impression
        // there reads as 2 per minute. It is above zero because bins are made only from starts
        // before the run's end.
        const double covered = std::min(binMinutes, minutes - out.from[b]);
        out.impressions[b] /= covered;
        out.revenue[b] /= covered;
    }
    return out;
}

AdReport MakeAdReport(const std::vector<AdRun>& runs, const std::string& plan) {
    AdReport report;
    double longest = 0.0;
    for (const AdRun& run : runs) longest = std::max(longest, run.sessionSeconds / 60.0);
    // Whole minutes, at least one, set by the longest run. For 100 minutes, 100 / 40 is 2.5,
    // rounded up to 3, which makes 34 bins.
    const double bin = std::max(1.0, std::ceil(longest / double(kMostBins)));
    std::vector<AdMinutes> minutes;
    // All runs share the width, so bar b covers the same stretch of the session in each.
    for (const AdRun& run : runs) minutes.push_back(PerMinute(run, bin));

    std::ostringstream ads, perMinute;
    const Table table = ByNetworkAndFormat(runs);
    // The column order must match the rows written below. A run gets no row for a network and
    // format it never showed, while the markdown table prints zeros there.
    ads << "run,network,format,impressions,revenue,reported\n";
    for (size_t r = 0; r < runs.size(); ++r)
        for (const auto& [key, cells] : table)
            if (cells[r].impressions > 0)
                ads << runs[r].label << ',' << key.first << ',' << key.second << ',' << cells[r].impressions << ','
                    << Fixed(cells[r].revenue, 6) << ',' << (cells[r].estimated ? 0 : 1) << '\n';
    // The end of a run's last bin is cut to the session's length, matching the time PerMinute
    // divided by.
    perMinute << "run,minute_from,minute_to,impressions_per_minute,revenue_per_minute\n";
    for (size_t r = 0; r < runs.size(); ++r)
        for (size_t b = 0; b < minutes[r].from.size(); ++b)
            perMinute << runs[r].label << ',' << Fixed(minutes[r].from[b], 0) << ','
                      << Fixed(std::min(minutes[r].from[b] + bin, runs[r].sessionSeconds / 60.0), 2) << ','
                      << Fixed(minutes[r].impressions[b], 3) << ',' << Fixed(minutes[r].revenue[b], 6) << '\n';
    report.adsCsv = ads.str();
    report.perMinuteCsv = perMinute.str();
    report.impressions = PerMinuteChart("Ad impressions per minute of the session", "impressions per minute", runs,
                                        minutes, &AdMinutes::impressions, bin);
    report.revenue = PerMinuteChart("Ad revenue per minute of the session", "revenue per minute (USD)", runs, minutes,
                                    &AdMinutes::revenue, bin);

    // The text links to the charts and CSV files by bare name, so they have to be saved under
    // these names beside the report. The asterisk note explains the mark FormatTable adds.
    std::ostringstream md;
    md << "## Ads and revenue\n\nEvery impression the sandbox networks counted (full-screen ads as they opened, "
          "banners and native panels as each loaded ad was first seen), and what they would pay at the values of the "
          "ad plan `"
       << plan
       << "`: test values, not a forecast. Minutes are the session's, ads included; a run is one launch, so its "
          "totals are per session."
       << (runs.size() > 1 ? " The runs share the seed and the levels asked for; only the ads policy differs." : "")
       << "\n\n"
       << SummaryTable(runs) << "\n![ad impressions](ad_impressions.png)\n\n![ad revenue](ad_revenue.png)\n\n"
       << FormatTable(runs, table)
       << "\n*: Orvo Ads reports no value per impression; its plan's mean value is counted.\n\n"
       << "Figures as CSV: ads.csv (by network and format), ads_per_minute.csv.\n";
    report.markdown = md.str();
    return report;
}

}  // namespace playtest
