#pragma once
#include "services/Analytics.h"

namespace services {

// Analytics that only writes each call as a log line: what a run without an analytics service uses,
// so that the game's events are still visible.
class LogAnalytics : public Analytics {
public:
    void Initialize() override;
    void RequestTrackingAuthorization(TrackingAuthorizationListener& listener) override;  // answers not determined
    void AddAdEvent(AdAction action, AdType type, std::string_view adSdkName, std::string_view adPlacement) override;
    void AddProgressionEvent(ProgressionStatus status, std::string_view progression) override;
};

}  // namespace services
