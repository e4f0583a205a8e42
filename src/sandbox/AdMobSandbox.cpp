/*
 * Plays the part of the AdMob SDK on top of a shared AdSandbox, which decides how loads end, draws
 * the ads and counts impressions. A load passes its unit id check to the sandbox, and the outcome
 * comes back as either an ad object or a LoadAdError. Full-screen ads then show through
 * ShowFullScreen, while banners and native overlays own a placement that they show, hide and
 * remove. Callbacks can outlive the ad that made them, so they hold a weak pointer or a life token
 * and do nothing once it has expired.
 */
#include "sandbox/AdMobSandbox.h"

#include <regex>

#include "engine/Log.h"

namespace services::admob {

namespace {
using ads::AdFormat;
using ads::AdSandbox;

constexpr const char* kLabel = "AdMob";
constexpr const char* kAdapterClass = "com.google.ads.mediation.admob.AdMobAdapter";

// Takes a fresh number from the sandbox on each call: when the next one is 7, the id is
// "sandbox-admob-7". Native overlays draw their creative from the same counter, so the ids of
// successive ads can have gaps.
ResponseInfo NewResponse(AdSandbox& sandbox) {
    return {"sandbox-admob-" + std::to_string(sandbox.NextResponseNumber()), kAdapterClass};
}

// The switch has no default, which lets a compiler warn when a new position is not handled. The
// return after it serves values outside the enum.
ads::ScreenCorner CornerOf(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return ads::ScreenCorner::TopCenter;
        case AdPosition::Bottom:
            return ads::ScreenCorner::BottomCenter;
        case AdPosition::TopLeft:
            return ads::ScreenCorner::TopLeft;
        case AdPosition::TopRight:
            return ads::ScreenCorner::TopRight;
        case AdPosition::BottomLeft:
            return ads::ScreenCorner::BottomLeft;
        case AdPosition::BottomRight:
            return ads::ScreenCorner::BottomRight;
        case AdPosition::Center:
            return ads::ScreenCorner::Center;
    }
    return ads::ScreenCorner::BottomCenter;
}

template <typename... Args, typename... Values>
void Raise(const std::function<void(Args...)>& handler, Values&&... values) {
    // Calling an empty std::function throws, so this test is what makes every event handler
    // optional.
    if (handler) handler(std::forward<Values>(values)...);
}

// Each call draws a new value. Callers draw once per impression and carry the result along, so
// that the amount counted and the amount reported to OnAdPaid agree.
AdValue PaidValue(AdSandbox& sandbox, AdFormat format) {
    return AdValue{sandbox.DrawValueMicros(AdMobSandbox::kNetwork, format),
                   sandbox.plan().For(AdMobSandbox::kNetwork, format).currency, AdValue::Precision::Precise};
}

// The body every full-screen format shares: can be shown once; shows through the sandbox.
template <typename Base>
class SandboxFullScreen : public Base, public std::enable_shared_from_this<SandboxFullScreen<Base>> {
public:
    SandboxFullScreen(AdSandbox& sandbox, std::string unitId, AdFormat format)
        : sandbox_(sandbox),
          sandboxLife_(sandbox.life()),
          unitId_(std::move(unitId)),
          format_(format),
          response_(NewResponse(sandbox)) {}

