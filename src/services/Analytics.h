#pragma once
#include <string_view>

namespace services {

// The analytics service's published enumerations, with the service's own codes. Only the values
// the game sends are listed.
enum class AdAction { Clicked = 1, Show = 2 };
enum class AdType { Banner = 6 };
enum class ProgressionStatus { Complete = 2, Fail = 3 };

// The outcome of a tracking-authorisation request (iOS only): one of the four calls arrives, once.
class TrackingAuthorizationListener {
public:
    virtual ~TrackingAuthorizationListener() = default;
    virtual void TrackingNotDetermined() = 0;
    virtual void TrackingRestricted() = 0;
    virtual void TrackingDenied() = 0;
    virtual void TrackingAuthorized() = 0;
};

// The analytics service the game reports to. Every call returns at once and never fails towards the
// caller; what happens to an event afterwards (queueing, sending, retrying) is the service's business.
// Calls come from the engine's main thread.
class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void Initialize() = 0;  // start the service; events added before it are kept
    virtual void RequestTrackingAuthorization(TrackingAuthorizationListener& listener) = 0;
    virtual void AddAdEvent(AdAction action, AdType type, std::string_view adSdkName, std::string_view adPlacement) = 0;
    virtual void AddProgressionEvent(ProgressionStatus status, std::string_view progression) = 0;
    // The player's choice: while not allowed nothing is kept or sent, not even the service's own session events.
    virtual void SetCollectionAllowed(bool /*allowed*/) {}
    // The player is still to be asked: events wait in memory, and the next SetCollectionAllowed keeps
    // them (allowed) or drops them (declined). A run that ends first keeps nothing.
    virtual void HoldCollectionUntilAnswered() {}
};

// The collector's lowercase spelling of each value ("clicked", "show", "banner", "Complete", "Fail").
std::string_view CollectorName(AdAction action);
std::string_view CollectorName(AdType type);
std::string_view CollectorName(ProgressionStatus status);

}  // namespace services
