/*
 * Turns the levels a run has logged into CSV tables, charts and a Markdown report. The plays are
 * first summed up per level, then read as a curve of coins over minutes that is carried on past
 * the run to estimate when each kite can be bought. WriteReport builds the tables and the Markdown
 * in memory while it works through these figures, and saves the charts before the text files. The
 * first failure ends the work with its message in *error, and files already written stay in the
 * folder.
 */
#include "playtest/Report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "game/ads/AIO_Ads_Manager.h"
#include "game/frontend/FortuneWheelManager.h"
#include "game/frontend/HomeScreen.h"
#include "playtest/AdReport.h"
#include "playtest/Chart.h"
#include "scenes/HomeScene.h"

namespace playtest {

namespace {
// The middle of the bonus range: (105 + 399) / 2 = 252 coins.
constexpr double kMeanDailyBonus = (105.0 + 399.0) / 2.0;
constexpr int kFirstKiteForSale = 2;
// 525600 minutes: a year counted in minutes of play, not in days of play. At 20 minutes a day it
// spans far more than a calendar year.
constexpr double kLongestProjection = 60.0 * 24.0 * 365.0;  // minutes of play

// A plain mean over the sectors: each one weighs the same, whatever its prize.
double MeanWheelPrize() {
    double sum = 0.0;
    for (int s = 0; s < game::FortuneWheelManager::kSectors; ++s) sum += game::FortuneWheelManager::PrizeOfSector(s);
    return sum / game::FortuneWheelManager::kSectors;
}

// Formats with a fixed number of decimals, so 2.5 gives "2.50". A text longer than the buffer is
// cut at 47 characters by snprintf rather than written past its end.
std::string Fixed(double v, int digits = 2) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", digits, v);
    return text;
}

// Coins over minutes of play: what the levels paid as simulated, then at the run's mean rate.
class Earnings {
public:
    // Each level adds a step at the minute its outcome fell, holding the running total so far. The
    // plays must be in the order they were played, since the last step gives the span. Two levels
    // paying 100 and 200 coins, the second decided at minute 10, give a span of 10 and a rate of
    // 30 coins a minute. Time between levels counts too, as the minutes run from the start of the
    // run.
    explicit Earnings(const std::vector<LevelPlay>& plays) {
        long total = 0;
        for (const LevelPlay& p : plays) {
            total += p.coins;
            steps_.push_back({(p.startedAt + p.seconds) / 60.0, double(total)});
        }
        span_ = steps_.empty() ? 0.0 : steps_.back().first;
        // With no plays the span is 0, and the rate stays 0 instead of dividing by it.
        rate_ = span_ > 0.0 ? double(total) / span_ : 0.0;
    }
    // Within the span this is a staircase: the total of the last step reached. Beyond it the curve
    // is a straight line from the final total. With 300 coins after 10 minutes at 30 a minute,
    // minute 12 gives 300 + 30 * 2 = 360.
    double At(double minute) const {
        if (minute > span_) return (steps_.empty() ? 0.0 : steps_.back().second) + rate_ * (minute - span_);
        double coins = 0.0;
        for (const auto& [at, sum] : steps_)
            if (at <= minute) coins = sum;
        return coins;
    }
    double span() const { return span_; }
    double rate() const { return rate_; }

private:
    std::vector<std::pair<double, double>> steps_;
    double span_ = 0.0, rate_ = 0.0;
};

// Adds the coins earned outside the levels to the earnings curve. It holds references, so the
// Earnings and the rates it is made from must outlive it.
struct Economy {
    double extrasPerDay = 0.0;
    const Earnings& levels;
    const EconomyRates& rates;
    // A day's extras are counted in full at its first minute, hence the + 1. With 20 minutes a
    // day, minute 19 has one day of extras, minute 20 has two and minute 45 has floor(2.25) + 1 =
    // 3.
    double WithExtras(double minute) const {
        return levels.At(minute) + extrasPerDay * (std::floor(minute / rates.playMinutesPerDay) + 1.0);
    }
    // The first whole minute of play at which the coins reach `price`; negative when never within a year.
    template <typename F>
    static double FirstMinute(double price, F coins) {
        // Tries whole minutes in turn, so a price reached at minute 7.2 is answered with 8. A
        // price already covered at the start gives 0, which is why callers tell "never" by a
        // negative number and not by zero.
        for (double m = 0.0; m <= kLongestProjection; m += 1.0)
            if (coins(m) >= price) return m;
        return -1.0;
    }
};

Chart::Series Series(const std::string& name, uint32_t color) {
    Chart::Series s;
    s.name = name;
    s.color = color;
    return s;
}

// A file that could not be opened is caught by the same check at the end, as the stream stays
// failed through the write and the close. *error is left alone on success.
bool WriteFile(const std::filesystem::path& path, const std::string& text, std::string* error) {
    std::ofstream out(path);
    out << text;
    out.close();  // the last of the text is written here
    if (!out) *error = "Cannot write " + path.string();
    return bool(out);
}
}  // namespace

