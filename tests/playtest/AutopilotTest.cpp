/*
 * Checks the autopilot, the balancing report and recorded sessions, largely by running the program
 * with command-line options and reading its exit code, output and files. Exit code 0 is success, 2
 * a refused command line or session file, 3 a replay that parted from its recording. The CSV files
 * are read by column position, so moving a column breaks these tests. The other tests stay in the
 * process and drive an Autopilot frame by frame over a headless engine, or call the parsers and
 * the ad figures directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Options.h"
#include "engine/ui/Ui.h"
#include "game/ads/AIO_Ads_Manager.h"
#include "game/common/Shown.h"
#include "game/level/PlayArea.h"
#include "playtest/AdReport.h"
#include "playtest/Autopilot.h"
#include "playtest/Report.h"
#include "scenes/AdObjects.h"
#include "scenes/Scenes.h"
#include "support/HeadlessRunner.h"
#include "support/HomeFixture.h"
#include "support/Program.h"
#include "support/TempDir.h"

namespace playtest {
namespace {

using testsupport::RunProgram;

// The report names a compared run by this path exactly as it was given on the command line, so the
// tests must look for the same string, "/../" included.
const std::string kRecommendedPolicy = std::string(KITEDUEL_ASSET_DIR) + "/../docs/ads-policy-recommended.json";

// Binary mode keeps the bytes unchanged for the PNG check and for comparing two reports. A file
// that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The rows of a CSV the report wrote, below its header, split at commas.
std::vector<std::vector<std::string>> ReadCsv(const std::string& path) {
    // Quotes have no meaning here, and an empty cell at the end of a line is dropped: "a,b," gives
    // two cells. A missing file gives no rows.
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(ReadFile(path));
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        std::vector<std::string>& row = rows.emplace_back();
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) row.push_back(cell);
    }
    return rows;
}

// One balancing run's tries: plays.csv is try,level,won,started_minute,seconds,duels,duels_won,taps,coins.
std::vector<std::vector<std::string>> Simulate(const std::string& arguments, const testsupport::TempDir& dir) {
    // EXPECT is used because ASSERT needs a function that returns void. After a failed run the
    // caller gets whatever rows there are, so it should check their number before picking one by
    // index.
    std::string output;
    EXPECT_EQ(RunProgram("--simulate " + arguments + " --report " + dir.File("report"), &output), 0) << output;
    return ReadCsv(dir.File("report/plays.csv"));
}

// Level 1 is coached on a fresh save; the levels after it are not, and there middling skill loses sometimes.
TEST(Autopilot, MiddlingSkillWinsLevelOneInMostTriesAndLosesSometimesLater) {
    int seeds = 0, firstWins = 0, tries = 0, wins = 0;
    for (int seed = 1; seed <= 12; ++seed) {
        testsupport::TempDir dir;
        const auto plays = Simulate("3 --seed " + std::to_string(seed), dir);
        ASSERT_EQ(plays.size(), 3u) << "seed " << seed;
        EXPECT_EQ(plays[0][1], "1") << "the first level";
        ++seeds;
        firstWins += plays[0][2] == "1" ? 1 : 0;
        for (const auto& play : plays) ++tries, wins += play[2] == "1" ? 1 : 0;
    }
    // With 12 seeds the limit is 12 * 2 / 3 = 8, so at least 9 first levels must be won. For the
    // second check a single loss among all 36 tries is enough.
    EXPECT_GT(firstWins, seeds * 2 / 3);
    EXPECT_LT(wins, tries);
}

// A newcomer who never taps faster than 4 a second (3 on average, slow to react, unsteady) wins the
// coached first level in most tries; the coach shows once per save, and without it the same hands
// lose most duels, so the win is the coach's.
TEST(Autopilot, ANewcomerWinsTheCoachedFirstLevelAndTheCoachShowsOnce) {
    int seeds = 0, firstWins = 0, laterDuels = 0, laterWon = 0;
    for (int seed = 1; seed <= 6; ++seed) {
        testsupport::TempDir dir;
        std::string output;
        // Runs the program directly instead of through Simulate, because the coach's line has to
        // be looked for in the output.
        ASSERT_EQ(RunProgram("--simulate 4 --skill low,taps=3 --seed " + std::to_string(seed) + " --report " +
                                 dir.File("report"),
                             &output),
                  0)
            << output;
        const auto plays = ReadCsv(dir.File("report/plays.csv"));
        ASSERT_EQ(plays.size(), 4u);
        EXPECT_EQ(plays[0][1], "1");
        ++seeds;
        firstWins += plays[0][2] == "1" ? 1 : 0;
        // Starts at the second try, since the coached first one would hide what the same hands do
        // alone.
        for (size_t i = 1; i < plays.size(); ++i)
            laterDuels += std::stoi(plays[i][5]), laterWon += std::stoi(plays[i][6]);
        // Each search starts one character past the last hit, so every appearance is counted. A
        // second one would mean that the coach came back on a save that had already seen it.
        size_t shown = 0;
        for (size_t at = output.find("First-run coach: on"); at != std::string::npos;
             at = output.find("First-run coach: on", at + 1))
            ++shown;
        EXPECT_EQ(shown, 1u) << "seed " << seed;
    }
    // Products avoid the rounding of a division: with 6 seeds, firstWins * 3 must exceed 12, which
    // takes at least 5 wins.
    EXPECT_GT(firstWins * 3, seeds * 2) << firstWins << " of " << seeds;
    EXPECT_LT(laterWon * 2, laterDuels) << laterWon << " of " << laterDuels;
}

TEST(Autopilot, ThreeTapsASecondLosesMostDuels) {
    int duels = 0, won = 0, levelsWon = 0, levels = 0;
    for (int seed = 1; seed <= 8; ++seed) {
        testsupport::TempDir dir;
        for (const auto& play : Simulate("5 --skill taps=3 --seed " + std::to_string(seed), dir)) {
            ++levels;
            levelsWon += play[2] == "1" ? 1 : 0;
            duels += std::stoi(play[5]);
            won += std::stoi(play[6]);
        }
    }
    // 8 seeds of 5 tries each. Missing rows would distort the ratios below, where fewer than half
    // of 40 means at most 19 levels won.
    ASSERT_EQ(levels, 40);
    EXPECT_GE(duels, levels) << "every level ends in a duel";
    EXPECT_LT(won * 2, duels) << won << " of " << duels << " duels won";
    EXPECT_LT(levelsWon * 2, levels);
}

TEST(BalancingReport, WritesFiguresChartsAndAPageThatShowsThemTheSameForTheSameSeed) {
    testsupport::TempDir dir;
    const auto plays = Simulate("3 --seed 5", dir);
    ASSERT_EQ(plays.size(), 3u);
    // Kept for the second run further down, which has the same seed but another folder and must
    // write the same bytes.
    const std::string levels = ReadFile(dir.File("report/levels.csv"));
    EXPECT_FALSE(ReadCsv(dir.File("report/levels.csv")).empty());
    EXPECT_GT(ReadCsv(dir.File("report/economy.csv")).size(), 10u);
    EXPECT_FALSE(ReadCsv(dir.File("report/kites.csv")).empty());
    const std::string page = ReadFile(dir.File("report/report.md"));
    for (const char* chart : {"win_rate.png", "minutes_to_complete.png", "duels_per_minute.png", "coins_per_minute.png",
                              "coins.png", "kites.png", "ad_impressions.png", "ad_revenue.png"}) {
        SCOPED_TRACE(chart);
        // Matches the end of a Markdown image link, so the page has to name the chart without a
        // folder in front of it.
        EXPECT_NE(page.find(std::string("](") + chart + ")"), std::string::npos) << "the page shows it";
        const std::string png = ReadFile(dir.File(std::string("report/") + chart));
        ASSERT_GT(png.size(), 5000u) << "a chart with text on it";
        // A PNG file begins with the byte 0x89 and then the letters PNG, hence the offset of 1.
        EXPECT_EQ(png.substr(1, 3), "PNG");
    }
    // Every file is one the program keeps from going over the save.
    for (const auto& entry : std::filesystem::directory_iterator(dir.File("report"))) {
        const auto& names = ReportFileNames();
        EXPECT_NE(std::find(names.begin(), names.end(), entry.path().filename().string()), names.end()) << entry.path();
    }
    testsupport::TempDir again;
    Simulate("3 --seed 5", again);
    EXPECT_EQ(ReadFile(again.File("report/levels.csv")), levels);

    // economy.csv: play_minute,day,coins_levels,coins_with_extras,projected. Nothing besides the levels
    // leaves the two the same; rewarded ads alone add their coins from the first day on.
    testsupport::TempDir none, adsOnly;
    Simulate("3 --seed 5 --economy bonus=0,wheel=0,ads=0", none);
    for (const auto& row : ReadCsv(none.File("report/economy.csv"))) EXPECT_EQ(row[2], row[3]) << row[0];
    // Bonus and wheel stay off, so the gap between the two coin columns comes from the ads alone:
    // 3 * 200 = 600 on the first row.
    Simulate("3 --seed 5 --economy bonus=0,wheel=0,ads=3", adsOnly);
    const auto first = ReadCsv(adsOnly.File("report/economy.csv")).at(0);
    EXPECT_EQ(std::stoi(first[3]) - std::stoi(first[2]), 3 * 200) << "three rewarded ads of 200 coins";
}

// ads.csv is run,network,format,impressions,revenue,reported. The run under the compared policy plays
// first in the same process: the run as asked must come out as it does alone, and the other must really
// be under the policy (no app-open ad on a first launch, fewer ads).
TEST(BalancingReport, AComparedPolicyRunsBesideTheDefaultsOnTheSameSeed) {
    testsupport::TempDir alone, both;
    Simulate("3 --seed 5", alone);
    Simulate("3 --seed 5 --compare-policy " + kRecommendedPolicy, both);
    EXPECT_EQ(ReadFile(both.File("report/levels.csv")), ReadFile(alone.File("report/levels.csv")));
    std::vector<std::vector<std::string>> defaults, policy;
    // The first column names the run. Splitting on it keeps the order of the rows, so those of the
    // defaults can be compared directly with the file of the run made alone.
    for (auto& row : ReadCsv(both.File("report/ads.csv"))) (row[0] == "no policy" ? defaults : policy).push_back(row);
    EXPECT_EQ(defaults, ReadCsv(alone.File("report/ads.csv")));
    auto count = [](const std::vector<std::vector<std::string>>& rows, const std::string& format) {
        // An empty format adds up the impressions of all formats.
        int n = 0;
        for (const auto& row : rows) n += format.empty() || row[2] == format ? std::stoi(row[3]) : 0;
        return n;
    };
    EXPECT_EQ(count(defaults, "app_open"), 1);
    ASSERT_FALSE(policy.empty());
    EXPECT_EQ(policy[0][0], "policy " + kRecommendedPolicy);
    EXPECT_EQ(count(policy, "app_open"), 0);
    EXPECT_LT(count(policy, ""), count(defaults, ""));
    const std::string page = ReadFile(both.File("report/report.md"));
    // The page must show the same totals as ads.csv, with the defaults before the policy.
    EXPECT_NE(page.find("| impressions per session | " + std::to_string(count(defaults, "")) + " | " +
                        std::to_string(count(policy, "")) + " |"),
              std::string::npos)
        << page;
}

// Per minute of the session: a bin the run did not fill is divided by the part it lasted.
TEST(AdReport, PerMinuteCountsEachImpressionInItsBinOverTheTimeTheBinLasted) {
    using services::ads::AdFormat;
    AdRun run{"r", 1, 150.0, {}};
    for (double at : {10.0, 70.0, 125.0, 149.0})
        run.impressions.push_back({"admob", AdFormat::Interstitial, at, 30000, true});
    const AdMinutes one = PerMinute(run, 1.0);
    EXPECT_EQ(one.from, (std::vector<double>{0.0, 1.0, 2.0}));
    // The run lasts 150 s, so the third bin is half a minute long. It holds the impressions at 125
    // s and 149 s, which makes 2 / 0.5 = 4 a minute. Revenue comes in millionths: 2 * 30000 is
    // 0.06, and over half a minute 0.12.
    EXPECT_EQ(one.impressions, (std::vector<double>{1.0, 1.0, 4.0}));
    EXPECT_NEAR(one.revenue[2], 0.12, 1e-9);
    const AdMinutes two = PerMinute(run, 2.0);
    // The first bin has 2 impressions in 2 minutes, so 1 a minute; the second is again the last
    // half minute with its 4.
    EXPECT_EQ(two.impressions, (std::vector<double>{1.0, 4.0}));
    // A run of no length gets no bins at all, so no rate is divided by zero.
    EXPECT_TRUE(PerMinute(AdRun{"empty", 0, 0.0, {}}, 1.0).from.empty());
}

// A session played in a window (drawn, its frames timed by the wall clock) by the autopilot, the
// scripted player, replays headless to the same store; a changed time step makes it part at that frame.
TEST(Session, ARecordedWindowedSessionReplaysHeadlessAndSaysWhereAChangedOnePartsFromIt) {
    testsupport::TempDir dir;
    const std::string session = dir.File("play.session");
    std::string output;
    ASSERT_EQ(
        RunProgram("--autopilot --frames 1200 --seed 9 --record " + session + " --store " + dir.File("p.db"), &output),
        0)
        << output;
    ASSERT_EQ(RunProgram("--headless --replay " + session, &output), 0) << output;
    // The recording holds one frame more than --frames asked for, 1200 + 1, just as the session of
    // 900 frames below replays as 901.
    EXPECT_NE(output.find("Replay matched its recording: 1201 frames, the same store contents"), std::string::npos)
        << output;

    const std::string recorded = ReadFile(session);
    EXPECT_NE(recorded.find("\ne 0 7004 "), std::string::npos) << "the autopilot pressed the panels' buttons";
    EXPECT_NE(recorded.find("\ne 0 7002 "), std::string::npos) << "and set the string";

    // A frame that took another time step: the replay parts there.
    std::istringstream lines(recorded);
    std::ostringstream changed;
    // Gives frame 300 a time step of 0x1p-5, which is 1/32 s, and keeps the line's last field by
    // copying from its last space onwards. The space after 300 in the prefix makes the match
    // exact.
    for (std::string line; std::getline(lines, line);)
        changed << (line.starts_with("f 300 ") ? "f 300 0x1p-5" + line.substr(line.rfind(' ')) : line) << '\n';
    // The unnamed stream closes at the end of this statement, so the changed file is complete
    // before the replay opens it.
    std::ofstream(session) << changed.str();
    EXPECT_EQ(RunProgram("--headless --replay " + session, &output), 3) << output;
    EXPECT_NE(output.find("Replay parted from its recording at frame 300 of 1201"), std::string::npos) << output;
}

// A session recorded under an ads policy replays under it without naming it again: without it the
// first launch's app-open ad would come up and the replay part.
TEST(Session, ARecordingKeepsItsAdsPolicyForTheReplay) {
    testsupport::TempDir dir;
    const std::string session = dir.File("policy.session");
    std::string output;
    ASSERT_EQ(RunProgram("--autopilot --headless --frames 900 --seed 3 --record " + session + " --store " +
                             dir.File("p.db") + " --ads-policy " + kRecommendedPolicy,
                         &output),
              0)
        << output;
    // Proves that the policy took hold while recording. Otherwise a replay that had lost the
    // policy could match as well.
    EXPECT_NE(output.find("no_app_open_on_first_launch holds the app-open ad back"), std::string::npos);
    ASSERT_EQ(RunProgram("--headless --replay " + session, &output), 0) << output;
    EXPECT_NE(output.find("Replay matched its recording: 901 frames"), std::string::npos) << output;
}

TEST(Session, BadSessionFilesAndOptionsThatDoNotGoTogetherSayWhy) {
    testsupport::TempDir dir;
    std::ofstream(dir.File("junk.session")) << "not a session\n";
    // The three values are pasted in as raw JSON, so a case can give one the wrong type, such as
    // the number 5 as the format or the string "1" as the version.
    auto head = [](const std::string& format, const std::string& version, const std::string& clock) {
        return R"({"format":)" + format + R"(,"version":)" + version + R"(,"seed":1,"clock":)" + clock +
               R"(,"width":1920,"height":1080,"scene":"","ads":"test","offline":false,"store":{}})";
    };
    std::ofstream(dir.File("cut.session"))
        << head("\"kiteduel-session\"", "1", "0") << "\nf 0 0x0p+0 00\nf 7 0x0p+0 00\n";
    // Start lines whose fields have the wrong kind or an impossible time.
    const std::string tampered[][4] = {
        {"format.session", "5", "1", "0"},
        {"version.session", "\"kiteduel-session\"", "\"1\"", "0"},
        {"clock-float.session", "\"kiteduel-session\"", "1", "1.5e300"},
        {"clock-far.session", "\"kiteduel-session\"", "1", "4611686018427387904"},
    };
    for (const auto& t : tampered) std::ofstream(dir.File(t[0])) << head(t[1], t[2], t[3]) << "\nend 0 0\n";
    std::string badPolicy = head("\"kiteduel-session\"", "1", "0");
    // Inserts before the closing brace, which is the last character of the start line. The policy
    // is JSON inside a JSON string, hence the escaped quotes, and a bad policy makes the whole
    // start line bad.
    badPolicy.insert(badPolicy.size() - 1, R"(,"ads_policy":"{\"one_banner\":3}")");
    std::ofstream(dir.File("policy.session")) << badPolicy << "\nend 0 0\n";
    const struct {
        std::string arguments, says;
    } cases[] = {
        {"--headless --replay " + dir.File("none.session"), "Cannot read the session file"},
        {"--headless --replay " + dir.File("junk.session"), "is not a recorded session"},
        {"--headless --replay " + dir.File("cut.session"), "has a bad line 3"},
        {"--headless --replay " + dir.File("format.session"), "is not a recorded session"},
        {"--headless --replay " + dir.File("version.session"), "is of another version"},
        {"--headless --replay " + dir.File("clock-float.session"), "has a bad start line"},
        {"--headless --replay " + dir.File("clock-far.session"), "has a bad start line"},
        {"--headless --replay " + dir.File("policy.session"), "has a bad start line"},
        {"--headless --frames 3 --record " + dir.File("no-such-folder/a.session"), "there is no folder"},
        {"--simulate 3", "--simulate needs --report DIR"},
        {"--report " + dir.File("r"), "--report and --economy go with --simulate"},
        {"--simulate 2 --economy ads=-1 --report " + dir.File("r"), "'ads=-1' in 'ads=-1' is unknown or out of range"},
        {"--simulate 2 --economy wheel --report " + dir.File("r"), "'wheel' in"},
        {"--simulate 0 --report " + dir.File("r"), "--simulate needs a number of levels"},
        {"--replay " + dir.File("a") + " --autopilot", "cannot go with --autopilot"},
        {"--autopilot=expert", "'expert' is not a level"},
        {"--simulate 2 --skill taps=40 --report " + dir.File("r"), "'taps=40' is unknown or out of range"},
        {"--compare-policy " + kRecommendedPolicy, "--compare-policy goes with --simulate"},
        {"--simulate 2 --report " + dir.File("r") + " --compare-policy " + kRecommendedPolicy, "(no --store)"},
        {"--simulate 2 --report " + dir.File("r") + " --compare-policy " + dir.File("none.json"), "none.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        std::string output;
        // Every command line gets a store, including the one whose message says that its options
        // allow none. Checking for exactly 2 tells a refusal from a replay that ran and parted,
        // which gives 3.
        EXPECT_EQ(RunProgram(c.arguments + " --store " + dir.File("p.db"), &output), 2);
        EXPECT_NE(output.find(c.says), std::string::npos) << output;
    }
}

// The autopilot on the home screen, its presses and a person's reaching it through the input's listener
// as the program wires them.
class AutopilotAtHome : public testsupport::HomeFixture {
protected:
    AutopilotAtHome() {
        // The pilot's own presses arrive here as well as a person's, so Notice has to tell them
        // apart. Without the listener a person's touch could not stop the pilot.
        engine.input().SetListener([this](const engine::InputEvent& e) { pilot.Notice(e); });
    }
    // BeforeFrame comes first so that the frame after it can handle what the pilot pressed. The
    // time is an upper limit, 600 frames for 10 s, because the loop ends as soon as Home is left.
    void Play(float seconds) {
        for (int f = 0; f < int(seconds * 60.0f) && engine.scene().name() == "Home"; ++f) {
            pilot.BeforeFrame();
            run.Frames(1);
        }
    }
    Autopilot pilot{engine, *PilotSkill::Parse("middling", &error), 1};
    std::string error;
};

TEST_F(AutopilotAtHome, PressesThroughTheWelcomeCardToPlay) {
    OpenHome(/*keepWelcome=*/true);
    ASSERT_TRUE(Shown("Info_Dialog_Yes"));
    Play(10.0f);
    EXPECT_EQ(engine.scene().name(), "Loading");
    EXPECT_TRUE(pilot.active()) << "its own presses are not a person's";
}

