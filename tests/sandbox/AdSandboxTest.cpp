/*
 * These tests drive the simulated ad sandbox through its AdMob front, on an engine that a headless
 * runner steps frame by frame. A plan fixes how long loads take and how they end. A load or a show
 * is asked for, frames are run, and the outcome is read from callbacks or from the fixture's event
 * log. Callbacks arrive in a later frame and not inside the call, so the checks stand both before
 * and after the frames are run. The full-screen slot and the engine's pause are shared state,
 * which is why each scenario builds its own fixture.
 */
#include <gtest/gtest.h>

#include "sandbox/AdSandboxFixture.h"

namespace services::ads {
namespace {

using admob::AdMobSandbox;
using testsupport::AdSandboxFixture;
using Lines = std::vector<std::string>;

// The interstitial entry is the template for all three formats, so rewarded ads in these tests
// follow the same timing as interstitials.
AdPlan FixedLatency(double seconds, double fill = 1.0) {
    AdPlan plan = *AdPlan::Preset("ready");
    FormatPlan p = plan.For("admob", AdFormat::Interstitial);
    // Equal bounds leave the latency no spread, so a test can name the exact frame in which a load
    // arrives.
    p.minLatency = p.maxLatency = seconds;
    p.fill = fill;
    // An ad refuses to close before 2 s, and the reward is earned at 4 s. The reward test below
    // picks its closing times around these two numbers.
    p.closeAfter = 2.0;
    p.length = 4.0;
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner}) plan.SetAll(f, p);
    return plan;
}

// A load completes after its latency in wall time: neither the time scale nor an application pause
// holds it back, and its callback never runs inside the call that asked for it.
TEST(AdSandbox, LoadsCompleteAfterTheirLatencyInWallTimeEvenWhilePaused) {
    for (const char* how : {"running", "time scale 0", "application paused"}) {
        SCOPED_TRACE(how);
        AdSandboxFixture f(FixedLatency(1.0));
        if (std::string(how) == "time scale 0") f.engine.time().SetTimeScale(0.0f);
        if (std::string(how) == "application paused") f.engine.HoldPause("test", true);
        // A negative time means that the callback has not run, since engine time starts at zero or
        // later.
        double arrivedAt = -1.0;
        f.admob.LoadInterstitial("ca-app-pub-3940256099942544/1033173712", {}, [&](auto ad, auto*) {
            ASSERT_TRUE(ad);
            arrivedAt = f.engine.time().unscaledTime();
        });
        EXPECT_LT(arrivedAt, 0.0) << "nothing inside the load call";
        // At 60 frames a second, 59 frames make about 0.983 s, just short of the 1 s latency; the
        // one after it completes the load.
        f.run.Frames(59);
        EXPECT_LT(arrivedAt, 0.0);
        f.run.Frames(1);
        EXPECT_NEAR(arrivedAt, 1.0, 1e-6);
    }
}

// The outcome of a load and the network's code for it.
TEST(AdSandbox, LoadsFillOrFailWithTheNetworksOwnCodes) {
    struct Case {
        const char* name;
        double fill, error;
        bool offline;
        const char* unit;
        // The test starts its own variable at -2, so a callback that did not run cannot be
        // mistaken for a filled load.
        int code;  // -1: filled
    };
    const char* good = "ca-app-pub-3940256099942544/1033173712";
    // The two cases with a wrong unit text differ from the good one by a dash for the slash and by
    // a trailing space, so the whole string has to match. In the internal error case fill is 1 as
    // well, which shows that the error chance wins over the fill chance.
    for (const Case& c : {
             Case{"filled", 1.0, 0.0, false, good, -1},
             Case{"no fill", 0.0, 0.0, false, good, admob::kNoFill},
             Case{"internal error", 1.0, 1.0, false, good, admob::kInternalError},
             Case{"offline", 1.0, 0.0, true, good, admob::kNetworkError},
             Case{"empty unit", 1.0, 0.0, false, "", admob::kInvalidRequest},
             Case{"malformed unit", 1.0, 0.0, false, "ca-app-pub-3940256099942544-1033173712", admob::kInvalidRequest},
             Case{"unit with a tail", 1.0, 0.0, false, "ca-app-pub-3940256099942544/1033173712 ",
                  admob::kInvalidRequest},
         }) {
        SCOPED_TRACE(c.name);
        AdPlan plan = FixedLatency(0.5, c.fill);
        FormatPlan p = plan.For("admob", AdFormat::Interstitial);
        p.error = c.error;
        plan.SetAll(AdFormat::Interstitial, p);
        AdSandboxFixture f(plan);
        f.reachability.SetOffline(c.offline);
        int code = -2;
        bool bothOrNeither = false;
        f.admob.LoadInterstitial(c.unit, {}, [&](auto ad, const admob::LoadAdError* e) {
            // True when ad and error are both set or both null. A correct callback has exactly one
            // of them, so this must end up false.
            bothOrNeither = (ad != nullptr) == (e != nullptr);
            code = e ? e->code : -1;
        });
        f.run.Seconds(0.5);
        EXPECT_EQ(code, c.code);
        EXPECT_FALSE(bothOrNeither);
    }
}

