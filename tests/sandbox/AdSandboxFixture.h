#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "platform/desktop/DesktopReachability.h"
#include "sandbox/AdMobSandbox.h"
#include "sandbox/AdSandbox.h"
#include "support/HeadlessRunner.h"

namespace testsupport {

// An engine with the ad sandbox and the AdMob network on it, and a log of the events that arrive.
struct AdSandboxFixture {
    explicit AdSandboxFixture(services::ads::AdPlan plan = *services::ads::AdPlan::Preset("ready"), uint64_t seed = 7)
        : sandbox(engine, std::move(plan), &reachability, seed) {
        engine.Provide<services::ads::AdSandbox>(&sandbox);
    }

    // Every event handler of a full-screen ad writes its name (and values) into `events`.
    template <typename Ad>
    void Record(Ad& ad) {
        ad.OnAdFullScreenContentOpened = [this] { events.push_back("opened"); };
        ad.OnAdImpressionRecorded = [this] { events.push_back("impression"); };
        ad.OnAdPaid = [this](const services::admob::AdValue& v) {
            events.push_back("paid " + std::to_string(v.valueMicros) + " " + v.currencyCode);
        };
        ad.OnAdClicked = [this] { events.push_back("clicked"); };
        ad.OnAdFullScreenContentClosed = [this] { events.push_back("closed"); };
        ad.OnAdFullScreenContentFailed = [this](const services::admob::AdError& e) {
            events.push_back("failed " + std::to_string(e.code));
        };
    }

    // Loads an interstitial and steps until it arrives (the ready plan fills at the next frame).
    std::shared_ptr<services::admob::InterstitialAd> LoadedInterstitial(
        const std::string& unit = "ca-app-pub-3940256099942544/1033173712") {
        std::shared_ptr<services::admob::InterstitialAd> ad;
        admob.LoadInterstitial(unit, {}, [&](auto loaded, auto*) { ad = loaded; });
        run.Until([&] { return ad != nullptr; }, 600);
        return ad;
    }
    std::shared_ptr<services::admob::RewardedAd> LoadedRewarded() {
        std::shared_ptr<services::admob::RewardedAd> ad;
        admob.LoadRewarded("ca-app-pub-3940256099942544/5224354917", {}, [&](auto loaded, auto*) { ad = loaded; });
        run.Until([&] { return ad != nullptr; }, 600);
        return ad;
    }

    engine::Engine engine{1};
    testsupport::HeadlessRunner run{engine};
    platform::DesktopReachability reachability;
    services::ads::AdSandbox sandbox;
    services::admob::AdMobSandbox admob{sandbox};
    std::vector<std::string> events;
};

}  // namespace testsupport
