#pragma once
#include <memory>

#include "engine/Engine.h"
#include "platform/web/WebAnalyticsPump.h"
#include "services/analytics/AnalyticsClient.h"

namespace app {

// The analytics service of the page: the collector client with its queue and local event log in the
// save folder, sent by the main-thread pump (no threads in the page), told when the page is hidden
// and shown again.
class WebAnalytics {
public:
    void ProvideTo(engine::Engine& engine, const std::string& folder, bool send);
    void Shutdown();  // the tab closes: the session ends

private:
    std::unique_ptr<services::AnalyticsClient> client_;
    std::unique_ptr<platform::web::WebAnalyticsPump> pump_;
};

}  // namespace app