    // Looks only at this ad's own state. Show can still fail with kAlreadyShowing after this
    // returned true, because another ad may hold the screen.
    bool CanShowAd() const override { return !destroyed_ && !shown_; }
    // Only blocks a later Show. The events of an ad already on screen depend on the object being
    // alive, not on this flag.
    void Destroy() override { destroyed_ = true; }
    ResponseInfo GetResponseInfo() const override { return response_; }

protected:
    // Ends in one of three ways: a destroyed ad only logs, a used or refused one raises
    // OnAdFullScreenContentFailed, and an accepted one reports through the callbacks set below. An
    // ad without a reward passes nullptr.
    void ShowAd(std::function<void(const Reward&)> onReward) {
        // Has to come first, because the failure path below already posts through sandbox_.
        if (destroyed_ || sandboxLife_.expired()) {
            engine::Log::Error("AdMob sandbox: Show on a destroyed ad is ignored");
            return;
        }
        if (shown_) return Failed(kAdReused, "The ad has already been shown.");
        // A weak pointer keeps the sandbox from extending the ad's life: once the game drops the
        // ad, its events stop. weak_from_this works only for an object owned by a shared_ptr,
        // which is how the loaders create it.
        std::weak_ptr<SandboxFullScreen> weak = this->weak_from_this();
        AdSandbox::FullScreen ad;
        ad.network = AdMobSandbox::kNetwork;
        ad.networkLabel = kLabel;
        ad.unitId = unitId_;
        ad.format = format_;
        const AdValue value = PaidValue(sandbox_, format_);
        ad.valueMicros = value.valueMicros;
        // The pointer is locked anew for each event, since a handler may release the last
        // reference to the ad. The events after that one are then skipped.
        ad.onShown = [weak, value] {
            if (auto self = weak.lock()) Raise(self->OnAdFullScreenContentOpened);
            if (auto self = weak.lock()) Raise(self->OnAdImpressionRecorded);
            if (auto self = weak.lock()) Raise(self->OnAdPaid, value);
        };
        // The reward is copied now, but it is paid only if the ad object still exists when the
        // sandbox reports it as earned.
        ad.onEarned = [weak, onReward = std::move(onReward), reward = reward_] {
            if (weak.lock() && onReward) onReward(reward);
        };
        ad.onClicked = [weak] {
            if (auto self = weak.lock()) Raise(self->OnAdClicked);
        };
        ad.onClosed = [weak](bool) {
            if (auto self = weak.lock()) Raise(self->OnAdFullScreenContentClosed);
        };
        switch (sandbox_.ShowFullScreen(std::move(ad))) {
            case AdSandbox::ShowResult::Shown:
                shown_ = true;
                break;
            case AdSandbox::ShowResult::AlreadyShowing:
                // shown_ stays false here, so the same ad can be tried again once the other one
                // has closed. The Failed case below uses the ad up, and a further Show reports
                // kAdReused.
                Failed(kAlreadyShowing, "Another full-screen ad is already showing.");
                break;
            case AdSandbox::ShowResult::Failed:
                shown_ = true;
                Failed(kShowInternalError, "Internal error: the ad failed to show.");
                break;
        }
    }

    // GetRewardItem and the earned callback both read this, so the reward announced is the reward
    // paid.
    Reward reward_{10.0, "coins"};  // what the test units pay

private:
    // Goes through the sandbox's queue, so the game's handler does not run inside its own call to
    // Show. The error is moved into the lambda because the arguments are gone by then.
    void Failed(int code, std::string message) {
        std::weak_ptr<SandboxFullScreen> weak = this->weak_from_this();
        sandbox_.Post([weak, error = AdError{code, "com.google.android.gms.ads", std::move(message)}] {
            if (auto self = weak.lock()) Raise(self->OnAdFullScreenContentFailed, error);
        });
    }

