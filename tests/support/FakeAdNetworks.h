/*
 * Stands in for the device's reachability and for three ad networks, so that tests can drive the
 * game's ad code without any SDK. Calls made by the game become lines of text in a CallLog, in
 * order, with arguments such as the unit or placement joined on after a space. Answers flow the
 * other way: readiness queries return plain flags that the test sets, and listeners handed to the
 * Orvo fake are stored so the test can trigger them later. Nothing loads or becomes ready by
 * itself.
 */
#pragma once
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "services/Reachability.h"
#include "services/ads/ironsource/IronSource.h"
#include "services/ads/max/MaxSdk.h"
#include "services/ads/orvo/OrvoAds.h"

namespace testsupport {

// Ad-network clients that only record what the game asked and answer readiness as the test sets it.
// Tests raise the networks' events themselves, at the moment they choose.
struct CallLog {
    std::vector<std::string> calls;
    void Add(std::string call) { calls.push_back(std::move(call)); }
    // Matches the whole line, argument included: "LoadInterstitial" alone does not count
    // "LoadInterstitial ins-1".
    int Count(const std::string& call) const { return int(std::count(calls.begin(), calls.end(), call)); }
    // Forgets the calls only. Readiness flags, consent and stored listeners keep their values.
    void Clear() { calls.clear(); }
};

// The device's reachability as the test sets it.
struct FakeReachability : services::Reachability {
    // Starts online, so a test about being offline has to call SetOffline(true) first.
    services::NetworkReachability state = services::NetworkReachability::ReachableViaLocalAreaNetwork;
    services::NetworkReachability internetReachability() const override { return state; }
    void SetOffline(bool offline) {
        state = offline ? services::NetworkReachability::NotReachable
                        : services::NetworkReachability::ReachableViaLocalAreaNetwork;
    }
};

// Show and load calls leave the readiness flags alone: after ShowInterstitial the ad still counts
// as ready until the test clears the flag.
struct FakeMaxSdk : services::max::MaxSdk, CallLog {
    bool interstitialReady = false, rewardedReady = false, rewardedInterstitialReady = false;

    void SetSdkKey(const std::string& key) override { Add("SetSdkKey " + key); }
    // Consent is kept as a value and adds no line to the call log. It starts true, so only a false
    // value proves that the game set it.
    void SetHasUserConsent(bool c) override { consent = c; }
    bool consent = true;
    void InitializeSdk() override { Add("InitializeSdk"); }
    void LoadInterstitial(const std::string& unit) override { Add("LoadInterstitial " + unit); }
    // The unit is ignored: one flag answers for every interstitial unit, and the rewarded formats
    // below work the same way.
    bool IsInterstitialReady(const std::string&) override { return interstitialReady; }
    void ShowInterstitial(const std::string& unit) override { Add("ShowInterstitial " + unit); }
    void LoadRewardedAd(const std::string& unit) override { Add("LoadRewardedAd " + unit); }
    bool IsRewardedAdReady(const std::string&) override { return rewardedReady; }
    void ShowRewardedAd(const std::string& unit) override { Add("ShowRewardedAd " + unit); }
    void LoadRewardedInterstitialAd(const std::string& unit) override { Add("LoadRewardedInterstitialAd " + unit); }
    bool IsRewardedInterstitialAdReady(const std::string&) override { return rewardedInterstitialReady; }
    void ShowRewardedInterstitialAd(const std::string& unit) override { Add("ShowRewardedInterstitialAd " + unit); }
    void CreateBanner(const std::string& unit, services::max::MaxBannerPosition position) override {
        // Only BottomLeft is named in the log. Any other position reads "other", so a test can
        // tell right from wrong but not which wrong one it was.
        Add("CreateBanner " + unit +
            (position == services::max::MaxBannerPosition::BottomLeft ? " BottomLeft" : " other"));
    }
    void SetBannerBackgroundColor(const std::string& unit, services::max::MaxColor c) override {
        // Black means opaque black, compared exactly. A transparent black, with a = 0, is logged
        // as "other".
        const bool black = c.r == 0.0f && c.g == 0.0f && c.b == 0.0f && c.a == 1.0f;
        Add("SetBannerBackgroundColor " + unit + (black ? " black" : " other"));
    }
    void ShowBanner(const std::string& unit) override { Add("ShowBanner " + unit); }
    void HideBanner(const std::string& unit) override { Add("HideBanner " + unit); }
};

struct FakeIronSource : services::ironsource::IronSource, CallLog {
    bool interstitialReady = false, rewardedAvailable = false;
    // Left empty unless a test sets it, in which case it runs synchronously within init().
    std::function<void()> duringInit;  // a network that reports back inside init

