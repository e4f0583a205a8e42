/*
 * Plays the AdMob network under a test's control. A load writes a line in the call list and queues
 * its answer; Deliver later runs the queued answers, which look up the unit's fill and hand the
 * game an ad, an error or nothing. The newest ad of each unit is also kept here, so a test can
 * fetch it with Last and act the viewer through WatchAndClose; the current banner is reached
 * through banner(). Ads and banners point back to this object to write their calls, so it has to
 * outlive them.
 */
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "services/ads/admob/MobileAds.h"

namespace testsupport {

// An AdMob network that answers from a table: each unit id fills, fails or answers neither, and
// nothing happens until the test delivers (the network's "between frames"). It writes down every
// call the game makes, in order, as "load <unit>", "show <unit>", "destroy <unit>" and so on.
class ScriptedAdMob : public services::admob::MobileAds {
public:
    // Ad hands over an ad with no error, Error an error with no ad, and Neither two null pointers.
    // A banner's answer has no such third form: for it, Neither counts as a failed load.
    enum class Fill { Ad, Error, Neither };

    // Read when an answer is delivered, not when the load is asked for: a test may change an entry
    // between the two and the later value counts.
    std::map<std::string, Fill> fill;  // by unit id; absent units fill
    std::vector<std::string> calls;
    // Can be pointed at another status, or at null, up to the moment the start-up answer is
    // delivered. Taking the address of a member declared further down is fine, as it is not read
    // here.
    const services::admob::InitializationStatus* initStatus = &defaultStatus;
    services::admob::InitializationStatus defaultStatus{
        {{"com.google.android.gms.ads.MobileAds", {services::admob::AdapterStatus::State::Ready, "", 0}}}};
    std::vector<std::function<void(engine::AppState)>> appStateListeners;  // a listener is empty once dropped

    // Runs every answer the network owes, oldest first (answers owed by those answers wait).
    void Deliver() {
        // The list is taken out before it is run, because an answer may ask for another load and
        // so add to pending_, which would upset a loop over it. With two answers owed and the
        // first one loading again, this call runs two and leaves one for the next Deliver.
        auto due = std::move(pending_);
        pending_.clear();
        for (auto& answer : due) answer();
    }

    // The latest ad loaded for a unit, whatever its format (nullptr if none).
    template <typename T>
    std::shared_ptr<T> Last(const std::string& unit) const {
        // The ad is stored without its type, so the cast back is correct only if the recorded type
        // is exactly T. A unit last loaded as Rewarded gives nullptr when asked for as
        // Interstitial.
        auto it = last_.find(unit);
        if (it == last_.end() || *it->second.type != typeid(T)) return nullptr;
        return std::static_pointer_cast<T>(it->second.ad);
    }
    services::admob::BannerView* banner() const { return banner_; }

    // Ads of every format share this: shown once, showable until shown or destroyed.
    template <typename Base>
    struct Ad : Base {
        // Set by Load right after the ad is made; both must be in place before the game can show
        // or destroy it.
        ScriptedAdMob* net = nullptr;
        std::string unit;
        bool showable = true;
        bool destroyed = false;
        int shows = 0;
        // Filled by Show for the two rewarded formats and left empty for the others, so those pay
        // no reward.
        std::function<void(const services::admob::Reward&)> onReward;