    AdSandbox& sandbox_;
    // Expires with the sandbox; after that sandbox_ must not be touched, and so ShowAd tests it
    // first.
    std::weak_ptr<int> sandboxLife_;
    std::string unitId_;
    AdFormat format_;
    ResponseInfo response_;
    bool shown_ = false;
    bool destroyed_ = false;
};

class SandboxInterstitial : public SandboxFullScreen<InterstitialAd> {
public:
    using SandboxFullScreen::SandboxFullScreen;
    // The nullptr becomes an empty function, so a report of an earned reward does nothing for this
    // format.
    void Show() override { ShowAd(nullptr); }
};

class SandboxAppOpen : public SandboxFullScreen<AppOpenAd> {
public:
    using SandboxFullScreen::SandboxFullScreen;
    void Show() override { ShowAd(nullptr); }
};

class SandboxRewarded : public SandboxFullScreen<RewardedAd> {
public:
    using SandboxFullScreen::SandboxFullScreen;
    void Show(std::function<void(const Reward&)> onUserEarnedReward) override { ShowAd(std::move(onUserEarnedReward)); }
    Reward GetRewardItem() const override { return reward_; }
};

class SandboxRewardedInterstitial : public SandboxFullScreen<RewardedInterstitialAd> {
public:
    using SandboxFullScreen::SandboxFullScreen;
    void Show(std::function<void(const Reward&)> onUserEarnedReward) override { ShowAd(std::move(onUserEarnedReward)); }
    Reward GetRewardItem() const override { return reward_; }
};

// Template sizes in network units when a native overlay is placed by position alone.
glm::vec2 TemplateSize(const std::string& templateId) {
    // Any id other than "small" gets the large panel: "medium" and an unknown name both give 360
    // by 340.
    return templateId == "small" ? glm::vec2(360.0f, 120.0f) : glm::vec2(360.0f, 340.0f);
}

// A native ad drawn in a template panel; one impression when first shown.
class SandboxNativeOverlay : public NativeOverlayAd, public std::enable_shared_from_this<SandboxNativeOverlay> {
public:
    SandboxNativeOverlay(AdSandbox& sandbox, std::string unitId)
        : sandbox_(sandbox),
          sandboxLife_(sandbox.life()),
          unitId_(std::move(unitId)),
          response_(NewResponse(sandbox)) {}
    // Removes the panel with its owner; otherwise a dropped overlay would leave its placement in
    // the sandbox.
    ~SandboxNativeOverlay() override { Destroy(); }

    void RenderTemplate(const NativeTemplateStyle& style, const AdSize& size, int x, int y) override {
        // The coordinates count from the top left corner: x 20, y 40 and a 300 by 250 size become
        // offset (20, 40) and size (300, 250). The overload below uses a zero offset and the
        // template's own size instead.
        Place(style, ads::ScreenCorner::TopLeft, {float(x), float(y)}, {float(size.width), float(size.height)});
    }
    void RenderTemplate(const NativeTemplateStyle& style, AdPosition position) override {
        Place(style, CornerOf(position), {0.0f, 0.0f}, TemplateSize(style.templateId));
    }
    void Show() override { SetVisible(true); }
    void Hide() override { SetVisible(false); }
    // Can be called repeatedly: 0 stands for no placement, so a second call, or the destructor
    // after an explicit one, removes nothing. Afterwards destroyed_ stops Place from adding a new
    // placement.
    void Destroy() override {
        if (placement_ != 0 && !sandboxLife_.expired()) sandbox_.RemovePlacement(placement_);
        placement_ = 0;
        destroyed_ = true;
    }
    ResponseInfo GetResponseInfo() const override { return response_; }

private:
    void Place(const NativeTemplateStyle& style, ads::ScreenCorner corner, glm::vec2 offset, glm::vec2 size) {
        if (destroyed_ || sandboxLife_.expired()) return;
        // The first render adds the placement; later ones only move and restyle it, so its id,
        // creative and visibility carry over.
        if (placement_ == 0) {
            AdSandbox::Placement p;
            p.network = AdMobSandbox::kNetwork;
            p.networkLabel = kLabel;
            p.unitId = unitId_;
            p.format = AdFormat::NativeOverlay;
            p.creative = int(sandbox_.NextResponseNumber());
            std::weak_ptr<SandboxNativeOverlay> weak = weak_from_this();
            p.onClicked = [weak] {
                if (auto self = weak.lock()) Raise(self->OnAdClicked);
            };
            placement_ = sandbox_.AddPlacement(std::move(p));
        }
        // Looked up by id because the local placement was moved into the sandbox above.
        AdSandbox::Placement* p = sandbox_.placement(placement_);
        p->corner = corner;
        p->offset = offset;
        p->size = size;
        p->templateId = style.templateId;
    }