// Reads settings such as "minutes=30,ads=0" over the defaults. The whole text is refused at the
// first bad part, so a caller never gets half of the settings. A setting given twice keeps the
// last value.
std::optional<EconomyRates> EconomyRates::Parse(const std::string& text, std::string* error) {
    EconomyRates rates;
    struct Setting {
        const char* name;
        double EconomyRates::*field;
        double low, high;
    };
    // The bonus is daily; the wheel's free spin comes with it, more are bought or won.
    constexpr Setting kSettings[] = {{"minutes", &EconomyRates::playMinutesPerDay, 1.0, 1440.0},
                                     {"bonus", &EconomyRates::dailyBonuses, 0.0, 1.0},
                                     {"wheel", &EconomyRates::wheelSpins, 0.0, 10.0},
                                     {"ads", &EconomyRates::rewardedAds, 0.0, 50.0}};
    std::stringstream parts(text);
    bool any = false;
    for (std::string part; std::getline(parts, part, ',');) {
        any = true;
        const size_t eq = part.find('=');
        const Setting* setting = nullptr;
        // The length has to match as well as the letters, so "min=5" does not pass for "minutes".
        // A part without '=' has eq at npos, which equals no name's length, and setting stays
        // null.
        for (const Setting& s : kSettings)
            if (eq == std::strlen(s.name) && part.compare(0, eq, s.name) == 0) setting = &s;
        double value = 0.0;
        const char* begin = part.data() + (eq == std::string::npos ? part.size() : eq + 1);
        const char* end = part.data() + part.size();
        const auto [ptr, ec] = std::from_chars(begin, end, value);
        // The null check comes first because the range tests read through setting. ptr != end
        // refuses trailing text such as "20x". The ranges are written as negated comparisons
        // because from_chars also accepts "nan", for which each comparison is false: this way it
        // is refused.
        if (!setting || ec != std::errc() || ptr != end || begin == end || !(value >= setting->low) ||
            !(value <= setting->high)) {
            *error = "--economy: '" + part + "' in '" + text +
                     "' is unknown or out of range (minutes 1 … 1440, bonus 0 … 1, wheel 0 … 10, ads 0 … 50)";
            return std::nullopt;
        }
        rates.*(setting->field) = value;
    }
    // An empty text yields no parts, so the loop never runs; without this check it would pass as a
    // request for the defaults.
    if (!any) {
        *error = "--economy needs name=number settings (minutes, bonus, wheel, ads)";
        return std::nullopt;
    }
    return rates;
}