        bool CanShowAd() const override { return showable && !destroyed; }
        // The object itself stays alive while last_ or the game holds it, so a test can still read
        // destroyed and shows afterwards.
        void Destroy() override {
            destroyed = true;
            net->calls.push_back("destroy " + unit);
        }
        services::admob::ResponseInfo GetResponseInfo() const override { return {"resp-" + unit, "AdMobAdapter"}; }
        // Does not ask CanShowAd first: showing an ad twice gives two "show" lines and shows == 2,
        // which lets a test notice it. No event is raised here; that waits for WatchAndClose.
        void ShowIt() {
            ++shows;
            showable = false;
            net->calls.push_back("show " + unit);
        }
        // What the network raises for an ad watched to its end and closed.
        void WatchAndClose() {
            // The order matters to the game's handlers: the reward arrives while the ad is still
            // open, before the closing event. Handlers the game left unset are skipped, since
            // calling an empty function would throw. `this->` is needed because the handlers
            // belong to a base that depends on the template parameter.
            if (this->OnAdFullScreenContentOpened) this->OnAdFullScreenContentOpened();
            if (this->OnAdImpressionRecorded) this->OnAdImpressionRecorded();
            if (this->OnAdPaid) this->OnAdPaid({1500, "USD"});
            if (onReward) onReward({10.0, "coins"});
            if (this->OnAdFullScreenContentClosed) this->OnAdFullScreenContentClosed();
        }
    };
    struct Interstitial : Ad<services::admob::InterstitialAd> {
        void Show() override { ShowIt(); }
    };
    struct AppOpen : Ad<services::admob::AppOpenAd> {
        void Show() override { ShowIt(); }
    };
    struct Rewarded : Ad<services::admob::RewardedAd> {
        void Show(std::function<void(const services::admob::Reward&)> cb) override {
            ShowIt();
            // Only stored here; the game gets its reward when the test calls WatchAndClose.
            onReward = std::move(cb);
        }
        services::admob::Reward GetRewardItem() const override { return {10.0, "coins"}; }
    };
    struct RewardedInterstitial : Ad<services::admob::RewardedInterstitialAd> {
        void Show(std::function<void(const services::admob::Reward&)> cb) override {
            ShowIt();
            onReward = std::move(cb);
        }
        services::admob::Reward GetRewardItem() const override { return {10.0, "coins"}; }
    };
    // Stays outside Ad because it has no full-screen life: it can be shown and hidden repeatedly,
    // and each call is just written down.
    struct Native : services::admob::NativeOverlayAd {
        ScriptedAdMob* net = nullptr;
        std::string unit;
        // Writes the style, size and place as well as the unit, as in "render native small 300x200
        // at 10,20"; the overload below writes the unit alone.
        void RenderTemplate(const services::admob::NativeTemplateStyle& style, const services::admob::AdSize& size,
                            int x, int y) override {
            net->calls.push_back("render " + unit + " " + style.templateId + " " + std::to_string(size.width) + "x" +
                                 std::to_string(size.height) + " at " + std::to_string(x) + "," + std::to_string(y));
        }
        void RenderTemplate(const services::admob::NativeTemplateStyle&, services::admob::AdPosition) override {
            net->calls.push_back("render " + unit);
        }
        void Show() override { net->calls.push_back("show " + unit); }
        void Hide() override { net->calls.push_back("hide " + unit); }
        void Destroy() override { net->calls.push_back("destroy " + unit); }
        services::admob::ResponseInfo GetResponseInfo() const override { return {"resp-" + unit, "AdMobAdapter"}; }
    };
    struct Banner : services::admob::BannerView {
        ScriptedAdMob* net = nullptr;
        std::string unit;
        bool loaded = false;
        ~Banner() override {
            // Clears the network's pointer only if it still means this banner. When the game
            // creates B before letting go of A, the end of A must leave B as the current one.
            if (net->banner_ == this) net->banner_ = nullptr;
        }
        void LoadAd(const services::admob::AdRequest&) override {
            net->calls.push_back("load " + unit);
            // The banner may be gone by the time this runs, so the network and the unit are
            // captured as copies, and `this` is merely compared with the current banner before any
            // member is touched.
            net->pending_.push_back([this, n = net, u = unit] {
                if (n->banner_ != this) return;
                const Fill f = n->FillOf(u);
                if (f == Fill::Ad) {
                    loaded = true;
                    if (OnBannerAdLoaded) OnBannerAdLoaded();
                } else if (OnBannerAdLoadFailed) {
                    OnBannerAdLoadFailed(NoFill());
                }
            });
        }
        void Show() override { net->calls.push_back("show " + unit); }
        void Hide() override { net->calls.push_back("hide " + unit); }
        void Destroy() override {
            net->calls.push_back("destroy " + unit);
            // The game may keep the object a while longer, but from here on it is no longer the
            // current banner, so a load still owed to it is passed over.
            if (net->banner_ == this) net->banner_ = nullptr;
        }
        std::optional<services::admob::ResponseInfo> GetResponseInfo() const override {
            // Before the first successful load there is no response to describe; full-screen ads
            // exist only once loaded and need no such case.
            if (!loaded) return std::nullopt;
            return services::admob::ResponseInfo{"resp-" + unit, "AdMobAdapter"};
        }
    };

    static services::admob::LoadAdError NoFill() {
        services::admob::LoadAdError e;
        e.code = 3;
        e.message = "No fill.";
        return e;
    }

