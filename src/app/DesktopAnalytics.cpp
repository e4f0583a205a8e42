/*
 * Builds the analytics client, registers it with the engine and passes app state changes on to it.
 */
#include "app/DesktopAnalytics.h"

#include <filesystem>

namespace app {

void DesktopAnalytics::ProvideTo(engine::Engine& engine, const std::string& storePath, bool send) {
    services::AnalyticsClient::Options options;
    if (send) options.settings = services::CollectorSettings::FromBuildAndEnvironment();
    // With no store path both file paths stay empty.
    if (!storePath.empty()) {
        const std::filesystem::path folder = std::filesystem::path(storePath).parent_path();
        options.queuePath = (folder / kQueueFile).string();
        options.logPath = (folder / kEventLogFile).string();
    }
    client_ = std::make_unique<services::AnalyticsClient>(std::move(options));
    engine.Provide<services::Analytics>(client_.get());
    // The subscription holds a bare pointer, so the client must live as long as state changes can
    // arrive.
    services::AnalyticsClient* client = client_.get();
    engine.lifecycle().Subscribe([client](engine::AppState state) {
        if (state == engine::AppState::Background)
            client->OnBackground();
        else
            client->OnForeground();
    });
}

void DesktopAnalytics::Shutdown() {
    // There is no client if ProvideTo never ran.
    if (client_) client_->Shutdown();
}

}  // namespace app