    void SetVisible(bool visible) {
        if (sandboxLife_.expired()) return;
        AdSandbox::Placement* p = placement_ ? sandbox_.placement(placement_) : nullptr;
        if (!p) {
            // Only Show is reported. Hiding an overlay that was never rendered has no effect and
            // needs no message.
            if (visible) engine::Log::Error("AdMob sandbox: a native overlay is shown only after RenderTemplate");
            return;
        }
        p->visible = visible;
        if (!visible || impressed_) return;
        // Set before posting, so that Show, Hide and Show in quick succession still queue one
        // impression. It is not reset, not even by another RenderTemplate.
        impressed_ = true;
        std::weak_ptr<SandboxNativeOverlay> weak = weak_from_this();
        // The sandbox is captured apart from the overlay, which may be gone when this runs. In
        // that case no impression is counted and no event is raised.
        sandbox_.Post([weak, &sandbox = sandbox_, value = PaidValue(sandbox_, AdFormat::NativeOverlay)] {
            if (!weak.lock()) return;
            sandbox.CountImpression(AdMobSandbox::kNetwork, AdFormat::NativeOverlay, value.valueMicros);
            if (auto self = weak.lock()) Raise(self->OnAdImpressionRecorded);
            // Locked again because the impression handler may have released the overlay.
            if (auto self = weak.lock()) Raise(self->OnAdPaid, value);
        });
    }

    AdSandbox& sandbox_;
    std::weak_ptr<int> sandboxLife_;
    std::string unitId_;
    ResponseInfo response_;
    int placement_ = 0;
    bool impressed_ = false;
    bool destroyed_ = false;
};

// A banner strip at its corner; visible once an ad loaded, until hidden; one impression per loaded ad.
class SandboxBannerView : public BannerView {
public:
    // The placement exists from construction, before any ad is loaded, so the view always has an
    // id to update and to remove. The unit id is not checked until LoadAd.
    SandboxBannerView(AdSandbox& sandbox, std::string unitId, const AdSize& size, AdPosition position)
        : sandbox_(sandbox), sandboxLife_(sandbox.life()), unitId_(std::move(unitId)) {
        AdSandbox::Placement p;
        p.network = AdMobSandbox::kNetwork;
        p.networkLabel = kLabel;
        p.unitId = unitId_;
        p.format = AdFormat::Banner;
        p.corner = CornerOf(position);
        p.size = {float(size.width), float(size.height)};
        p.onClicked = [this] { Raise(OnAdClicked); };  // the placement goes with the view
        placement_ = sandbox_.AddPlacement(std::move(p));
    }
    ~SandboxBannerView() override { Destroy(); }

