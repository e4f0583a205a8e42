/*
 * Builds the page's analytics client, offers it to the engine as a service and passes app state
 * changes on to it until shutdown.
 */
#include "app/WebAnalytics.h"

#include "app/DesktopAnalytics.h"

namespace app {

void WebAnalytics::ProvideTo(engine::Engine& engine, const std::string& folder, bool send) {
    services::AnalyticsClient::Options options;
    if (send) options.settings = services::CollectorSettings::FromBuildAndEnvironment();
    // The same file names as beside the desktop's save.
    options.queuePath = folder + "/" + DesktopAnalytics::kQueueFile;
    options.logPath = folder + "/" + DesktopAnalytics::kEventLogFile;
    options.threadless = true;
    // Read before the move below, which may leave options emptied.
    const auto timeout = options.totalTimeout;
    client_ = std::make_unique<services::AnalyticsClient>(std::move(options));
    // The pump holds a reference to the client, so a client that isn't sending gets none.
    if (client_->sending()) pump_ = std::make_unique<platform::web::WebAnalyticsPump>(*client_, timeout);
    engine.Provide<services::Analytics>(client_.get());
    services::AnalyticsClient* client = client_.get();
    // The lambda keeps a raw pointer and is not unsubscribed here: the client must outlive further
    // state changes.
    engine.lifecycle().Subscribe([client](engine::AppState state) {
        if (state == engine::AppState::Background)
            client->OnBackground();
        else
            client->OnForeground();
    });
}

void WebAnalytics::Shutdown() {
    if (client_) client_->Shutdown();
}

}  // namespace app
