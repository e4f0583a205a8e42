#pragma once
#include "engine/Engine.h"
#include "services/analytics/AnalyticsClient.h"

namespace platform {

// The queue file and, without keys, the local event log: beside the save, on every platform.
inline constexpr const char* kAnalyticsQueueFile = "analytics-queue.db";
inline constexpr const char* kAnalyticsEventLogFile = "analytics-events.jsonl";

// What every platform's analytics shares. The client's options: the collector's settings when `send`
// (false keeps every event local), and the identity's second home in the engine's save, written there
// only when `keepIdentityInSave` (a recorded or replayed run must leave the save as its recording has it).
services::AnalyticsClient::Options AnalyticsOptions(engine::Engine& engine, bool send, bool keepIdentityInSave);

// The session ends when the app goes to the background and a new one starts when it comes back.
void FollowLifecycle(engine::Engine& engine, services::AnalyticsClient& client);

}  // namespace platform
