#include "platform/desktop/DesktopAnalytics.h"

#include <filesystem>

#include "engine/ProgressStore.h"

namespace platform {

std::string DesktopAnalytics::QueuePath(const std::string& storePath) {
    return (std::filesystem::path(storePath).parent_path() / kQueueFile).string();
}

std::string DesktopAnalytics::EventLogPath(const std::string& storePath) {
    return (std::filesystem::path(storePath).parent_path() / kEventLogFile).string();
}

void DesktopAnalytics::ProvideTo(engine::Engine& engine, const std::string& storePath, bool send,
                                 bool keepIdentityInSave) {
    services::AnalyticsClient::Options options;
    if (engine::ProgressStore* save = engine.service<engine::ProgressStore>()) {
        options.readIdentity = [save](std::string_view key) { return save->GetString(key); };
        if (keepIdentityInSave)
            options.writeIdentity = [save](std::string_view key, std::string_view value) {
                save->SetString(key, value);
            };
    }
    if (send) options.settings = services::CollectorSettings::FromBuildAndEnvironment();
    if (!storePath.empty()) {
        options.queuePath = QueuePath(storePath);
        options.logPath = EventLogPath(storePath);
    }
    client_ = std::make_unique<services::AnalyticsClient>(std::move(options));
    engine.Provide<services::Analytics>(client_.get());
    services::AnalyticsClient* client = client_.get();
    engine.lifecycle().Subscribe([client](engine::AppState state) {
        if (state == engine::AppState::Background)
            client->OnBackground();
        else
            client->OnForeground();
    });
}

void DesktopAnalytics::Shutdown() {
    if (client_) client_->Shutdown();
}

}  // namespace platform
