#pragma once
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "platform/AnalyticsWiring.h"
#include "services/analytics/AnalyticsClient.h"

namespace platform {

// The analytics service of a desktop run: the collector client with its queue file and local event log
// beside the save, told when the window goes to the background and comes back.
class DesktopAnalytics {
public:
    static constexpr const char* kQueueFile = kAnalyticsQueueFile;
    static constexpr const char* kEventLogFile = kAnalyticsEventLogFile;
    // Where those files go for the save at `storePath`.
    static std::string QueuePath(const std::string& storePath);
    static std::string EventLogPath(const std::string& storePath);

    // `send` false keeps every event local: the autopilot's and replayed plays are nobody's sessions.
    // The analytics identity is also kept in the engine's save, which outlives a lost queue file;
    // `keepIdentityInSave` false only reads it there (a recorded or replayed run must leave the save
    // as its recording has it).
    void ProvideTo(engine::Engine& engine, const std::string& storePath, bool send = true,
                   bool keepIdentityInSave = true);
    void Shutdown();  // the app quits: the session ends and the sender stops

private:
    std::unique_ptr<services::AnalyticsClient> client_;
};

}  // namespace platform
