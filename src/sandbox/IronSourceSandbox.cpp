#include "sandbox/IronSourceSandbox.h"

#include "engine/Log.h"

namespace services::ironsource {

namespace {
using ads::AdFormat;
using ads::AdSandbox;

constexpr const char* kLabel = "ironSource";
const IronSourcePlacement kRewardPlacement{"DefaultRewardedVideo", "coins", 1};

const char* AdUnitOf(AdFormat format) {
    switch (format) {
        case AdFormat::Rewarded:
            return "rewarded_video";
        case AdFormat::Banner:
            return "banner";
        default:
            return "interstitial";
    }
}

const char* PlacementOf(AdFormat format) {
    switch (format) {
        case AdFormat::Rewarded:
            return "DefaultRewardedVideo";
        case AdFormat::Banner:
            return "DefaultBanner";
        default:
            return "DefaultInterstitial";
    }
}
std::optional<IronSourceError> ShowError(AdSandbox::ShowResult result) {
    switch (result) {
        case AdSandbox::ShowResult::Shown:
            break;
        case AdSandbox::ShowResult::AlreadyShowing:
            return IronSourceError{kShowWhileShowing, "Show failed: another ad is showing"};
        case AdSandbox::ShowResult::Failed:
            return IronSourceError{kServerResponseFailed, "Show failed: the ad could not be played"};
    }
    return std::nullopt;
}
}  // namespace

IronSourceSandbox::IronSourceSandbox(AdSandbox& sandbox)
    : sandbox_(sandbox),
      interstitial_(sandbox, kNetwork, kLabel, PlacementOf(AdFormat::Interstitial), AdFormat::Interstitial),
      rewarded_(sandbox, kNetwork, kLabel, PlacementOf(AdFormat::Rewarded), AdFormat::Rewarded) {}

// Queued work tests life_: the program may end with events still waiting.
IronSourceSandbox::~IronSourceSandbox() = default;

IronSourceError IronSourceSandbox::ErrorFor(AdSandbox::LoadOutcome outcome) {
    switch (outcome) {
        case AdSandbox::LoadOutcome::NoFill:
            return {kNoAdsToShow, "No ads to show"};
        case AdSandbox::LoadOutcome::Offline:
            return {kNoInternetConnection, "No internet connection"};
        case AdSandbox::LoadOutcome::InvalidRequest:
            return {kInitFailed, "Init failed: the app key is missing"};
        case AdSandbox::LoadOutcome::InternalError:
        case AdSandbox::LoadOutcome::Filled:
            break;
    }
    return {kServerResponseFailed, "Load failed: server response failed"};
}

void IronSourceSandbox::Later(std::function<void()> work) {
    std::weak_ptr<int> life = life_;
    sandbox_.Post([life, work = std::move(work)] {
        if (life.lock()) work();
    });
}

void IronSourceSandbox::validateIntegration() {
    engine::Log::Info("IronSource sandbox: integration helper: sandbox adapter - VERIFIED");
}

void IronSourceSandbox::init(const std::string& appKey) {
    if (init_ != Init::NotStarted) return engine::Log::Info("IronSource sandbox: init was called already");
    init_ = Init::Pending;
    if (appKey.empty()) {
        engine::Log::Error("IronSource sandbox: init failed, code 508: the app key is missing");
        init_ = Init::Failed;
        return;
    }
    std::weak_ptr<int> life = life_;
    sandbox_.Initialize(kNetwork, [this, life](bool ok) {
        if (!life.lock()) return;
        if (!ok) {
            engine::Log::Error("IronSource sandbox: init failed, code 508");
            init_ = Init::Failed;
            return;
        }
        init_ = Init::Done;
        Events.onSdkInitializationCompletedEvent.Raise();
        LoadRewarded();
    });
}

// Loads and shows after a failed start fail like the network's: with its init error.
bool IronSourceSandbox::FailedInit(std::function<void(IronSourceError)> report) {
    if (init_ != Init::Failed && init_ != Init::NotStarted) return false;
    Later([report = std::move(report)] { report({kInitFailed, "Init failed: call init with a valid app key first"}); });
    return true;
}

IronSourceAdInfo IronSourceSandbox::InfoFor(AdFormat format) {
    return IronSourceAdInfo{
        "sandbox-is-" + std::to_string(sandbox_.NextResponseNumber()), AdUnitOf(format), "ironSource", "Bidding", "US",
        double(sandbox_.DrawValueMicros(kNetwork, format)) / 1e6};
}

void IronSourceSandbox::Impression(AdFormat format, const IronSourceAdInfo& info) {
    const IronSourceImpressionData data{info.auctionId, info.adUnit, info.adNetwork, PlacementOf(format), info.revenue};
    Events.onImpressionSuccessEvent.Raise(data);
    Events.onImpressionDataReadyEvent.Raise(data);
}

void IronSourceSandbox::loadInterstitial() {
    auto failed = [this](IronSourceError error) {
        Events.onInterstitialAdLoadFailedEvent.Raise(error);
        InterstitialEvents.onAdLoadFailedEvent.Raise(error);
    };
    if (FailedInit(failed)) return;
    std::weak_ptr<int> life = life_;
    interstitial_.Load(true, [this, life, failed](AdSandbox::LoadOutcome outcome) {
        if (!life.lock()) return;
        if (outcome != AdSandbox::LoadOutcome::Filled) return failed(ErrorFor(outcome));
        Events.onInterstitialAdReadyEvent.Raise();
        InterstitialEvents.onAdReadyEvent.Raise(InfoFor(AdFormat::Interstitial));
    });
}

// The show of either full-screen kind; each raise covers both event families. Nothing when the slot
// had no ad (the failure is raised), else what the sandbox made of the show.
std::optional<AdSandbox::ShowResult> IronSourceSandbox::ShowFullScreen(ads::FullScreenSlot& slot, AdFormat format,
                                                                       const IronSourceError& notReady,
                                                                       FullScreenRaises raises) {
    const IronSourceAdInfo info = InfoFor(format);
    auto failed = [this, info, showFailed = raises.showFailed](IronSourceError error) {
        Later([info, error, showFailed] { showFailed(error, info); });
    };
    if (!slot.ready()) {
        failed(notReady);
        return std::nullopt;
    }
    std::weak_ptr<int> life = life_;
    auto live = [life, info](std::function<void(const IronSourceAdInfo&)> raise) {
        return [life, info, raise] {
            if (life.lock() && raise) raise(info);
        };
    };
    AdSandbox::FullScreen ad;
    ad.valueMicros = ads::ToMicros(info.revenue);
    ad.onShown = live([this, format, opened = raises.opened](const IronSourceAdInfo& shown) {
        opened(shown);
        Impression(format, shown);
    });
    if (raises.earned) ad.onEarned = live(raises.earned);
    ad.onClicked = live(raises.clicked);
    ad.onClosed = [closed = live(raises.closed)](bool) { closed(); };
    const AdSandbox::ShowResult result = slot.Show(std::move(ad));
    if (auto error = ShowError(result)) failed(*error);
    return result;
}

void IronSourceSandbox::showInterstitial() {
    FullScreenRaises raises;
    raises.showFailed = [this](const IronSourceError& error, const IronSourceAdInfo& info) {
        Events.onInterstitialAdShowFailedEvent.Raise(error);
        InterstitialEvents.onAdShowFailedEvent.Raise(error, info);
    };
    raises.opened = [this](const IronSourceAdInfo& info) {
        Events.onInterstitialAdOpenedEvent.Raise();
        InterstitialEvents.onAdOpenedEvent.Raise(info);
        Events.onInterstitialAdShowSucceededEvent.Raise();
        InterstitialEvents.onAdShowSucceededEvent.Raise(info);
    };
    raises.clicked = [this](const IronSourceAdInfo& info) {
        Events.onInterstitialAdClickedEvent.Raise();
        InterstitialEvents.onAdClickedEvent.Raise(info);
    };
    raises.closed = [this](const IronSourceAdInfo& info) {
        Events.onInterstitialAdClosedEvent.Raise();
        InterstitialEvents.onAdClosedEvent.Raise(info);
    };
    ShowFullScreen(interstitial_, AdFormat::Interstitial, {kNoAdsToShow, "Show failed: no ads to show"},
                   std::move(raises));
}

void IronSourceSandbox::RewardedAvailability(bool available) {
    Events.onRewardedVideoAvailabilityChangedEvent.Raise(available);
    if (available)
        RewardedVideoEvents.onAdAvailableEvent.Raise(InfoFor(AdFormat::Rewarded));
    else
        RewardedVideoEvents.onAdUnavailableEvent.Raise();
}

void IronSourceSandbox::LoadRewarded() {
    std::weak_ptr<int> life = life_;
    rewarded_.Load(true, [this, life](AdSandbox::LoadOutcome outcome) {
        if (!life.lock()) return;
        if (outcome == AdSandbox::LoadOutcome::Filled) return RewardedAvailability(true);
        sandbox_.PostAfter(kRewardedRetrySeconds, [this, life] {
            if (life.lock()) LoadRewarded();
        });
    });
}

void IronSourceSandbox::showRewardedVideo() {
    FullScreenRaises raises;
    raises.showFailed = [this](const IronSourceError& error, const IronSourceAdInfo& info) {
        Events.onRewardedVideoAdShowFailedEvent.Raise(error);
        RewardedVideoEvents.onAdShowFailedEvent.Raise(error, info);
    };
    raises.opened = [this](const IronSourceAdInfo& info) {
        Events.onRewardedVideoAdOpenedEvent.Raise();
        RewardedVideoEvents.onAdOpenedEvent.Raise(info);
        Events.onRewardedVideoAdStartedEvent.Raise();
    };
    raises.earned = [this](const IronSourceAdInfo& info) {
        Events.onRewardedVideoAdEndedEvent.Raise();
        Events.onRewardedVideoAdRewardedEvent.Raise(kRewardPlacement);
        RewardedVideoEvents.onAdRewardedEvent.Raise(kRewardPlacement, info);
    };
    raises.clicked = [this](const IronSourceAdInfo& info) {
        Events.onRewardedVideoAdClickedEvent.Raise(kRewardPlacement);
        RewardedVideoEvents.onAdClickedEvent.Raise(kRewardPlacement, info);
    };
    raises.closed = [this](const IronSourceAdInfo& info) {
        Events.onRewardedVideoAdClosedEvent.Raise();
        RewardedVideoEvents.onAdClosedEvent.Raise(info);
        LoadRewarded();
    };
    const auto result =
        ShowFullScreen(rewarded_, AdFormat::Rewarded,
                       {kRewardedNotAvailable, "Show failed: no rewarded video available"}, std::move(raises));
    if (!result || *result == AdSandbox::ShowResult::AlreadyShowing) return;
    // A video that played, or failed to, is gone: the next one loads after the show.
    Later([this, result = *result] {
        RewardedAvailability(false);
        if (result == AdSandbox::ShowResult::Failed) LoadRewarded();
    });
}

void IronSourceSandbox::loadBanner(IronSourceBannerSize size, IronSourceBannerPosition position) {
    auto failed = [this](IronSourceError error) {
        Events.onBannerAdLoadFailedEvent.Raise(error);
        BannerEvents.onAdLoadFailedEvent.Raise(error);
    };
    if (FailedInit(failed)) return;
    const ads::ScreenCorner corner =
        position == IronSourceBannerPosition::TOP ? ads::ScreenCorner::TopCenter : ads::ScreenCorner::BottomCenter;
    if (!banner_) {
        std::weak_ptr<int> life = life_;
        ads::BannerSlot::Hooks hooks;
        hooks.onLoaded = [this, life] {
            if (!life.lock()) return;
            Events.onBannerAdLoadedEvent.Raise();
            BannerEvents.onAdLoadedEvent.Raise(InfoFor(AdFormat::Banner));
        };
        hooks.onFailed = [life, failed](AdSandbox::LoadOutcome outcome) {
            if (life.lock()) failed(ErrorFor(outcome));
        };
        hooks.onImpression = [this, life]() -> int64_t {
            if (!life.lock()) return -1;
            const IronSourceAdInfo info = InfoFor(AdFormat::Banner);
            Impression(AdFormat::Banner, info);
            return ads::ToMicros(info.revenue);
        };
        hooks.onClicked = [this, life] {
            if (!life.lock()) return;
            const IronSourceAdInfo info = InfoFor(AdFormat::Banner);
            Events.onBannerAdClickedEvent.Raise();
            BannerEvents.onAdClickedEvent.Raise(info);
            Events.onBannerAdLeftApplicationEvent.Raise();
            BannerEvents.onAdLeftApplicationEvent.Raise(info);
        };
        banner_ = std::make_unique<ads::BannerSlot>(sandbox_, kNetwork, kLabel, PlacementOf(AdFormat::Banner), corner,
                                                    glm::vec2(float(size.width), float(size.height)), std::move(hooks));
        banner_->SetWanted(bannerWanted_);
    }
    banner_->SetCorner(corner);
    banner_->Load(true);
}

void IronSourceSandbox::displayBanner() {
    bannerWanted_ = true;
    if (banner_) banner_->SetWanted(true);
}

void IronSourceSandbox::hideBanner() {
    bannerWanted_ = false;
    if (banner_) banner_->SetWanted(false);
}

void IronSourceSandbox::onApplicationPause(bool paused) {
    paused_ = paused;
    engine::Log::Info(std::string("IronSource sandbox: application ") + (paused ? "paused" : "resumed"));
}

}  // namespace services::ironsource
