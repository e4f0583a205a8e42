/*
 * Describes the ironSource client as an abstract class of commands plus public groups of events
 * that carry the answers. A caller subscribes to the events it needs, calls init with the app key,
 * then loads and shows ads and learns the outcome from the handlers. Interstitials and banners
 * have load commands, while rewarded videos have only an availability query and a show command.
 * The small structs are the payloads of those events and are passed by value, so a handler may
 * keep or change what it receives.
 */
#pragma once
#include <map>
#include <memory>
#include <string>

#include "services/ads/SdkEvent.h"

namespace services::ironsource {

// The ironSource client as the game uses it: one app key, the default interstitial, rewarded videos
// the network loads by itself, one banner, and two families of events raised on the main thread:
// the plain family (IronSource events without ad information) and the ad-information family.
struct IronSourceError {
    int code = 0;
    std::string description;
    std::string ToString() const;  // the network's text form
};

struct IronSourceAdInfo {
    std::string auctionId;
    std::string adUnit;  // "interstitial", "rewarded_video", "banner"
    std::string adNetwork;
    std::string instanceName;
    std::string country;
    // In whole currency units, not micro-units: 0.0123 here is 12300 after ToMicros.
    double revenue = 0.0;
    std::string ToString() const;
};

struct IronSourcePlacement {
    std::string placementName;
    std::string rewardName;
    // A whole number, unlike the AdMob reward's double amount.
    int rewardAmount = 0;
    std::string ToString() const;
};

struct IronSourceImpressionData {
    std::string auctionId;
    std::string adUnit;
    std::string adNetwork;
    std::string placement;
    double revenue = 0.0;
    std::string ToString() const;
    std::string allData() const;  // every field as JSON text
};

struct IronSourceBannerSize {
    std::string description = "BANNER";
    int width = 320;
    int height = 50;
    // The empty braces take the member defaults above, so changing those changes this size too:
    // "BANNER", 320 by 50.
    static IronSourceBannerSize BANNER() { return {}; }
};

enum class IronSourceBannerPosition { TOP, BOTTOM };

// Text entries of an offerwall credit ("credits", "totalCredits", ...).
using IronSourceCredits = std::map<std::string, std::string>;

// The plain family.
struct IronSourceEvents {
    // An event is not replayed to late subscribers, so a handler for this one has to be attached
    // before init is called. SdkEvent cannot be copied, which makes this struct and the client
    // holding it non-copyable as well.
    SdkEvent<> onSdkInitializationCompletedEvent;

    SdkEvent<> onRewardedVideoAdOpenedEvent;
    SdkEvent<> onRewardedVideoAdClosedEvent;
    SdkEvent<> onRewardedVideoAdStartedEvent;
    SdkEvent<> onRewardedVideoAdEndedEvent;
    // One event covers both directions, with the flag telling which; the ad-information family
    // splits it into onAdAvailableEvent and onAdUnavailableEvent.
    SdkEvent<bool> onRewardedVideoAvailabilityChangedEvent;
    // The ad-information family has a reward event too. Grant the reward from one family only, or
    // a network that raises both would pay the player twice.
    SdkEvent<IronSourcePlacement> onRewardedVideoAdRewardedEvent;
    SdkEvent<IronSourcePlacement> onRewardedVideoAdClickedEvent;
    SdkEvent<IronSourceError> onRewardedVideoAdShowFailedEvent;

    SdkEvent<> onInterstitialAdReadyEvent;
    SdkEvent<IronSourceError> onInterstitialAdLoadFailedEvent;
    SdkEvent<> onInterstitialAdShowSucceededEvent;
    SdkEvent<IronSourceError> onInterstitialAdShowFailedEvent;
    SdkEvent<> onInterstitialAdClickedEvent;
    SdkEvent<> onInterstitialAdOpenedEvent;
    SdkEvent<> onInterstitialAdClosedEvent;

    SdkEvent<> onBannerAdLoadedEvent;
    SdkEvent<IronSourceError> onBannerAdLoadFailedEvent;
    SdkEvent<> onBannerAdClickedEvent;
    SdkEvent<> onBannerAdScreenPresentedEvent;
    SdkEvent<> onBannerAdScreenDismissedEvent;
    SdkEvent<> onBannerAdLeftApplicationEvent;

    // Demand-only ads: each carries the instance id.
    SdkEvent<std::string> onRewardedVideoAdOpenedDemandOnlyEvent;
    SdkEvent<std::string> onRewardedVideoAdClosedDemandOnlyEvent;
    SdkEvent<std::string> onRewardedVideoAdLoadedDemandOnlyEvent;
    SdkEvent<std::string> onRewardedVideoAdRewardedDemandOnlyEvent;
    SdkEvent<std::string> onRewardedVideoAdClickedDemandOnlyEvent;
    // The instance id comes first and the error second; handlers must take their parameters in
    // that order.
    SdkEvent<std::string, IronSourceError> onRewardedVideoAdLoadFailedDemandOnlyEvent;
    SdkEvent<std::string, IronSourceError> onRewardedVideoAdShowFailedDemandOnlyEvent;
    SdkEvent<std::string> onInterstitialAdReadyDemandOnlyEvent;
    SdkEvent<std::string> onInterstitialAdClickedDemandOnlyEvent;
    SdkEvent<std::string> onInterstitialAdOpenedDemandOnlyEvent;
    SdkEvent<std::string> onInterstitialAdClosedDemandOnlyEvent;
    SdkEvent<std::string, IronSourceError> onInterstitialAdLoadFailedDemandOnlyEvent;
    SdkEvent<std::string, IronSourceError> onInterstitialAdShowFailedDemandOnlyEvent;