TEST_F(AutopilotAtHome, APersonsTouchTakesOverAndAMousePassingByDoesNot) {
    OpenHome(/*keepWelcome=*/true);
    // The pilot is already at work when the person arrives. Moving the pointer leaves it active,
    // pressing stops it, and 10 s later the card must still be open.
    pilot.BeforeFrame();
    engine.input().PointerMove(1, {5.0f, 5.0f});
    EXPECT_TRUE(pilot.active());
    engine.input().PointerDown(1, {5.0f, 5.0f});
    engine.input().PointerUp(1, {5.0f, 5.0f});
    EXPECT_FALSE(pilot.active());
    Play(10.0f);
    EXPECT_TRUE(Shown("Info_Dialog_Yes")) << "nothing more was pressed";
    EXPECT_EQ(engine.scene().name(), "Home");
}

// A promotion panel that an ad put up over the level's results lies over their buttons: the autopilot
// closes it, as a person would, and goes on to the next level.
TEST(Autopilot, ClosesAPromotionPanelOverTheResultsAndGoesOn) {
    engine::Engine engine(3);
    auto store = engine::ProgressStore::InMemory();
    engine.Provide<engine::ProgressStore>(store.get());
    engine.module<engine::Ui>().SetScreenSize(1920, 1080);
    engine.RegisterScene("Ads", [](engine::Scene& scene) { scenes::AddAdObjects(scene); });
    scenes::RegisterScenes(engine);
    testsupport::HeadlessRunner run(engine);
    // The ad objects are made in a scene of their own, and their manager has to live on after
    // Kite_Fly loads, because its instance is used below.
    engine.LoadScene("Ads");
    run.Frames(2);
    engine.LoadScene("Kite_Fly");
    run.Frames(2);
    auto* area = engine.Find("PlayArea")->GetComponent<game::PlayArea>();
    // Shows the results without playing a level to its end, then lays the promotion over them, so
    // the pilot starts with its buttons covered.
    game::SetShown(area->LevelUP_Can, true);
    game::AIO_Ads_Manager::instance->BT_Show_App_Promotion();
    run.Frames(1);
    std::string error;
    Autopilot pilot{engine, *PilotSkill::Parse("middling", &error), 1};
    // Gives up after 600 frames, so a pilot that gets stuck fails the check below instead of
    // hanging the test.
    for (int f = 0; f < 10 * 60 && engine.scene().name() == "Kite_Fly"; ++f) {
        pilot.BeforeFrame();
        run.Frames(1);
    }
    EXPECT_EQ(engine.scene().name(), "Loading");
    // This value is static and outlives the engine of this test, so it is cleared for the tests
    // that follow in the same process.
    game::PlayArea::IS_Comp_Fail = false;
}