// Follows one ad through its whole life. Show and Close only start a change; the events for it
// come with the next frame, while CanShowAd changes at once.
TEST(AdSandbox, AShownAdRaisesOpenedImpressionPaidThenClosedWhenThePlayerClosesIt) {
    AdSandboxFixture f(FixedLatency(0.0));
    auto ad = f.LoadedInterstitial();
    ASSERT_TRUE(ad);
    f.Record(*ad);
    ASSERT_TRUE(ad->CanShowAd());
    ad->Show();
    EXPECT_TRUE(f.events.empty()) << "nothing inside Show";
    EXPECT_FALSE(ad->CanShowAd()) << "an ad is shown once";
    f.run.Frames(1);
    ASSERT_EQ(f.events.size(), 3u);
    EXPECT_EQ(f.events[0], "opened");
    EXPECT_EQ(f.events[1], "impression");
    EXPECT_EQ(f.events[2].substr(0, 5), "paid ");
    EXPECT_NE(f.events[2].find(" USD"), std::string::npos);
    // The line looks like "paid 12345 USD": the number starts at index 5 and stol stops at the
    // space. The accepted range of 2000 to 40000 micros is 0.002 to 0.04 USD.
    const long micros = std::stol(f.events[2].substr(5));
    EXPECT_GE(micros, 2000);
    EXPECT_LE(micros, 40000);
    // Ten seconds is far beyond the 4 s length, so an ad that closed itself at its end would be
    // noticed here.
    f.run.Seconds(10.0);
    EXPECT_EQ(f.events.size(), 3u) << "only the player closes it";
    EXPECT_TRUE(f.sandbox.Close());
    EXPECT_EQ(f.events.size(), 3u) << "nothing inside Close";
    f.run.Frames(1);
    EXPECT_EQ(f.events.back(), "closed");
    // Showing a used ad again is reported through the failure event, also one frame later.
    ad->Show();
    f.run.Frames(1);
    EXPECT_EQ(f.events.back(), "failed " + std::to_string(admob::kAdReused));
}

// Between 2 s and 4 s the ad may be closed but has earned nothing, which is what the first two
// cases check.
TEST(AdSandbox, RewardOnlyWhenTheCountdownEnded) {
    struct Case {
        const char* name;
        double closeAt;
        bool rewarded;
    };
    for (const Case& c : {Case{"closed as soon as it may", 2.0, false}, Case{"closed just before the end", 3.9, false},
                          Case{"watched to the end", 4.0, true}, Case{"left up a long time", 30.0, true}}) {
        SCOPED_TRACE(c.name);
        AdSandboxFixture f(FixedLatency(0.0));
        auto ad = f.LoadedRewarded();
        ASSERT_TRUE(ad);
        f.Record(*ad);
        int rewards = 0;
        ad->Show([&](const admob::Reward& r) {
            ++rewards;
            f.events.push_back("reward " + std::to_string(int(r.amount)) + " " + r.type);
        });
        f.run.Frames(1);
        EXPECT_FALSE(f.sandbox.Close()) << "the close button waits";
        EXPECT_FALSE(f.sandbox.BackKey()) << "so does the back key";
        // One frame has already passed since Show, so it is taken off here: for 2.0 s that is 1
        // frame plus 119, and the back key is pressed exactly when the wait ends.
        f.run.Seconds(c.closeAt - 1.0 / 60.0);
        EXPECT_TRUE(f.sandbox.BackKey());
        // The extra time delivers the closing events and would also reveal a reward arriving late
        // for a skipped ad.
        f.run.Seconds(5.0);
        EXPECT_EQ(rewards, c.rewarded ? 1 : 0);
        if (c.rewarded) {
            ASSERT_GE(f.events.size(), 2u);
            EXPECT_EQ(f.events[f.events.size() - 2], "reward 10 coins") << "the reward comes before closed";
        }
        EXPECT_EQ(f.events.back(), "closed");
    }
}