    SdkEvent<> onOfferwallOpenedEvent;
    SdkEvent<> onOfferwallClosedEvent;
    SdkEvent<IronSourceError> onOfferwallShowFailedEvent;
    // The credit arrives as text under string keys, so amounts need converting before any
    // arithmetic.
    SdkEvent<IronSourceCredits> onOfferwallAdCreditedEvent;
    SdkEvent<IronSourceError> onGetOfferwallCreditsFailedEvent;
    SdkEvent<bool> onOfferwallAvailableEvent;

    SdkEvent<IronSourceImpressionData> onImpressionSuccessEvent;
    SdkEvent<IronSourceImpressionData> onImpressionDataReadyEvent;
};

// The ad-information family.
struct IronSourceRewardedVideoEvents {
    SdkEvent<IronSourceAdInfo> onAdOpenedEvent;
    SdkEvent<IronSourceAdInfo> onAdClosedEvent;
    SdkEvent<IronSourceAdInfo> onAdAvailableEvent;
    // Carries no ad information, since there is no ad to describe.
    SdkEvent<> onAdUnavailableEvent;
    SdkEvent<IronSourceError, IronSourceAdInfo> onAdShowFailedEvent;
    SdkEvent<IronSourcePlacement, IronSourceAdInfo> onAdRewardedEvent;
    SdkEvent<IronSourcePlacement, IronSourceAdInfo> onAdClickedEvent;
};

struct IronSourceInterstitialEvents {
    SdkEvent<IronSourceAdInfo> onAdReadyEvent;
    // A failed load has no ad, so only the error comes; a failed show below also names the ad that
    // was to be shown.
    SdkEvent<IronSourceError> onAdLoadFailedEvent;
    SdkEvent<IronSourceAdInfo> onAdOpenedEvent;
    SdkEvent<IronSourceAdInfo> onAdClosedEvent;
    SdkEvent<IronSourceAdInfo> onAdShowSucceededEvent;
    SdkEvent<IronSourceError, IronSourceAdInfo> onAdShowFailedEvent;
    SdkEvent<IronSourceAdInfo> onAdClickedEvent;
};

struct IronSourceBannerEvents {
    SdkEvent<IronSourceAdInfo> onAdLoadedEvent;
    SdkEvent<IronSourceError> onAdLoadFailedEvent;
    SdkEvent<IronSourceAdInfo> onAdClickedEvent;
    SdkEvent<IronSourceAdInfo> onAdScreenPresentedEvent;
    SdkEvent<IronSourceAdInfo> onAdScreenDismissedEvent;
    SdkEvent<IronSourceAdInfo> onAdLeftApplicationEvent;
};

// Owned through a base pointer, hence the virtual destructor. Commands return nothing, so success
// or failure is seen only through the events or the two readiness queries.
class IronSource {
public:
    virtual ~IronSource() = default;

    virtual void validateIntegration() = 0;
    virtual void init(const std::string& appKey) = 0;  // no unit list
    virtual void setConsent(bool consent) = 0;         // personalised ads; false serves non-personalised ones

    virtual void loadInterstitial() = 0;
    // Ask this before showInterstitial; the answer holds for the moment of the call, and
    // loadInterstitial is what requests an ad.
    virtual bool isInterstitialReady() = 0;
    virtual void showInterstitial() = 0;

    // There is no matching load call: the network fetches these videos itself, so a caller waits
    // for the availability event or asks here.
    virtual bool isRewardedVideoAvailable() = 0;
    virtual void showRewardedVideo() = 0;  // no placement

    // Size and position are fixed here; displayBanner and hideBanner take no arguments and act on
    // the one banner.
    virtual void loadBanner(IronSourceBannerSize size, IronSourceBannerPosition position) = 0;
    virtual void displayBanner() = 0;
    virtual void hideBanner() = 0;  // hidden, not destroyed

    virtual void onApplicationPause(bool paused) = 0;

    // Subscribe returns a Subscription that removes the handler when destroyed, so the subscriber
    // must store it for as long as it wants events. Destroying the client first is fine, because
    // the Subscription holds the handler list weakly.
    IronSourceEvents Events;
    IronSourceRewardedVideoEvents RewardedVideoEvents;
    IronSourceInterstitialEvents InterstitialEvents;
    IronSourceBannerEvents BannerEvents;
};

// A network that is never ready and raises nothing: what the game talks to when no client is provided.
std::unique_ptr<IronSource> NoIronSourceNetwork();

}  // namespace services::ironsource
