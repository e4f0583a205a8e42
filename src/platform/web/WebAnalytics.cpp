#include "platform/web/WebAnalytics.h"

#include "platform/AnalyticsWiring.h"

namespace platform::web {

void WebAnalytics::ProvideTo(engine::Engine& engine, const std::string& folder, bool send) {
    services::AnalyticsClient::Options options = AnalyticsOptions(engine, send, true);
    options.queuePath = folder + "/" + kAnalyticsQueueFile;
    options.logPath = folder + "/" + kAnalyticsEventLogFile;
    options.threadless = true;
    const auto timeout = options.totalTimeout;
    client_ = std::make_unique<services::AnalyticsClient>(std::move(options));
    // Sending or not: the pump also notes the open session alive.
    pump_ = std::make_unique<WebAnalyticsPump>(*client_, timeout);
    engine.Provide<services::Analytics>(client_.get());
    FollowLifecycle(engine, *client_);
}

void WebAnalytics::Shutdown() {
    if (client_) client_->Shutdown();
}

}  // namespace platform::web