    void LoadAd(const AdRequest&) override {
        if (destroyed_ || sandboxLife_.expired()) return;
        // The view is held by a unique_ptr, so there is no weak_from_this to use. A weak pointer
        // to life_ takes its place: it expires when the view is deleted.
        std::weak_ptr<int> life = life_;
        sandbox_.Load(AdMobSandbox::kNetwork, AdFormat::Banner, AdMobSandbox::ValidUnitId(unitId_),
                      [this, life](AdSandbox::LoadOutcome outcome) {
                          // The order matters: destroyed_ is a member and may be read only once
                          // the token has shown that the view exists. It covers a view that was
                          // destroyed but is still held by its owner.
                          if (life.lock() && !destroyed_) Loaded(outcome);
                      });
    }
    void Show() override { SetHidden(false); }
    void Hide() override { SetHidden(true); }
    void Destroy() override {
        // This guard makes the destructor harmless after an explicit Destroy, as placement_ keeps
        // its old id.
        if (destroyed_) return;
        destroyed_ = true;
        if (!sandboxLife_.expired()) sandbox_.RemovePlacement(placement_);
    }
    std::optional<ResponseInfo> GetResponseInfo() const override { return response_; }

private:
    void Loaded(AdSandbox::LoadOutcome outcome) {
        if (outcome != AdSandbox::LoadOutcome::Filled) {
            // A failed refresh keeps the ad that was showing, as the real view does.
            Raise(OnBannerAdLoadFailed, AdMobSandbox::ErrorFor(outcome));
            return;
        }
        // Reached only on a fill, so after a failed load GetResponseInfo still describes the
        // previous ad, or nothing if there was none.
        response_ = NewResponse(sandbox_);
        ++creative_;
        if (AdSandbox::Placement* p = sandbox_.placement(placement_)) p->creative = creative_;
        // Raised before Refresh, so a handler that calls Hide keeps the new ad off the screen and
        // no impression is queued for it.
        Raise(OnBannerAdLoaded);
        Refresh();
    }
    void SetHidden(bool hidden) {
        if (destroyed_ || sandboxLife_.expired()) return;
        // Remembered even when no ad has loaded yet: after an early Hide, an ad that arrives later
        // stays hidden until Show.
        hidden_ = hidden;
        Refresh();
    }
    // Shows or hides the strip; a loaded ad that becomes visible records its impression and pays.
    void Refresh() {
        AdSandbox::Placement* p = sandbox_.placement(placement_);
        if (!p) return;
        p->visible = creative_ > 0 && !hidden_;
        // Comparing counters gives one impression per ad. The first load makes creative_ 1 while
        // impressed_ is 0, so it counts; Hide and Show then find 1 and 1 and stop. If loads 2 and
        // 3 both arrive while hidden, the next Show counts only 3.
        if (!p->visible || impressed_ == creative_) return;
        impressed_ = creative_;
        std::weak_ptr<int> life = life_;
        sandbox_.Post([this, life, value = PaidValue(sandbox_, AdFormat::Banner)] {
            // Tested before any member is used, sandbox_ included, because the view may have been
            // deleted while this was queued.
            if (!life.lock()) return;
            sandbox_.CountImpression(AdMobSandbox::kNetwork, AdFormat::Banner, value.valueMicros);
            Raise(OnAdImpressionRecorded);
            // The impression handler may have deleted the view, so the token is tested again
            // before OnAdPaid is read.
            if (life.lock()) Raise(OnAdPaid, value);
        });
    }

    AdSandbox& sandbox_;
    std::weak_ptr<int> sandboxLife_;
    std::string unitId_;
    int placement_ = 0;
    int creative_ = 0;   // loaded ads so far
    int impressed_ = 0;  // the last one that recorded its impression
    bool hidden_ = false;
    bool destroyed_ = false;
    std::optional<ResponseInfo> response_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);  // callbacks skip a view that is gone
};
}  // namespace

AdMobSandbox::AdMobSandbox(ads::AdSandbox& sandbox) : sandbox_(sandbox) {}

// The engine may be gone before the network (the program ends): its listeners test life_ instead.
AdMobSandbox::~AdMobSandbox() = default;

bool AdMobSandbox::ValidUnitId(const std::string& adUnitId) {
    // Static, so the pattern is compiled once. regex_match needs the whole string to fit: 16
    // digits, a slash and 10 digits after the prefix. An empty id fails, and so does an AdMob app
    // id, which has a tilde in place of the slash.
    static const std::regex kForm("ca-app-pub-[0-9]{16}/[0-9]{10}");
    return std::regex_match(adUnitId, kForm);
}

