/*
 * Turns calls made by ad unit id into loads and shows on the shared sandbox, and turns the
 * outcomes back into the client's events. The public full-screen methods pick a format and an
 * event group; Load, Ready and Show do the work on one slot per format and id, which the first
 * load creates. Banners have a map of their own, beside a record of which are wanted. Callbacks
 * handed to the sandbox hold a weak pointer to life_ and do nothing once this object is gone.
 */
#include "sandbox/MaxSandbox.h"

#include <cctype>

#include "engine/Log.h"

namespace services::max {

namespace {
using ads::AdFormat;
using ads::AdSandbox;

constexpr const char* kLabel = "AppLovin MAX";

// Interstitials take the default case. Key builds on these names as well as MaxAdInfo, so a new
// format without a case of its own would share slots with interstitials.
const char* FormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Rewarded:
            return "REWARDED";
        case AdFormat::RewardedInterstitial:
            return "REWARDED_INTER";
        case AdFormat::Banner:
            return "BANNER";
        default:
            return "INTER";
    }
}

// The three middle positions all become Center, so CenterLeft and CenterRight lose their side. The
// return after the switch covers a value outside the enum.
ads::ScreenCorner CornerOf(MaxBannerPosition position) {
    switch (position) {
        case MaxBannerPosition::TopLeft:
            return ads::ScreenCorner::TopLeft;
        case MaxBannerPosition::TopCenter:
            return ads::ScreenCorner::TopCenter;
        case MaxBannerPosition::TopRight:
            return ads::ScreenCorner::TopRight;
        case MaxBannerPosition::Centered:
        case MaxBannerPosition::CenterLeft:
        case MaxBannerPosition::CenterRight:
            return ads::ScreenCorner::Center;
        case MaxBannerPosition::BottomLeft:
            return ads::ScreenCorner::BottomLeft;
        case MaxBannerPosition::BottomCenter:
            return ads::ScreenCorner::BottomCenter;
        case MaxBannerPosition::BottomRight:
            return ads::ScreenCorner::BottomRight;
    }
    return ads::ScreenCorner::BottomCenter;
}

// Keeps one id used in two formats apart: "INTER/0123456789abcdef" and "REWARDED/0123456789abcdef"
// are different slots.
std::string Key(const std::string& adUnitId, AdFormat format) {
    return std::string(FormatName(format)) + "/" + adUnitId;
}
}  // namespace

MaxSandbox::MaxSandbox(AdSandbox& sandbox) : sandbox_(sandbox) {}

// Queued work tests life_: the program may end with events still waiting.
MaxSandbox::~MaxSandbox() = default;