TEST(PilotSkill, LevelsAndSettingsOverThem) {
    std::string error;
    const auto middling = PilotSkill::Parse("middling", &error);
    const auto low = PilotSkill::Parse("low", &error);
    const auto high = PilotSkill::Parse("high", &error);
    ASSERT_TRUE(middling && low && high);
    // The levels are compared with each other and not with fixed numbers, so they can be retuned
    // without a change here, as long as their order holds.
    EXPECT_LT(low->tapsPerSecond, middling->tapsPerSecond);
    EXPECT_LT(middling->tapsPerSecond, high->tapsPerSecond);
    EXPECT_GT(low->reactionSeconds, high->reactionSeconds);
    const auto tuned = PilotSkill::Parse("high,taps=3,reaction=0.2", &error);
    ASSERT_TRUE(tuned) << error;
    EXPECT_FLOAT_EQ(tuned->tapsPerSecond, 3.0f);
    EXPECT_FLOAT_EQ(tuned->reactionSeconds, 0.2f);
    EXPECT_FLOAT_EQ(tuned->precision, high->precision) << "the rest from the level";
    // Without a level name the settings go over middling.
    const auto bare = PilotSkill::Parse("precision=1", &error);
    ASSERT_TRUE(bare);
    EXPECT_FLOAT_EQ(bare->tapsPerSecond, middling->tapsPerSecond) << "over middling";
    // Refused are an empty text, a setting without a usable number, a second level name, a
    // precision above 1 and an unknown setting.
    for (const char* bad : {"", "taps", "taps=", "taps=x", "taps=nan", "low,high", "precision=1.5", "speed=2"})
        EXPECT_FALSE(PilotSkill::Parse(bad, &error)) << bad;
}

TEST(Options, AutopilotSessionAndSimulationOptions) {
    std::string error;
    // The level after the equals sign lands in skill, the same field that --skill fills for a
    // simulation, while --record takes its value from the next argument.
    auto o = app::ParseOptions({"--autopilot=low", "--record", "a.session"}, &error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->autopilot);
    EXPECT_EQ(o->skill, "low");
    EXPECT_EQ(o->record, "a.session");
    o = app::ParseOptions({"--simulate", "30", "--skill", "high", "--report", "out"}, &error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->simulate, 30);
    EXPECT_EQ(o->report, "out");
    EXPECT_FALSE(o->autopilot) << "a plain run unless asked";
    EXPECT_FALSE(app::ParseOptions({}, &error)->autopilot);
}

}  // namespace
}  // namespace playtest
