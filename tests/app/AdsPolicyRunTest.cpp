#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/Program.h"
#include "support/TempDir.h"

namespace app {
namespace {

// What a run's log says about its ads: every full-screen show with its time, and the most banners
// that stood on the screen at once.
struct AdLog {
    struct Show {
        std::string format;
        double at = 0.0;
    };
    std::vector<Show> shows;
    int mostBanners = 0;

    explicit AdLog(const std::string& text) {
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            int banners = 0;
            if (std::sscanf(line.c_str(), "Ad overlay: %d banner(s)", &banners) == 1)
                mostBanners = std::max(mostBanners, banners);
            if (!line.starts_with("Ad sandbox: showing ")) continue;
            const size_t unit = line.find(" (");
            const size_t at = line.rfind(" at ");
            const std::string what = line.substr(0, unit);
            shows.push_back({what.substr(what.rfind(' ') + 1), std::stod(line.substr(at + 4))});
        }
    }
    int Count(const std::string& format) const {
        int n = 0;
        for (const Show& s : shows) n += s.format == format;
        return n;
    }
    // The shortest time from any full-screen ad to an ad the player did not ask for (not rewarded).
    double ShortestGapBeforeAnUnaskedAd() const {
        double shortest = 1e9;
        for (size_t i = 1; i < shows.size(); ++i)
            if (shows[i].format != "rewarded") shortest = std::min(shortest, shows[i].at - shows[i - 1].at);
        return shortest;
    }
};

// Twenty minutes of autopilot play on a fresh save with every load filling at once: under the
// recommended policy full-screen ads keep their minute, one banner at most stands on the screen, and
// the first launch shows no app-open ad. With every rule off the same run breaks the first two.
TEST(AdsPolicyRun, TwentyMinutesOfAutopilotKeepTheRecommendedPolicy) {
    const std::string common = "--headless --autopilot --ads ready --seed 5 --frames 72000";
    std::string output;
    ASSERT_EQ(testsupport::RunProgram(
                  common + " --ads-policy " + std::string(KITEDUEL_ASSET_DIR) + "/../docs/ads-policy-recommended.json",
                  &output),
              0)
        << output.substr(0, 2000);
    const AdLog policed(output);
    EXPECT_GE(policed.Count("interstitial") + policed.Count("rewarded_interstitial"), 5);
    EXPECT_GE(policed.ShortestGapBeforeAnUnaskedAd(), 60.0);
    EXPECT_LE(policed.mostBanners, 1);
    EXPECT_GE(policed.mostBanners, 1);
    EXPECT_EQ(policed.Count("app_open"), 0);

    testsupport::TempDir dir;
    std::ofstream(dir.File("off.json")) << "{}";
    ASSERT_EQ(testsupport::RunProgram(common + " --ads-policy " + dir.File("off.json"), &output), 0);
    const AdLog plain(output);
    EXPECT_LT(plain.ShortestGapBeforeAnUnaskedAd(), 60.0);
    EXPECT_GE(plain.mostBanners, 2);
    EXPECT_EQ(plain.Count("app_open"), 1);
}

// Without a policy file the log stays as it was before policies: no show times, no banner counts.
TEST(AdsPolicyRun, WithoutAPolicyFileTheLogHasNoCheckingLines) {
    std::string output;
    ASSERT_EQ(testsupport::RunProgram("--headless --autopilot --ads ready --seed 3 --frames 20000", &output), 0);
    EXPECT_NE(output.find("Ad sandbox: showing"), std::string::npos);
    EXPECT_EQ(output.find("Ad overlay:"), std::string::npos);
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("Ad sandbox: showing ")) continue;
        EXPECT_TRUE(line.ends_with(")")) << line;
    }
}

TEST(AdsPolicyRun, ABadPolicyFileEndsTheRunWithOneLineBeforeAnythingOpens) {
    std::string output;
    EXPECT_EQ(testsupport::RunProgram("--headless --frames 1 --ads-policy /nonexistent.json", &output), 2);
    EXPECT_NE(output.find("--ads-policy needs a readable JSON file"), std::string::npos) << output;
}

}  // namespace
}  // namespace app