    // ---- MobileAds
    void SetiOSAppPauseOnBackground(bool) override { calls.push_back("ios pause on background"); }
    void SetRaiseAdEventsOnMainThread(bool) override { calls.push_back("events on main thread"); }
    void SetRequestConfiguration(const services::admob::RequestConfiguration& c) override {
        // Keeps the number of test devices, not their ids.
        calls.push_back("test devices " + std::to_string(c.testDeviceIds.size()));
    }
    void Initialize(std::function<void(const services::admob::InitializationStatus*)> done) override {
        calls.push_back("initialize");
        // Reads initStatus when delivered, so null can be passed on to the game as well.
        pending_.push_back([this, done] { done(initStatus); });
    }
    void LoadInterstitial(const std::string& unit, const services::admob::AdRequest&,
                          services::admob::LoadCallback<services::admob::InterstitialAd> done) override {
        // The type named here is the concrete ad that Load creates; the request's own settings are
        // not looked at.
        Load<Interstitial>(unit, std::move(done));
    }
    void LoadRewarded(const std::string& unit, const services::admob::AdRequest&,
                      services::admob::LoadCallback<services::admob::RewardedAd> done) override {
        Load<Rewarded>(unit, std::move(done));
    }
    void LoadRewardedInterstitial(
        const std::string& unit, const services::admob::AdRequest&,
        services::admob::LoadCallback<services::admob::RewardedInterstitialAd> done) override {
        Load<RewardedInterstitial>(unit, std::move(done));
    }
    void LoadAppOpen(const std::string& unit, const services::admob::AdRequest&,
                     services::admob::LoadCallback<services::admob::AppOpenAd> done) override {
        Load<AppOpen>(unit, std::move(done));
    }
    void LoadNativeOverlay(const std::string& unit, const services::admob::AdRequest&,
                           const services::admob::NativeAdOptions&,
                           services::admob::LoadCallback<services::admob::NativeOverlayAd> done) override {
        Load<Native>(unit, std::move(done));
    }
    std::unique_ptr<services::admob::BannerView> CreateBannerView(const std::string& unit,
                                                                  const services::admob::AdSize& size,
                                                                  services::admob::AdPosition) override {
        // The banner exists at once, without a Deliver; its ad comes only after LoadAd. The
        // position is not part of the line.
        calls.push_back("create banner " + unit + " " + std::to_string(size.width) + "x" + std::to_string(size.height));
        auto view = std::make_unique<Banner>();
        view->net = this;
        view->unit = unit;
        banner_ = view.get();
        return view;
    }
    int SubscribeAppStateChanged(std::function<void(engine::AppState)> listener) override {
        appStateListeners.push_back(std::move(listener));
        // The id is the place in the list counted from 1: three listeners get 1, 2 and 3.
        return int(appStateListeners.size());
    }
    void UnsubscribeAppStateChanged(int id) override {
        // Empties the place instead of erasing it, since erasing would shift the later listeners
        // and make their ids wrong. After dropping 2, id 3 still means the third, and a new
        // listener gets 4. Ids outside the list are ignored.
        if (id >= 1 && id <= int(appStateListeners.size())) appStateListeners[size_t(id - 1)] = nullptr;
    }
    void OpenAdInspector(std::function<void(const services::admob::AdError*)> done) override {
        // Leaves no line in calls; the null error tells the game that the inspector closed without
        // trouble.
        pending_.push_back([done] { done(nullptr); });
    }

    // The app goes to the background or comes back, as the platform would tell every listener.
    void ChangeAppState(engine::AppState state) {
        // Reaches the listeners at once, in the order they subscribed, without waiting for
        // Deliver.
        for (auto& listener : appStateListeners)
            if (listener) listener(state);
    }
    int liveAppStateListeners() const {
        int n = 0;
        for (const auto& l : appStateListeners) n += l != nullptr;
        return n;
    }

private:
    Fill FillOf(const std::string& unit) const {
        auto it = fill.find(unit);
        return it == fill.end() ? Fill::Ad : it->second;
    }
    // Shared by the five formats that are handed over complete; Done is the callback type of the
    // format in question. The error lives on the stack of the answer, so its pointer is good only
    // during the callback.
    template <typename T, typename Done>
    void Load(const std::string& unit, Done done) {
        calls.push_back("load " + unit);
        pending_.push_back([this, unit, done = std::move(done)] {
            const Fill f = FillOf(unit);
            if (f == Fill::Error) {
                const services::admob::LoadAdError error = NoFill();
                done(nullptr, &error);
            } else if (f == Fill::Neither) {
                done(nullptr, nullptr);
            } else {
                auto ad = std::make_shared<T>();
                ad->net = this;
                ad->unit = unit;
                // Recorded before the callback runs, so Last already finds the ad from inside it.
                // An earlier ad of the same unit is let go here and lives on only if someone else
                // holds it.
                last_[unit] = {&typeid(T), ad};
                done(ad, nullptr);
            }
        });
    }

    std::vector<std::function<void()>> pending_;
    struct Held {
        const std::type_info* type = nullptr;
        // Shares ownership without naming the type; the pointer still remembers how to delete the
        // real ad.
        std::shared_ptr<void> ad;
    };
    std::map<std::string, Held> last_;
    // Borrowed: the game owns the banner, whose Destroy and destructor reset this pointer.
    services::admob::BannerView* banner_ = nullptr;
};

}  // namespace testsupport