    void validateIntegration() override { Add("validateIntegration"); }
    void setConsent(bool c) override { consent = c; }
    bool consent = true;
    void init(const std::string& appKey) override {
        Add("init " + appKey);
        // Runs after the init line is logged, so calls the game makes from inside the callback
        // appear after "init" in the list.
        if (duringInit) duringInit();
    }
    void loadInterstitial() override { Add("loadInterstitial"); }
    bool isInterstitialReady() override { return interstitialReady; }
    void showInterstitial() override { Add("showInterstitial"); }
    // Rewarded video has no load call in this fake; availability is just the flag.
    bool isRewardedVideoAvailable() override { return rewardedAvailable; }
    void showRewardedVideo() override { Add("showRewardedVideo"); }
    void loadBanner(services::ironsource::IronSourceBannerSize size,
                    services::ironsource::IronSourceBannerPosition position) override {
        // The line carries the size's description and then the position, where anything but BOTTOM
        // is written as TOP.
        Add("loadBanner " + size.description +
            (position == services::ironsource::IronSourceBannerPosition::BOTTOM ? " BOTTOM" : " TOP"));
    }
    void displayBanner() override { Add("displayBanner"); }
    void hideBanner() override { Add("hideBanner"); }
    void onApplicationPause(bool paused) override {
        Add(paused ? "onApplicationPause true" : "onApplicationPause false");
    }
};

// Keeps one listener of each kind, whatever the placement, so a later Load or Show replaces the
// listener from the earlier one. The pointers are not owned. Loaded, Completed and ShowFailed play
// the network's side and do nothing before the matching Load or Show has stored a listener.
struct FakeOrvoAds : services::orvo::OrvoAds, CallLog {
    services::orvo::IOrvoAdsInitializationListener* initListener = nullptr;
    services::orvo::IOrvoAdsLoadListener* loadListener = nullptr;
    services::orvo::IOrvoAdsShowListener* showListener = nullptr;

    void SetGdprConsent(bool c) override { consent = c; }
    bool consent = true;
    void Initialize(const std::string& gameId, bool testMode,
                    services::orvo::IOrvoAdsInitializationListener* listener) override {
        Add("Initialize " + gameId + (testMode ? " test" : " live"));
        // Only stored: initialization does not complete until the test calls this listener itself.
        initListener = listener;
    }
    void Load(const std::string& placement, services::orvo::IOrvoAdsLoadListener* listener) override {
        Add("Load " + placement);
        loadListener = listener;
    }
    void Show(const std::string& placement, services::orvo::IOrvoAdsShowListener* listener) override {
        Add("Show " + placement);
        showListener = listener;
    }
    void BannerSetPosition(services::orvo::OrvoAdsBannerPosition position) override {
        Add(position == services::orvo::OrvoAdsBannerPosition::BOTTOM_CENTER ? "BannerSetPosition BOTTOM_CENTER"
                                                                             : "BannerSetPosition other");
    }
    void BannerShow(const std::string& placement) override { Add("BannerShow " + placement); }
    // The log tells a banner that is destroyed from one that is merely hidden and kept.
    void BannerHide(bool destroy) override { Add(destroy ? "BannerHide destroy" : "BannerHide keep"); }

    // The network answering its listeners, as long as they listen.
    void Loaded(const std::string& placement) {
        // The placement is passed on as the test gives it and is not compared with the one the
        // game loaded, so a test can also report a different placement.
        if (loadListener != nullptr && !loadListener->listenerLife().expired())
            loadListener->OnOrvoAdsAdLoaded(placement);
    }
    // The test picks the completion state, so one helper covers every way a show can end without
    // failing.
    void Completed(const std::string& placement, services::orvo::OrvoAdsShowCompletionState state) {
        if (showListener != nullptr && !showListener->listenerLife().expired())
            showListener->OnOrvoAdsShowComplete(placement, state);
    }
    void ShowFailed(const std::string& placement) {
        // The error is always NOT_READY; a test that needs another one has to call showListener
        // directly.
        if (showListener != nullptr && !showListener->listenerLife().expired())
            showListener->OnOrvoAdsShowFailure(placement, services::orvo::OrvoAdsShowError::NOT_READY, "not ready");
    }
};

}  // namespace testsupport