// The first ad takes the slot inside Show, before its opened event, so the second is refused
// within the same frame. Just the second ad is recorded, which keeps the first one's events out of
// the log.
TEST(AdSandbox, OneFullScreenAdAtATimeOverEveryNetwork) {
    AdSandboxFixture f(FixedLatency(0.0));
    auto first = f.LoadedInterstitial();
    auto second = f.LoadedInterstitial();
    f.Record(*second);
    first->Show();
    second->Show();
    // This request goes straight to the sandbox under another network's name, showing that the
    // slot is shared and not kept per network.
    AdSandbox::FullScreen other;
    other.network = "applovin";
    other.format = AdFormat::Rewarded;
    EXPECT_EQ(f.sandbox.ShowFullScreen(other), AdSandbox::ShowResult::AlreadyShowing);
    EXPECT_TRUE(f.events.empty());
    f.run.Frames(1);
    EXPECT_EQ(f.events, (Lines{"failed " + std::to_string(admob::kAlreadyShowing)}));
    EXPECT_TRUE(second->CanShowAd()) << "a refused show does not use the ad up";
    // Waits past the 2 s during which Close would be refused.
    f.run.Seconds(5.0);
    f.sandbox.Close();
    f.run.Frames(1);
    second->Show();
    f.run.Frames(1);
    // Index 0 still holds the earlier failure, so the successful show starts at index 1.
    EXPECT_EQ(f.events.at(1), "opened");
}

TEST(AdSandbox, AFullScreenAdPausesTheApplicationUntilItCloses) {
    AdSandboxFixture f(FixedLatency(0.0));
    auto ad = f.LoadedInterstitial();
    const double gameTime = f.engine.time().time();
    ad->Show();
    f.run.Seconds(3.0);
    EXPECT_TRUE(f.engine.applicationPaused());
    EXPECT_DOUBLE_EQ(f.engine.time().time(), gameTime) << "shown between frames: the next frame is already paused";
    f.sandbox.Close();
    f.run.Frames(2);
    EXPECT_FALSE(f.engine.applicationPaused());
    EXPECT_GT(f.engine.time().time(), gameTime);
}

// The last reference is dropped before any frame runs, so not even the opened event is raised.
// Five seconds pass the 4 s length, when a reward would have been due, yet the sandbox still holds
// the screen until Close.
TEST(AdSandbox, AnAdLetGoWhileShowingRaisesNothingMore) {
    AdSandboxFixture f(FixedLatency(0.0));
    auto ad = f.LoadedRewarded();
    f.Record(*ad);
    int rewards = 0;
    ad->Show([&](const admob::Reward&) { ++rewards; });
    ad.reset();
    f.run.Seconds(5.0);
    EXPECT_TRUE(f.sandbox.Close());
    f.run.Frames(2);
    EXPECT_TRUE(f.events.empty());
    EXPECT_EQ(rewards, 0);
    EXPECT_FALSE(f.engine.applicationPaused()) << "the screen is not left blocked";
}

// The same seed and the same calls give the same outcomes and times; the flaky plan shows it.
TEST(AdSandbox, DeterministicFromTheSeed) {
    // Each run builds a fresh fixture, so the seed is the one thing that can differ between runs.
    // A line holds the frame number and the outcome, which makes the comparison cover timing as
    // well.
    auto outcomes = [](uint64_t seed) {
        AdSandboxFixture f(*AdPlan::Preset("flaky"), seed);
        Lines seen;
        for (int i = 0; i < 24; ++i)
            f.admob.LoadRewarded("ca-app-pub-3940256099942544/5224354917", {}, [&](auto ad, auto* e) {
                seen.push_back(std::to_string(f.engine.time().frameCount()) +
                               (ad ? " ad" : " " + std::to_string(e->code)));
            });
        f.run.Seconds(7.0);
        return seen;
    };
    const Lines a = outcomes(11);
    // Checked first because two empty or cut-off lists could also compare equal; 7 s has to be
    // enough for all 24 answers.
    ASSERT_EQ(a.size(), 24u);
    EXPECT_EQ(a, outcomes(11));
    EXPECT_NE(a, outcomes(12));
    int filled = 0;
    // Adds 1 for each filled load. The plan must give a mix, or equal lists would say little about
    // the random draws.
    for (const auto& line : a) filled += line.ends_with(" ad");
    EXPECT_GT(filled, 0);
    EXPECT_LT(filled, 24);
}

}  // namespace
}  // namespace services::ads
