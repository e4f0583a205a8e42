/*
 * Answers load, show and banner calls by placement name from the shared ad sandbox, and reports to
 * the listener passed with each call instead of through shared events. Initialize moves init_ from
 * NotStarted through Pending to Done or Failed, and the other calls are gated on that state.
 * Full-screen placements each get a slot on first use, while a single banner is kept and replaced
 * when another placement is shown. Listeners are raw pointers owned elsewhere, so each callback
 * first tests a weak pointer to the listener's life.
 */
#include "sandbox/OrvoAdsSandbox.h"

#include <algorithm>
#include <cctype>

#include "engine/Log.h"

namespace services::orvo {

namespace {
using ads::AdFormat;
using ads::AdSandbox;

constexpr const char* kLabel = "Orvo Ads";

// Names each position in turn; the final return covers a value outside the enum.
ads::ScreenCorner CornerOf(OrvoAdsBannerPosition position) {
    switch (position) {
        case OrvoAdsBannerPosition::TOP_LEFT:
            return ads::ScreenCorner::TopLeft;
        case OrvoAdsBannerPosition::TOP_CENTER:
            return ads::ScreenCorner::TopCenter;
        case OrvoAdsBannerPosition::TOP_RIGHT:
            return ads::ScreenCorner::TopRight;
        case OrvoAdsBannerPosition::BOTTOM_LEFT:
            return ads::ScreenCorner::BottomLeft;
        case OrvoAdsBannerPosition::BOTTOM_CENTER:
            return ads::ScreenCorner::BottomCenter;
        case OrvoAdsBannerPosition::BOTTOM_RIGHT:
            return ads::ScreenCorner::BottomRight;
        case OrvoAdsBannerPosition::CENTER:
            return ads::ScreenCorner::Center;
    }
    return ads::ScreenCorner::BottomCenter;
}

// Being offline is reported as a timeout, as LoadMessageFor words it too. Keep the two functions
// in step, since listeners get the code and the message together.
OrvoAdsLoadError LoadErrorFor(AdSandbox::LoadOutcome outcome) {
    switch (outcome) {
        case AdSandbox::LoadOutcome::NoFill:
            return OrvoAdsLoadError::NO_FILL;
        case AdSandbox::LoadOutcome::Offline:
            return OrvoAdsLoadError::TIMEOUT;
        case AdSandbox::LoadOutcome::InvalidRequest:
            return OrvoAdsLoadError::INVALID_ARGUMENT;
        case AdSandbox::LoadOutcome::InternalError:
        case AdSandbox::LoadOutcome::Filled:
            break;
    }
    return OrvoAdsLoadError::INTERNAL_ERROR;
}

const char* LoadMessageFor(AdSandbox::LoadOutcome outcome) {
    switch (outcome) {
        case AdSandbox::LoadOutcome::NoFill:
            return "No fill for this placement";
        case AdSandbox::LoadOutcome::Offline:
            return "The request timed out: no internet connection";
        case AdSandbox::LoadOutcome::InvalidRequest:
            return "The placement is not on the game's dashboard";
        default:
            return "Internal error";
    }
}
}  // namespace

// Serves both as the list of valid placements and as the source of their formats: SlotFor and
// BannerShow look names up here. The map is built on the first call and shared afterwards.
const std::map<std::string, AdFormat>& OrvoAdsSandbox::kPlacements() {
    static const std::map<std::string, AdFormat> placements{{"Android_Interstitial", AdFormat::Interstitial},
                                                            {"Android_Rewarded", AdFormat::Rewarded},
                                                            {"banner", AdFormat::Banner}};
    return placements;
}

OrvoAdsSandbox::OrvoAdsSandbox(AdSandbox& sandbox) : sandbox_(sandbox) {}

// Queued work tests life_: the program may end with calls still waiting.
OrvoAdsSandbox::~OrvoAdsSandbox() = default;

// The empty test is needed because all_of is true for an empty range. "1234567" passes; "12a4" and
// "-5" fail.
bool OrvoAdsSandbox::ValidGameId(const std::string& gameId) {
    return !gameId.empty() && std::all_of(gameId.begin(), gameId.end(),
                                          [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// Queues one call to a listener, or does nothing for null. The listener must be alive now, as its
// life is read here; by the time the queue runs, either it or this object may be gone, and then
// the call is dropped. The queued lambda is not mutable, so the callable must work as const.
template <typename Listener, typename Call>
void OrvoAdsSandbox::Tell(Listener* listener, Call call) {
    if (listener == nullptr) return;
    std::weak_ptr<const char> listening = listener->listenerLife();
    std::weak_ptr<int> life = life_;
    sandbox_.Post([life, listening, listener, call = std::move(call)] {
        if (life.lock() && listening.lock()) call(*listener);
    });
}

void OrvoAdsSandbox::Initialize(const std::string& gameId, bool testMode, IOrvoAdsInitializationListener* listener) {
    // The first call decides: a later one, even after a failure, changes no state and its listener
    // is not called.
    if (init_ != Init::NotStarted) return engine::Log::Info("Orvo Ads sandbox: already initialised");
    testMode_ = testMode;
    if (!testMode) engine::Log::Info("Orvo Ads sandbox: serves test ads whatever the test-mode flag says");
    if (!ValidGameId(gameId)) {
        // The state changes at once though the listener hears later through the queue, so a Load
        // made in between already fails.
        init_ = Init::Failed;
        return Tell(listener, [gameId](IOrvoAdsInitializationListener& l) {
            l.OnInitializationFailed(OrvoAdsInitializationError::INVALID_ARGUMENT,
                                     "Game id '" + gameId + "' is not a number");
        });
    }
    init_ = Init::Pending;
    std::weak_ptr<int> life = life_;
    // With no listener this stays empty and its lock fails, so the one test in the callback covers
    // both a null listener and a destroyed one.
    std::weak_ptr<const char> listening = listener ? listener->listenerLife() : std::weak_ptr<const char>();
    sandbox_.Initialize(kNetwork, [this, life, listening, listener](bool ok) {
        if (!life.lock()) return;
        // Set before the listener is called, so it can load a placement from inside its callback,
        // and set even when the listener is gone.
        init_ = ok ? Init::Done : Init::Failed;
        if (!listening.lock()) return;
        if (ok)
            listener->OnInitializationComplete();
        else
            listener->OnInitializationFailed(OrvoAdsInitializationError::INTERNAL_ERROR, "Initialisation failed");
    });
}

// Gives null for an unknown name and also for "banner", which is known but not full-screen.
// Otherwise it creates the slot on the first request and returns that same slot afterwards.
ads::FullScreenSlot* OrvoAdsSandbox::SlotFor(const std::string& placementId) {
    auto known = kPlacements().find(placementId);
    if (known == kPlacements().end() || !ads::IsFullScreen(known->second)) return nullptr;
    auto& slot = placements_[placementId];
    if (!slot) slot = std::make_unique<ads::FullScreenSlot>(sandbox_, kNetwork, kLabel, placementId, known->second);
    return slot.get();
}

void OrvoAdsSandbox::Load(const std::string& placementId, IOrvoAdsLoadListener* listener) {
    // Pending is let through, so a load may be asked for before initialisation has finished; Show
    // insists on Done.
    if (init_ == Init::Failed || init_ == Init::NotStarted)
        return Tell(listener, [placementId](IOrvoAdsLoadListener& l) {
            l.OnOrvoAdsFailedToLoad(placementId, OrvoAdsLoadError::INITIALIZE_FAILED, "The SDK is not initialised");
        });
    ads::FullScreenSlot* slot = SlotFor(placementId);
    if (slot == nullptr)
        return Tell(listener, [placementId](IOrvoAdsLoadListener& l) {
            l.OnOrvoAdsFailedToLoad(placementId, OrvoAdsLoadError::INVALID_ARGUMENT,
                                    LoadMessageFor(AdSandbox::LoadOutcome::InvalidRequest));
        });
    // A placement that is loading or loaded answers the new listener when it is ready.
    if (slot->ready())
        return Tell(listener, [placementId](IOrvoAdsLoadListener& l) { l.OnOrvoAdsAdLoaded(placementId); });
    std::weak_ptr<const char> listening = listener ? listener->listenerLife() : std::weak_ptr<const char>();
    // The callback captures no this, so the listener's life is the only one it has to test.
    const bool started = slot->Load(true, [placementId, listening, listener](AdSandbox::LoadOutcome outcome) {
        if (!listening.lock()) return;
        if (outcome == AdSandbox::LoadOutcome::Filled) return listener->OnOrvoAdsAdLoaded(placementId);
        listener->OnOrvoAdsFailedToLoad(placementId, LoadErrorFor(outcome), LoadMessageFor(outcome));
    });
    if (!started) engine::Log::Info("Orvo Ads sandbox: " + placementId + " is loading already");
}

void OrvoAdsSandbox::Show(const std::string& placementId, IOrvoAdsShowListener* listener) {
    // Sends refusals through Tell, which takes care of a null listener and delivers them from the
    // queue.
    auto failed = [this, placementId, listener](OrvoAdsShowError error, std::string message) {
        Tell(listener, [placementId, error, message](IOrvoAdsShowListener& l) {
            l.OnOrvoAdsShowFailure(placementId, error, message);
        });
    };
    // The checks run in this order and the first that fails names the error: an unknown placement
    // shown before initialisation gets NOT_INITIALIZED, not INVALID_ARGUMENT.
    if (init_ != Init::Done) return failed(OrvoAdsShowError::NOT_INITIALIZED, "The SDK is not initialised");
    ads::FullScreenSlot* slot = SlotFor(placementId);
    if (slot == nullptr) return failed(OrvoAdsShowError::INVALID_ARGUMENT, "The placement is not on the dashboard");
    if (!slot->ready()) return failed(OrvoAdsShowError::NOT_READY, "The placement is not ready");
    std::weak_ptr<const char> listening = listener ? listener->listenerLife() : std::weak_ptr<const char>();
    AdSandbox::FullScreen ad;
    ad.onShown = [placementId, listening, listener] {
        if (listening.lock()) listener->OnOrvoAdsShowStart(placementId);
    };
    ad.onClicked = [placementId, listening, listener] {
        if (listening.lock()) listener->OnOrvoAdsShowClick(placementId);
    };
    // No earned callback is set, so the completion state is what tells the game whether a rewarded
    // ad was watched to its end.
    ad.onClosed = [placementId, listening, listener](bool watched) {
        if (listening.lock())
            listener->OnOrvoAdsShowComplete(
                placementId, watched ? OrvoAdsShowCompletionState::COMPLETED : OrvoAdsShowCompletionState::SKIPPED);
    };
    // Being ready does not guarantee a showing: another ad may be on screen or the player may
    // fail.
    switch (slot->Show(std::move(ad))) {
        case AdSandbox::ShowResult::Shown:
            break;
        case AdSandbox::ShowResult::AlreadyShowing:
            failed(OrvoAdsShowError::ALREADY_SHOWING, "Another ad is showing");
            break;
        case AdSandbox::ShowResult::Failed:
            failed(OrvoAdsShowError::VIDEO_PLAYER_ERROR, "The video player failed");
            break;
    }
}

void OrvoAdsSandbox::BannerSetPosition(OrvoAdsBannerPosition position) {
    // Remembered as well as applied, so a position set before the first show, or after a destroy,
    // is used for the next banner.
    bannerCorner_ = CornerOf(position);
    if (banner_) banner_->SetCorner(bannerCorner_);
}

void OrvoAdsSandbox::BannerShow(const std::string& placementId) {
    if (init_ != Init::Done) return engine::Log::Error("Orvo Ads sandbox: banner shown before initialisation");
    // Another placement drops the old banner, and the block below builds a new one in the
    // remembered corner.
    if (banner_ && bannerPlacement_ != placementId) banner_.reset();
    if (!banner_) {
        bannerPlacement_ = placementId;
        ads::BannerSlot::Hooks hooks;
        hooks.onFailed = [placementId](AdSandbox::LoadOutcome outcome) {
            engine::Log::Info("Orvo Ads sandbox: banner placement '" + placementId +
                              "' failed to load: " + std::string(OrvoAdsErrorName(LoadErrorFor(outcome))));
        };
        banner_ = std::make_unique<ads::BannerSlot>(sandbox_, kNetwork, kLabel, placementId, bannerCorner_,
                                                    glm::vec2(320.0f, 50.0f), std::move(hooks));
    }
    banner_->SetWanted(true);
    auto known = kPlacements().find(placementId);
    // Loads only while the banner has no creative, so showing a hidden banner that has one just
    // makes it wanted again. The flag is false for an unknown name and for a known one of another
    // format, such as "Android_Rewarded".
    if (banner_->creatives() == 0) banner_->Load(known != kPlacements().end() && known->second == AdFormat::Banner);
}

// Without destroy the banner is kept and the next show of its placement reuses it; with destroy
// that show builds and loads a new one.
void OrvoAdsSandbox::BannerHide(bool destroy) {
    if (!banner_) return;
    banner_->SetWanted(false);
    if (destroy) banner_.reset();
}

}  // namespace services::orvo
