/*
 * Writes each analytics call as one log line, using the CollectorName spellings, and keeps no
 * state.
 */
#include "services/LogAnalytics.h"

#include <string>

#include "engine/Log.h"

namespace services {

void LogAnalytics::Initialize() { engine::Log::Info("Analytics: no analytics service; events are only logged"); }

void LogAnalytics::RequestTrackingAuthorization(TrackingAuthorizationListener& listener) {
    // The answer arrives inside the request call itself, so the listener must be ready before it
    // asks.
    listener.TrackingNotDetermined();
}

void LogAnalytics::AddAdEvent(AdAction action, AdType type, std::string_view adSdkName, std::string_view adPlacement) {
    engine::Log::Info(std::string("Analytics: ads ")
                          .append(CollectorName(action))
                          .append(" ")
                          .append(CollectorName(type))
                          .append(" ")
                          .append(adSdkName)
                          .append(" ")
                          .append(adPlacement));
}

// Status and progression are joined by a colon: a completed "level_1" logs "Analytics: progression
// Complete:level_1".
void LogAnalytics::AddProgressionEvent(ProgressionStatus status, std::string_view progression) {
    engine::Log::Info(
        std::string("Analytics: progression ").append(CollectorName(status)).append(":").append(progression));
}

}  // namespace services
