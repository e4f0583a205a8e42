#pragma once
#include <chrono>
#include <optional>

#include "services/analytics/AnalyticsClient.h"

struct emscripten_fetch_t;

namespace platform::web {

// The analytics client's sender for a page without threads: on a timer of the main thread it runs the
// client's sender turns (the alive note, the next post, the queue's checkpoint), sends each post with
// the browser's fetch and hands the answer back, so the schedule, the queue, the signature and the
// retry rules are the client's own. The timer keeps running while the tab is
// hidden (browsers slow it down), so a session's end still goes out after the page is hidden.
class WebAnalyticsPump {
public:
    WebAnalyticsPump(services::AnalyticsClient& client, std::chrono::milliseconds timeout);
    ~WebAnalyticsPump();
    WebAnalyticsPump(const WebAnalyticsPump&) = delete;
    WebAnalyticsPump& operator=(const WebAnalyticsPump&) = delete;

private:
    static void Tick(void* self);
    static void Answered(emscripten_fetch_t* fetch);
    void Poll();
    void Send();

    services::AnalyticsClient& client_;
    std::chrono::milliseconds timeout_;
    long timer_ = 0;
    std::optional<services::AnalyticsClient::Post> post_;  // the post under way; its body stays alive here
    emscripten_fetch_t* fetch_ = nullptr;
};

}  // namespace platform::web