// Adds up the tries of each level, then divides once at the end, so long tries weigh more than
// short ones in the per-minute figures. Tries of 90 s and 60 s with 5 duels in all give 5 / 2.5 =
// 2 duels a minute. If only the 60 s try was won, the win rate is 0.5 and the time to complete is
// 1 minute.
std::vector<LevelFigures> FiguresByLevel(const std::vector<LevelPlay>& plays) {
    struct Sum {
        int tries = 0, wins = 0, duels = 0;
        long taps = 0, coins = 0;
        double seconds = 0.0, wonSeconds = 0.0, unseen = 0.0, longestUnseen = 0.0;
    };
    // An ordered map, so the figures come out by rising level number, whatever order the levels
    // were played in.
    std::map<int, Sum> sums;
    for (const LevelPlay& p : plays) {
        Sum& s = sums[p.level];
        ++s.tries;
        s.wins += p.won ? 1 : 0;
        s.duels += p.duels;
        s.taps += p.taps;
        s.coins += p.coins;
        s.seconds += p.seconds;
        // Kept apart from the total time, since a lost try says nothing about how long completing
        // the level takes.
        if (p.won) s.wonSeconds += p.seconds;
        s.unseen += p.unseenSeconds;
        s.longestUnseen = std::max(s.longestUnseen, p.longestUnseen);
    }
    std::vector<LevelFigures> out;
    for (const auto& [level, s] : sums) {
        LevelFigures f;
        f.level = level;
        f.tries = s.tries;
        f.wins = s.wins;
        // A level is in the map only because some play put it there, so tries is at least 1 here
        // and in the mean below. Wins, duels and minutes can be 0 and are checked before they
        // divide.
        f.winRate = double(s.wins) / s.tries;
        f.minutesToComplete = s.wins > 0 ? s.wonSeconds / s.wins / 60.0 : 0.0;
        const double minutes = s.seconds / 60.0;
        f.duelsPerMinute = minutes > 0.0 ? s.duels / minutes : 0.0;
        f.tapsPerDuel = s.duels > 0 ? double(s.taps) / s.duels : 0.0;
        f.coinsPerMinute = minutes > 0.0 ? s.coins / minutes : 0.0;
        f.unseenPerTry = s.unseen / s.tries;
        f.longestUnseen = s.longestUnseen;
        out.push_back(f);
    }
    return out;
}

// Nothing ties this list to WriteReport: a file added, renamed or dropped there must be changed
// here by hand too.
const std::vector<std::string>& ReportFileNames() {
    static const std::vector<std::string> kNames{"plays.csv",
                                                 "levels.csv",
                                                 "economy.csv",
                                                 "kites.csv",
                                                 "report.md",
                                                 "win_rate.png",
                                                 "minutes_to_complete.png",
                                                 "duels_per_minute.png",
                                                 "coins_per_minute.png",
                                                 "coins.png",
                                                 "kites.png",
                                                 "ads.csv",
                                                 "ads_per_minute.csv",
                                                 "ad_impressions.png",
                                                 "ad_revenue.png"};
    return kNames;
}

