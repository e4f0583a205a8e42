#include "platform/desktop/DesktopAnalytics.h"

#include <filesystem>

namespace platform {

std::string DesktopAnalytics::QueuePath(const std::string& storePath) {
    return (std::filesystem::path(storePath).parent_path() / kQueueFile).string();
}

std::string DesktopAnalytics::EventLogPath(const std::string& storePath) {
    return (std::filesystem::path(storePath).parent_path() / kEventLogFile).string();
}

void DesktopAnalytics::ProvideTo(engine::Engine& engine, const std::string& storePath, bool send,
                                 bool keepIdentityInSave) {
    services::AnalyticsClient::Options options = AnalyticsOptions(engine, send, keepIdentityInSave);
    if (!storePath.empty()) {
        options.queuePath = QueuePath(storePath);
        options.logPath = EventLogPath(storePath);
    }
    client_ = std::make_unique<services::AnalyticsClient>(std::move(options));
    engine.Provide<services::Analytics>(client_.get());
    FollowLifecycle(engine, *client_);
}

void DesktopAnalytics::Shutdown() {
    if (client_) client_->Shutdown();
}

}  // namespace platform