// Filled shares the internal error only to complete the switch; the callers here rule it out
// before asking.
LoadAdError AdMobSandbox::ErrorFor(ads::AdSandbox::LoadOutcome outcome) {
    LoadAdError e;
    switch (outcome) {
        case AdSandbox::LoadOutcome::NoFill:
            e.code = kNoFill;
            e.message = "No fill.";
            break;
        case AdSandbox::LoadOutcome::Offline:
            e.code = kNetworkError;
            e.message = "Network error: the device is offline.";
            break;
        case AdSandbox::LoadOutcome::InvalidRequest:
            e.code = kInvalidRequest;
            e.message = "Invalid request: the ad unit id is empty or malformed.";
            break;
        case AdSandbox::LoadOutcome::InternalError:
        case AdSandbox::LoadOutcome::Filled:
            e.code = kInternalError;
            e.message = "Internal error.";
            break;
    }
    return e;
}

void AdMobSandbox::Initialize(std::function<void(const InitializationStatus* status)> onComplete) {
    // Seconds to whole milliseconds, cut off rather than rounded: 0.25 gives 250. It is read now
    // so the callback needs nothing from this object.
    const int latencyMillis = int(sandbox_.plan().Init(kNetwork).latency * 1000.0);
    sandbox_.Initialize(kNetwork, [onComplete = std::move(onComplete), latencyMillis](bool ok) {
        if (!onComplete) return;
        // A null status tells the caller that initialization failed. On success the pointer refers
        // to a local, so a listener that wants to keep the status must copy it.
        if (!ok) return onComplete(nullptr);
        InitializationStatus status;
        status.adapterStatusMap["com.google.android.gms.ads.MobileAds"] = {AdapterStatus::State::Ready, "",
                                                                           latencyMillis};
        status.adapterStatusMap[kAdapterClass] = {AdapterStatus::State::Ready, "Sandbox test ads", latencyMillis};
        onComplete(&status);
    });
}

template <typename Ad, typename Impl>
void AdMobSandbox::LoadFullScreen(const std::string& adUnitId, ads::AdFormat format, LoadCallback<Ad> onLoaded) {
    // The lambda captures the sandbox and not this, so a load can finish after the AdMobSandbox
    // itself is gone.
    ads::AdSandbox& sandbox = sandbox_;
    sandbox_.Load(kNetwork, format, ValidUnitId(adUnitId),
                  [&sandbox, adUnitId, format, onLoaded = std::move(onLoaded)](AdSandbox::LoadOutcome outcome) {
                      if (!onLoaded) return;
                      // The callback gets either an ad or an error, with nullptr for the other.
                      // The ad is created only on a fill and by make_shared, which its
                      // weak_from_this depends on. The error is a local and is valid only during
                      // the call.
                      if (outcome == AdSandbox::LoadOutcome::Filled)
                          return onLoaded(std::make_shared<Impl>(sandbox, adUnitId, format), nullptr);
                      const LoadAdError error = ErrorFor(outcome);
                      onLoaded(nullptr, &error);
                  });
}

void AdMobSandbox::LoadInterstitial(const std::string& adUnitId, const AdRequest&,
                                    LoadCallback<InterstitialAd> onLoaded) {
    LoadFullScreen<InterstitialAd, SandboxInterstitial>(adUnitId, AdFormat::Interstitial, std::move(onLoaded));
}

void AdMobSandbox::LoadRewarded(const std::string& adUnitId, const AdRequest&, LoadCallback<RewardedAd> onLoaded) {
    LoadFullScreen<RewardedAd, SandboxRewarded>(adUnitId, AdFormat::Rewarded, std::move(onLoaded));
}

void AdMobSandbox::LoadRewardedInterstitial(const std::string& adUnitId, const AdRequest&,
                                            LoadCallback<RewardedInterstitialAd> onLoaded) {
    LoadFullScreen<RewardedInterstitialAd, SandboxRewardedInterstitial>(adUnitId, AdFormat::RewardedInterstitial,
                                                                        std::move(onLoaded));
}