// Works in the order the figures depend on each other: figures per level, earnings, economy,
// charts, then text. The log is only read, so the report can be written again from the same run.
bool WriteReport(const std::string& dirName, const ReportRun& run, std::string* error) {
    namespace fs = std::filesystem;
    const PlayLog& log = run.log;
    const PilotSkill& skill = run.skill;
    const EconomyRates& rates = run.rates;
    const fs::path dir(dirName);
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The return value of create_directories is also false when the folder already exists, so only
    // the error code tells a failure.
    if (ec) {
        *error = "Cannot make the report folder " + dirName + ": " + ec.message();
        return false;
    }
    const std::vector<LevelPlay>& plays = log.levels();
    const std::vector<LevelFigures> figures = FiguresByLevel(plays);

    std::ostringstream playsCsv, levelsCsv, economyCsv, kitesCsv;
    playsCsv << "try,level,won,started_minute,seconds,duels,duels_won,taps,coins,no_rival_seconds,longest_no_rival\n";
    for (size_t i = 0; i < plays.size(); ++i) {
        const LevelPlay& p = plays[i];
        playsCsv << i + 1 << ',' << p.level << ',' << (p.won ? 1 : 0) << ',' << Fixed(p.startedAt / 60.0) << ','
                 << Fixed(p.seconds, 1) << ',' << p.duels << ',' << p.duelsWon << ',' << p.taps << ',' << p.coins << ','
                 << Fixed(p.unseenSeconds, 1) << ',' << Fixed(p.longestUnseen, 1) << '\n';
    }
    levelsCsv << "level,tries,wins,win_rate,minutes_to_complete,duels_per_minute,taps_per_duel,coins_per_minute,"
                 "no_rival_seconds_per_try,longest_no_rival\n";
    for (const LevelFigures& f : figures)
        levelsCsv << f.level << ',' << f.tries << ',' << f.wins << ',' << Fixed(f.winRate, 3) << ','
                  << Fixed(f.minutesToComplete) << ',' << Fixed(f.duelsPerMinute) << ',' << Fixed(f.tapsPerDuel) << ','
                  << Fixed(f.coinsPerMinute, 1) << ',' << Fixed(f.unseenPerTry, 1) << ',' << Fixed(f.longestUnseen, 1)
                  << '\n';

    const Earnings earnings(plays);
    // The coins of one day outside the levels. With the default rates that is 252 for one bonus,
    // one mean wheel prize and two rewards for videos.
    Economy economy{rates.dailyBonuses * kMeanDailyBonus + rates.wheelSpins * MeanWheelPrize() +
                        rates.rewardedAds * game::AIO_Ads_Manager::kRewardCoins,
                    earnings, rates};
    // Kite k sits at index k - 1, because the list starts with kite 1 even though the sales table
    // starts with kite 2. The maximum below needs at least one price, so kFirstFreeKite must be
    // above 1.
    std::vector<int> prices;
    for (int k = 1; k < game::HomeScreen::kFirstFreeKite; ++k) prices.push_back(scenes::KitePrice(k));
    const double dearest = *std::max_element(prices.begin(), prices.end());
    // The curve runs for at least a minute, even with no level played, and on to the point where
    // the dearest kite is affordable with extras. If that is never reached, the -1 leaves the
    // horizon at the minutes played.
    double horizon = std::max(earnings.span(), 1.0);
    const double allAffordable = Economy::FirstMinute(dearest, [&](double m) { return economy.WithExtras(m); });
    if (allAffordable > 0.0) horizon = std::max(horizon, allAffordable);
    Chart coins;
    coins.title = "Coins over play time (levels played, then the run's mean rate)";
    coins.xLabel = "hours of play";
    coins.yLabel = "coins earned";
    coins.series = {Series("levels only", 0x2a7ab0), Series("with daily bonus, wheel and rewarded ads", 0xd0702a)};
    // What the levels paid as played is drawn solid; beyond the minutes played it is a projection.
    for (Chart::Series& s : coins.series) s.dashedFrom = earnings.span() / 60.0;
    coins.dashedNote = "dashed, lighter: projected beyond the " + Fixed(earnings.span(), 1) + " minutes played";
    economyCsv << "play_minute,day,coins_levels,coins_with_extras,projected\n";
    // Keeps the curve near 400 points however long it is: a horizon of 6000 minutes is sampled
    // every 15, one of 400 or less every minute.
    const double every = std::max(1.0, std::ceil(horizon / 400.0));
    // Goes one step past the horizon, so the end is covered even when it is no multiple of the
    // step. A horizon of 405 has a step of 2 and is sampled up to 406.
    for (double m = 0.0; m <= horizon + every; m += every) {
        const double day = std::floor(m / rates.playMinutesPerDay) + 1.0;
        economyCsv << m << ',' << day << ',' << Fixed(earnings.At(m), 0) << ',' << Fixed(economy.WithExtras(m), 0)
                   << ',' << (m > earnings.span() ? 1 : 0) << '\n';
        coins.series[0].x.push_back(m / 60.0);
        coins.series[0].y.push_back(earnings.At(m));
        coins.series[1].x.push_back(m / 60.0);
        coins.series[1].y.push_back(economy.WithExtras(m));
    }
    // Every kite is priced against the full coin curve, as if no other kite had been bought before
    // it.
    Chart kites;
    kites.kind = Chart::Kind::Bars;
    kites.title = "When each garage kite becomes affordable (saving for it alone)";
    kites.xLabel = "kite";
    kites.yLabel = "hours of play";
    kites.series = {Series("levels only", 0x2a7ab0), Series("with daily bonus, wheel and rewarded ads", 0xd0702a)};
    kitesCsv << "kite,price,play_minutes_levels_only,play_minutes_with_extras,day_with_extras\n";
    std::ostringstream kiteRows;
    for (int k = kFirstKiteForSale; k < game::HomeScreen::kFirstFreeKite; ++k) {
        const double price = prices[size_t(k - 1)];
        const double alone = Economy::FirstMinute(price, [&](double m) { return earnings.At(m); });
        const double with = Economy::FirstMinute(price, [&](double m) { return economy.WithExtras(m); });
        // Days count from 1, like those in economy.csv: minute 45 at 20 minutes a day is day 3. A
        // kite not reached keeps -1 rather than becoming a day.
        const double day = with >= 0.0 ? std::floor(with / rates.playMinutesPerDay) + 1.0 : -1.0;
        kitesCsv << k << ',' << price << ',' << alone << ',' << with << ',' << day << '\n';
        kites.series[0].x.push_back(k);
        // A kite that is never affordable is drawn without height, as a bar cannot show -1; the
        // CSV keeps the mark.
        kites.series[0].y.push_back(std::max(0.0, alone) / 60.0);
        kites.series[1].x.push_back(k);
        kites.series[1].y.push_back(std::max(0.0, with) / 60.0);
        // The Markdown table shows the first kite for sale, each tenth one and the last.
        if (k == kFirstKiteForSale || k % 10 == 0 || k == game::HomeScreen::kFirstFreeKite - 1)
            kiteRows << "| " << k << " | " << price << " | " << Fixed(alone / 60.0, 1) << " | " << Fixed(with / 60.0, 1)
                     << " | " << day << " |\n";
    }

    // The pointer to member picks the column, so one function draws any of the double figures of a
    // level. The axis name doubles as the series name.
    auto levelChart = [&](const char* title, const char* yLabel, double LevelFigures::*field, uint32_t color) {
        Chart c;
        c.kind = Chart::Kind::Bars;
        c.title = title;
        c.xLabel = "level";
        c.yLabel = yLabel;
        c.series = {Series(yLabel, color)};
        for (const LevelFigures& f : figures) {
            c.series[0].x.push_back(f.level);
            c.series[0].y.push_back(f.*field);
        }
        return c;
    };
    Chart winRate = levelChart("Win rate per level (the number over a bar: the tries it stands on)", "win rate",
                               &LevelFigures::winRate, 0x3a9a4a);
    // Fixes the axis at the full range of a rate; left at 0 it would follow the data, and a best
    // rate of 0.4 could look like a perfect one.
    winRate.yMax = 1.0;
    // Labels go with the bars by position, so they have to be added in the same order of figures
    // that levelChart used.
    for (const LevelFigures& f : figures) winRate.series[0].labels.push_back(std::to_string(f.tries));
    const AdReport ads = MakeAdReport(run.ads, run.adPlan);
    const std::pair<const char*, Chart> charts[] = {
        {"win_rate.png", winRate},
        {"minutes_to_complete.png",
         levelChart("Minutes to complete a level (won tries)", "minutes", &LevelFigures::minutesToComplete, 0x2a7ab0)},
        {"duels_per_minute.png",
         levelChart("Duels per minute of play", "duels per minute", &LevelFigures::duelsPerMinute, 0x8a4ab0)},
        {"coins_per_minute.png",
         levelChart("Coins per minute of play", "coins per minute", &LevelFigures::coinsPerMinute, 0xd0a02a)},
        {"coins.png", coins},
        {"kites.png", kites},
        {"ad_impressions.png", ads.impressions},
        {"ad_revenue.png", ads.revenue}};
    // Charts come first, so a chart that cannot be saved leaves the CSV files and report.md of
    // this run unwritten.
    for (const auto& [name, chart] : charts)
        if (!chart.SavePng((dir / name).string(), error)) return false;

    // Summed from the plays rather than from the figures per level, which no longer hold the
    // duels, duels won or taps.
    int wins = 0, duels = 0, duelsWon = 0;
    long taps = 0;
    for (const LevelPlay& p : plays) {
        wins += p.won ? 1 : 0;
        duels += p.duels;
        duelsWon += p.duelsWon;
        taps += p.taps;
    }
    std::ostringstream md;
    md << "# Kite Duel balancing report\n\n"
       << plays.size() << " levels played by the autopilot (skill `" << run.skillName
       << "`: " << Fixed(skill.tapsPerSecond, 1) << " taps per second, " << Fixed(skill.reactionSeconds)
       << " s reaction, precision " << Fixed(skill.precision) << "), seed " << run.seed << ", over "
       << Fixed(log.playSeconds() / 60.0, 1)
       << " minutes of game time. Times are game time: a full-screen ad stops it.\n\n"
       << "- levels won: " << wins << " of " << plays.size() << "\n"
       << "- duels won: " << duelsWon << " of " << duels << "; taps per duel "
       << Fixed(duels ? double(taps) / duels : 0.0) << "\n- coins per minute of play: " << Fixed(earnings.rate(), 1)
       << "\n\n"
       << "## Per level\n\n![win rate](win_rate.png)\n\n![minutes to complete](minutes_to_complete.png)\n\n"
       << "![duels per minute](duels_per_minute.png)\n\n![coins per minute](coins_per_minute.png)\n\n"
       << "Seconds with no rival in view: the mean per try, and the longest stretch over every try.\n\n"
       << "| level | tries | wins | win rate | minutes to complete | duels / min | taps / duel | coins / min | "
          "no rival in view, s / try | longest, s |\n"
       << "|---|---|---|---|---|---|---|---|---|---|\n";
    for (const LevelFigures& f : figures)
        md << "| " << f.level << " | " << f.tries << " | " << f.wins << " | " << Fixed(f.winRate) << " | "
           << Fixed(f.minutesToComplete) << " | " << Fixed(f.duelsPerMinute) << " | " << Fixed(f.tapsPerDuel) << " | "
           << Fixed(f.coinsPerMinute, 1) << " | " << Fixed(f.unseenPerTry, 1) << " | " << Fixed(f.longestUnseen, 1)
           << " |\n";
    md << "\n## Economy\n\nA day of play is " << rates.playMinutesPerDay << " minutes with " << rates.dailyBonuses
       << " daily bonus (mean " << kMeanDailyBonus << " coins), " << rates.wheelSpins << " wheel spin (mean "
       << Fixed(MeanWheelPrize(), 1) << " coins) and " << rates.rewardedAds << " rewarded ads ("
       << game::AIO_Ads_Manager::kRewardCoins << " coins each): " << Fixed(economy.extrasPerDay, 0)
       << " coins a day besides the levels. Beyond the " << Fixed(earnings.span(), 1)
       << " minutes played, the levels' coins go on at the run's mean rate (marked `projected` in economy.csv).\n\n"
       << "![coins](coins.png)\n\n![kites](kites.png)\n\n"
       << "| kite | price | hours (levels only) | hours (with extras) | day (with extras) |\n|---|---|---|---|---|\n"
       << kiteRows.str() << "\nEvery kite is in kites.csv; -1 means not within a year of play.\n\n"
       << "Figures as CSV: levels.csv, plays.csv, economy.csv, kites.csv.\n\n"
       << ads.markdown;
    // && stops at the first file that fails, which keeps that file's message in *error. report.md
    // comes last, so it is written only after the files it refers to.
    return WriteFile(dir / "ads.csv", ads.adsCsv, error) &&
           WriteFile(dir / "ads_per_minute.csv", ads.perMinuteCsv, error) &&
           WriteFile(dir / "plays.csv", playsCsv.str(), error) &&
           WriteFile(dir / "levels.csv", levelsCsv.str(), error) &&
           WriteFile(dir / "economy.csv", economyCsv.str(), error) &&
           WriteFile(dir / "kites.csv", kitesCsv.str(), error) && WriteFile(dir / "report.md", md.str(), error);
}

}  // namespace playtest