// Accepts digits in either case: "0123456789abcDEF" passes, the same id one digit shorter fails on
// length. The cast matters because isxdigit is undefined for negative char values.
bool MaxSandbox::ValidUnitId(const std::string& adUnitId) {
    if (adUnitId.size() != 16) return false;
    for (char c : adUnitId)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Filled is no failure and Load never passes it here; it shares the general load error so that the
// function returns something for each outcome.
MaxErrorInfo MaxSandbox::ErrorFor(AdSandbox::LoadOutcome outcome) {
    switch (outcome) {
        case AdSandbox::LoadOutcome::NoFill:
            return {MaxErrorCode::NoFill, "No Fill"};
        case AdSandbox::LoadOutcome::Offline:
            return {MaxErrorCode::NoNetwork, "No network connection"};
        case AdSandbox::LoadOutcome::InvalidRequest:
            return {MaxErrorCode::InvalidAdUnitId, "Invalid ad unit id: expected 16 hexadecimal digits"};
        case AdSandbox::LoadOutcome::InternalError:
        case AdSandbox::LoadOutcome::Filled:
            break;
    }
    return {MaxErrorCode::AdLoadFailed, "Ad load failed"};
}

void MaxSandbox::InitializeSdk() {
    if (sdkKey_.empty()) engine::Log::Error("AppLovin MAX sandbox: initialising without an SDK key");
    std::weak_ptr<int> life = life_;
    // Fixed at the time of the call, so a key set while initialisation is pending does not change
    // its result. Without a key the event is still raised, but reports failure even if the sandbox
    // answers ok.
    const bool keyed = !sdkKey_.empty();
    sandbox_.Initialize(kNetwork, [this, life, keyed](bool ok) {
        if (!life.lock()) return;
        OnSdkInitializedEvent.Raise(MaxSdkConfiguration{ok && keyed, "US"});
    });
}

// Asks the sandbox for a value on each call, so events about one showing must share one result.
// Micros become whole currency units: 12500 gives a revenue of 0.0125.
MaxAdInfo MaxSandbox::InfoFor(const std::string& adUnitId, AdFormat format) {
    const double revenue = double(sandbox_.DrawValueMicros(kNetwork, format)) / 1e6;
    return MaxAdInfo{adUnitId, FormatName(format), "AppLovin", "", revenue};
}

// The reference stays valid as long as this object lives: the map owns the slot through a pointer,
// and nothing erases from it.
ads::FullScreenSlot& MaxSandbox::UnitFor(const std::string& adUnitId, AdFormat format) {
    auto& unit = units_[Key(adUnitId, format)];
    if (!unit) unit = std::make_unique<ads::FullScreenSlot>(sandbox_, kNetwork, kLabel, adUnitId, format);
    return *unit;
}

void MaxSandbox::Load(const std::string& adUnitId, AdFormat format, MaxFullscreenEvents& events) {
    std::weak_ptr<int> life = life_;
    // A malformed id is passed on as invalid instead of returning here, so its failure reaches the
    // game through the same callback as other load failures.
    const bool started =
        UnitFor(adUnitId, format)
            .Load(ValidUnitId(adUnitId), [this, life, adUnitId, format, &events](AdSandbox::LoadOutcome outcome) {
                if (!life.lock()) return;
                if (outcome == AdSandbox::LoadOutcome::Filled)
                    events.OnAdLoadedEvent.Raise(adUnitId, InfoFor(adUnitId, format));
                else
                    events.OnAdLoadFailedEvent.Raise(adUnitId, ErrorFor(outcome));
            });
    if (!started) engine::Log::Info("AppLovin MAX sandbox: " + adUnitId + " is already loading or loaded");
}

// Looks up with find, not UnitFor, so that asking about a unit that was never loaded creates no
// slot.
bool MaxSandbox::Ready(const std::string& adUnitId, AdFormat format) {
    auto it = units_.find(Key(adUnitId, format));
    return it != units_.end() && it->second->ready();
}

void MaxSandbox::Show(const std::string& adUnitId, AdFormat format, MaxFullscreenEvents& events,
                      MaxRewardedEvents* rewarded) {
    std::weak_ptr<int> life = life_;
    // Taken once and copied into the callbacks below, so the displayed, revenue, reward, click and
    // hidden events of one showing all carry the same revenue.
    const MaxAdInfo info = InfoFor(adUnitId, format);
    // Posts the failure to the sandbox's queue instead of raising it inside the game's own call to
    // Show. The queued part captures no this, only the life and the event group.
    auto failed = [this, life, adUnitId, info, &events](MaxErrorInfo error) {
        sandbox_.Post([life, adUnitId, info, error, &events] {
            if (life.lock()) events.OnAdDisplayFailedEvent.Raise(adUnitId, error, info);
        });
    };
    if (!Ready(adUnitId, format))
        return failed({MaxErrorCode::FullscreenAdNotReady, "Attempting to show an ad that is not ready"});
    AdSandbox::FullScreen ad;
    ad.valueMicros = ads::ToMicros(info.Revenue);
    // Life is tested again before the second event, because a handler of the first may have
    // destroyed this object.
    ad.onShown = [life, adUnitId, info, &events] {
        if (life.lock()) events.OnAdDisplayedEvent.Raise(adUnitId, info);
        if (life.lock()) events.OnAdRevenuePaidEvent.Raise(adUnitId, info);
    };
    // Null for plain interstitials, which then have no earned callback and raise no reward event.
    if (rewarded != nullptr)
        ad.onEarned = [life, adUnitId, info, rewarded] {
            if (life.lock()) rewarded->OnAdReceivedRewardEvent.Raise(adUnitId, MaxReward{"coins", 1}, info);
        };
    ad.onClicked = [life, adUnitId, info, &events] {
        if (life.lock()) events.OnAdClickedEvent.Raise(adUnitId, info);
    };
    // The flag is ignored: the hidden event is raised either way, and the reward depends on
    // onEarned alone.
    ad.onClosed = [life, adUnitId, info, &events](bool) {
        if (life.lock()) events.OnAdHiddenEvent.Raise(adUnitId, info);
    };
    // A ready slot can still refuse, for instance while another ad is on screen, so both refusals
    // are reported as display failures.
    switch (UnitFor(adUnitId, format).Show(std::move(ad))) {
        case AdSandbox::ShowResult::Shown:
            break;
        case AdSandbox::ShowResult::AlreadyShowing:
            failed({MaxErrorCode::FullscreenAdAlreadyShowing, "Another fullscreen ad is already showing"});
            break;
        case AdSandbox::ShowResult::Failed:
            failed({MaxErrorCode::AdDisplayFailed, "The ad failed to display"});
            break;
    }
}

void MaxSandbox::LoadInterstitial(const std::string& u) { Load(u, AdFormat::Interstitial, Interstitial); }
bool MaxSandbox::IsInterstitialReady(const std::string& u) { return Ready(u, AdFormat::Interstitial); }
void MaxSandbox::ShowInterstitial(const std::string& u) { Show(u, AdFormat::Interstitial, Interstitial, nullptr); }
void MaxSandbox::LoadRewardedAd(const std::string& u) { Load(u, AdFormat::Rewarded, Rewarded); }
bool MaxSandbox::IsRewardedAdReady(const std::string& u) { return Ready(u, AdFormat::Rewarded); }
// The same group goes in twice, first for the events common to full-screen ads, then for the
// reward.
void MaxSandbox::ShowRewardedAd(const std::string& u) { Show(u, AdFormat::Rewarded, Rewarded, &Rewarded); }
void MaxSandbox::LoadRewardedInterstitialAd(const std::string& u) {
    Load(u, AdFormat::RewardedInterstitial, RewardedInterstitial);
}
bool MaxSandbox::IsRewardedInterstitialAdReady(const std::string& u) {
    return Ready(u, AdFormat::RewardedInterstitial);
}
void MaxSandbox::ShowRewardedInterstitialAd(const std::string& u) {
    Show(u, AdFormat::RewardedInterstitial, RewardedInterstitial, &RewardedInterstitial);
}

void MaxSandbox::CreateBanner(const std::string& adUnitId, MaxBannerPosition position) {
    // A second create leaves the existing banner and its position untouched, and starts no second
    // refresh cycle.
    if (banners_.count(adUnitId)) {
        engine::Log::Error("AppLovin MAX sandbox: banner " + adUnitId + " already exists");
        return;
    }
    std::weak_ptr<int> life = life_;
    ads::BannerSlot::Hooks hooks;
    hooks.onLoaded = [this, life, adUnitId] {
        if (life.lock()) Banner.OnAdLoadedEvent.Raise(adUnitId, InfoFor(adUnitId, AdFormat::Banner));
    };
    hooks.onFailed = [this, life, adUnitId](AdSandbox::LoadOutcome outcome) {
        if (life.lock()) Banner.OnAdLoadFailedEvent.Raise(adUnitId, ErrorFor(outcome));
    };
    // Returns the same amount that the event reported, in micros, or -1 when this object is gone
    // and no event was raised.
    hooks.onImpression = [this, life, adUnitId]() -> int64_t {
        if (!life.lock()) return -1;
        const MaxAdInfo info = InfoFor(adUnitId, AdFormat::Banner);
        Banner.OnAdRevenuePaidEvent.Raise(adUnitId, info);
        return ads::ToMicros(info.Revenue);
    };
    hooks.onClicked = [this, life, adUnitId] {
        if (life.lock()) Banner.OnAdClickedEvent.Raise(adUnitId, InfoFor(adUnitId, AdFormat::Banner));
    };
    auto& banner = banners_[adUnitId];
    banner = std::make_unique<ads::BannerSlot>(sandbox_, kNetwork, kLabel, adUnitId, CornerOf(position),
                                               glm::vec2(320.0f, 50.0f), std::move(hooks));
    // An id never shown or hidden gets a false entry here, so its banner starts unwanted; an
    // earlier ShowBanner left true.
    banner->SetWanted(bannerWanted_[adUnitId]);
    LoadBanner(adUnitId);
}

// Each call loads and queues the next one, giving loads at 0, 30 and 60 seconds and so on, whether
// or not the banner is wanted. Call it once per banner: a further call would start a parallel
// cycle.
void MaxSandbox::LoadBanner(const std::string& adUnitId) {
    auto it = banners_.find(adUnitId);
    if (it == banners_.end()) return;
    it->second->Load(ValidUnitId(adUnitId));
    // The view refreshes itself, after a failure as after a fill.
    std::weak_ptr<int> life = life_;
    sandbox_.PostAfter(kBannerRefreshSeconds, [this, life, adUnitId] {
        if (life.lock()) LoadBanner(adUnitId);
    });
}

// Unlike shows and hides, a colour set before the banner exists is logged and not remembered.
void MaxSandbox::SetBannerBackgroundColor(const std::string& adUnitId, MaxColor c) {
    auto it = banners_.find(adUnitId);
    if (it == banners_.end()) return engine::Log::Error("AppLovin MAX sandbox: no banner " + adUnitId + " to colour");
    it->second->SetBackground({c.r, c.g, c.b, c.a});
}

void MaxSandbox::ShowBanner(const std::string& adUnitId) {
    bannerWanted_[adUnitId] = true;
    auto it = banners_.find(adUnitId);
    if (it == banners_.end())
        return engine::Log::Info("AppLovin MAX sandbox: banner " + adUnitId + " shows once it is created");
    it->second->SetWanted(true);
}

// Recorded even without a banner, so show, hide, then create gives a hidden one.
void MaxSandbox::HideBanner(const std::string& adUnitId) {
    bannerWanted_[adUnitId] = false;
    if (auto it = banners_.find(adUnitId); it != banners_.end()) it->second->SetWanted(false);
}

}  // namespace services::max