void AdMobSandbox::LoadAppOpen(const std::string& adUnitId, const AdRequest&, LoadCallback<AppOpenAd> onLoaded) {
    LoadFullScreen<AppOpenAd, SandboxAppOpen>(adUnitId, AdFormat::AppOpen, std::move(onLoaded));
}

void AdMobSandbox::LoadNativeOverlay(const std::string& adUnitId, const AdRequest&, const NativeAdOptions&,
                                     LoadCallback<NativeOverlayAd> onLoaded) {
    // Kept apart from LoadFullScreen because an overlay's constructor takes no format. The new
    // overlay has no placement yet: the game must call RenderTemplate before Show. The request and
    // the options are not used.
    ads::AdSandbox& sandbox = sandbox_;
    sandbox_.Load(kNetwork, AdFormat::NativeOverlay, ValidUnitId(adUnitId),
                  [&sandbox, adUnitId, onLoaded = std::move(onLoaded)](AdSandbox::LoadOutcome outcome) {
                      if (!onLoaded) return;
                      if (outcome == AdSandbox::LoadOutcome::Filled)
                          return onLoaded(std::make_shared<SandboxNativeOverlay>(sandbox, adUnitId), nullptr);
                      const LoadAdError error = ErrorFor(outcome);
                      onLoaded(nullptr, &error);
                  });
}

std::unique_ptr<BannerView> AdMobSandbox::CreateBannerView(const std::string& adUnitId, const AdSize& size,
                                                           AdPosition position) {
    return std::make_unique<SandboxBannerView>(sandbox_, adUnitId, size, position);
}

int AdMobSandbox::SubscribeAppStateChanged(std::function<void(engine::AppState)> onChanged) {
    const int id = nextSubscription_++;
    // The change reaches the listener through the queue, like every other event of the network.
    auto shared = std::make_shared<std::function<void(engine::AppState)>>(std::move(onChanged));
    // Queued changes hold only this weak pointer, and the map entry is the lasting owner.
    // Unsubscribing therefore also silences a change that is queued but not yet delivered.
    std::weak_ptr<std::function<void(engine::AppState)>> weak = shared;
    appStateListeners_[id] = shared;
    std::weak_ptr<int> life = life_;
    appStateSubscriptions_[id] = sandbox_.engine().lifecycle().Subscribe([this, life, weak](engine::AppState state) {
        // The lifecycle can still call this after the network is gone, so the token is tested
        // before sandbox_ is reached through this.
        if (!life.lock()) return;
        sandbox_.Post([weak, state] {
            // The lock keeps the function alive while it runs, so a listener may unsubscribe
            // itself from inside its own call.
            if (auto listener = weak.lock(); listener && *listener) (*listener)(state);
        });
    });
    return id;
}

void AdMobSandbox::UnsubscribeAppStateChanged(int id) {
    auto it = appStateSubscriptions_.find(id);
    // An unknown id, or one already unsubscribed, is ignored.
    if (it == appStateSubscriptions_.end()) return;
    // it->second is the lifecycle's own subscription id, which need not equal the id given to the
    // caller. It has to be used before the entry is erased.
    sandbox_.engine().lifecycle().Unsubscribe(it->second);
    appStateSubscriptions_.erase(it);
    appStateListeners_.erase(id);
}

void AdMobSandbox::OpenAdInspector(std::function<void(const AdError* error)> onClosed) {
    // Read at the time of the call, so going offline before the queue runs does not change the
    // answer. A null error means the inspector opened and closed normally.
    const bool online = sandbox_.online();
    engine::Log::Info("AdMob sandbox: the ad inspector lists every unit as a test unit");
    sandbox_.Post([onClosed = std::move(onClosed), online] {
        if (!onClosed) return;
        if (online) return onClosed(nullptr);
        const AdError error{kNetworkError, "com.google.android.gms.ads",
                            "The ad inspector needs an internet connection."};
        onClosed(&error);
    });
}

}  // namespace services::admob
