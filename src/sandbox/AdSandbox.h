#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/ui/Widget.h"
#include "sandbox/AdPlan.h"
#include "services/Reachability.h"
#include "services/ads/AdFormat.h"
#include "services/ads/AdImpression.h"

namespace services::ads {

// The stand-in for the ad networks' servers and SDK views where their SDKs are absent, shared by every
// network's sandbox. It decides when and how loads complete (from the plan, in wall time, deterministic from
// the game's seed), keeps the one full-screen ad that may be up across all networks, the banners and
// native panels drawn above the game, and pauses the application while a full-screen ad covers it.
//
// Every callback it is given runs on the main thread from the engine's queue, never inside the call
// that started it. A network sandbox (AdMob's, and each further network's) translates these plain
// outcomes into its own SDK's objects, error codes and event names:
//   - Load(network, format, unitValid, done): done(outcome) after the plan's latency;
//   - ShowFullScreen(ad): Shown, or AlreadyShowing / Failed for the network to report as its error;
//   - AddPlacement / placement(id): a banner strip or native panel, shown and hidden by the network.
//
// The networks: AdMobSandbox, MaxSandbox, IronSourceSandbox, OrvoAdsSandbox,
// each with its codes, validity of unit ids, event names and order, and which corner its banner takes;
// SandboxSlots holds the per-unit bookkeeping the last three share. SandboxAds provides
// them to the engine. The overlay draws whatever is here.
class AdSandbox {
public:
    enum class LoadOutcome { Filled, NoFill, Offline, InvalidRequest, InternalError };
    enum class ShowResult { Shown, AlreadyShowing, Failed };

    // A full-screen ad being shown. The hooks are the network's: each runs once at most, on the main thread.
    struct FullScreen {
        std::string network;  // plan name ("admob") and the label on the creative
        std::string networkLabel;
        std::string unitId;
        AdFormat format = AdFormat::Interstitial;
        int64_t valueMicros = -1;                    // what the network pays for it; -1: it reports no value
        std::function<void()> onShown;               // the frame after Show: opened, impression, paid
        std::function<void()> onEarned;              // rewarded formats: the countdown reached its end
        std::function<void()> onClicked;             // every tap on the creative
        std::function<void(bool watched)> onClosed;  // the player closed it (watched: after the countdown)
    };

    // A banner strip or native panel drawn above the game. Sizes and offsets are in network units,
    // which are canvas units (the canvas is 1080 high, like a 1080-pixel phone at density 1).
    struct Placement {
        int id = 0;
        std::string network;
        std::string networkLabel;
        std::string unitId;
        AdFormat format = AdFormat::Banner;
        ScreenCorner corner = ScreenCorner::BottomCenter;
        glm::vec2 offset{0.0f};  // from the corner, inwards
        glm::vec2 size{320.0f, 50.0f};
        std::string templateId;  // native: "small" or "medium"
        bool visible = false;
        int creative = 0;                     // which test creative: changes with each loaded ad
        std::optional<glm::vec4> background;  // a banner's colour across the screen's width behind it
        std::function<void()> onClicked;
    };

    AdSandbox(engine::Engine& engine, AdPlan plan, const Reachability* reachability, uint64_t seed);
    ~AdSandbox();
    AdSandbox(const AdSandbox&) = delete;
    AdSandbox& operator=(const AdSandbox&) = delete;

    engine::Engine& engine() { return engine_; }
    // Reads expired once the sandbox is gone: ad objects that may outlive it test it first.
    std::weak_ptr<int> life() const { return life_; }
    const AdPlan& plan() const { return plan_; }
    void SetPlan(AdPlan plan) { plan_ = std::move(plan); }
    bool online() const { return reachability_ == nullptr || reachability_->online(); }
    double now() const { return engine_.time().unscaledTime(); }

    // Runs work on the main thread at the next frame's event step, or after a wall-time delay.
    void Post(std::function<void()> work);
    void PostAfter(double seconds, std::function<void()> work);

    // Initialisation: done(ok) after the network's start-up latency.
    void Initialize(std::string_view network, std::function<void(bool ok)> done);
    // A load: done(outcome) after the plan's latency; invalid units and offline loads fail at the next frame.
    void Load(std::string_view network, AdFormat format, bool unitValid, std::function<void(LoadOutcome)> done);
    // Told at the start of every load that will fill, with its format, so that what shows it (the
    // overlay) can make the creative ready while the load takes its time.
    void SetFillListener(std::function<void(AdFormat)> listener) { fillListener_ = std::move(listener); }
    // The paid value of one impression, from the plan.
    int64_t DrawValueMicros(std::string_view network, AdFormat format);
    uint64_t NextResponseNumber() { return ++responses_; }  // for response ids

    // Every impression the networks recorded, in order: full-screen ads as they open, banners and native
    // panels as each loaded ad is first seen. A negative value is one the network does not report: the
    // plan's mean value for that format stands in for it (a mean, not a draw, so no network's draws shift).
    void CountImpression(std::string_view network, AdFormat format, int64_t valueMicros);
    const std::vector<AdImpression>& impressions() const { return impressions_; }

    // Full-screen ads: one at a time over all networks.
    ShowResult ShowFullScreen(FullScreen ad);
    bool fullScreenUp() const { return current_.has_value(); }
    // The log then also carries what a publisher's rules are checked by: the time of each full-screen
    // show and (the overlay) the banners on the screen at once. Off, it stays line for line as before.
    void LogForChecks(bool on) { logForChecks_ = on; }
    bool logsForChecks() const { return logForChecks_; }
    const FullScreen* fullScreen() const { return current_ ? &current_->ad : nullptr; }
    double fullScreenSecondsLeft() const;  // countdown, 0 once over
    double closeUsableIn() const;          // 0 once the close button works
    bool CanClose() const { return current_ && closeUsableIn() <= 0.0; }
    // What the player does to it (the display, or a test): close (when usable), the back key
    // (same as close, nothing before the close button works), a tap on the creative.
    bool Close();
    bool BackKey() { return Close(); }
    void ClickFullScreen();

    // What the player chose about personalised ads, as each network was told (personalised until told).
    void SetPersonalised(std::string_view network, bool personalised);
    bool personalised(std::string_view network) const;

    // Banners and native panels.
    int AddPlacement(Placement placement);  // its id
    Placement* placement(int id);
    void RemovePlacement(int id);
    const std::vector<Placement>& placements() const { return placements_; }
    void ClickPlacement(int id);  // raises its clicked hook on the next frame
    // Where a placement lies on a canvas of that size (canvas units).
    static engine::Rect PlacementRect(const Placement& placement, glm::vec2 canvasSize);

private:
    struct Current {
        FullScreen ad;
        double shownAt = 0.0;
        double length = 0.0;
        double closeAfter = 0.0;
        bool earned = false;
        uint64_t session = 0;
    };
    engine::Random& RandomFor(std::string_view network);
    void CheckEarned(uint64_t session);

    engine::Engine& engine_;
    AdPlan plan_;
    const Reachability* reachability_;
    uint64_t seed_;
    std::map<std::string, engine::Random, std::less<>> randoms_;  // one stream per network
    std::optional<Current> current_;
    uint64_t sessions_ = 0;
    bool logForChecks_ = false;
    uint64_t responses_ = 0;
    std::vector<Placement> placements_;
    int nextPlacement_ = 1;
    std::vector<AdImpression> impressions_;
    std::vector<std::string> nonPersonalised_;  // networks told the player declined
    std::function<void(AdFormat)> fillListener_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);  // posted work skips a sandbox that is gone
};

}  // namespace services::ads
