#pragma once
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "platform/web/WebAnalyticsPump.h"
#include "services/analytics/AnalyticsClient.h"

namespace platform::web {

// The analytics service of the page: the collector client with its queue and local event log in the
// save folder and its identity also in the save, its sender's turns run by the main-thread pump (no
// threads in the page), told when the page is hidden and shown again.
class WebAnalytics {
public:
    // `send` false keeps every event local: the autopilot's plays are nobody's sessions.
    void ProvideTo(engine::Engine& engine, const std::string& folder, bool send);
    void Shutdown();  // the game quits or the tab closes: the session ends

private:
    std::unique_ptr<services::AnalyticsClient> client_;
    std::unique_ptr<WebAnalyticsPump> pump_;
};

}  // namespace platform::web
