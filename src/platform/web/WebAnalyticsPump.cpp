#include "platform/web/WebAnalyticsPump.h"

#include <emscripten/eventloop.h>
#include <emscripten/fetch.h>

#include <cstring>
#include <string>

namespace platform::web {

namespace {
constexpr double kPollMs = 250.0;  // how soon a SendNow() or a due turn is noticed
}

WebAnalyticsPump::WebAnalyticsPump(services::AnalyticsClient& client, std::chrono::milliseconds timeout)
    : client_(client), timeout_(timeout) {
    timer_ = emscripten_set_interval(Tick, kPollMs, this);
}

WebAnalyticsPump::~WebAnalyticsPump() {
    emscripten_clear_interval(timer_);
    if (fetch_) emscripten_fetch_close(fetch_);  // no answer comes back to a pump that is gone
}

void WebAnalyticsPump::Tick(void* self) { static_cast<WebAnalyticsPump*>(self)->Poll(); }

void WebAnalyticsPump::Poll() {
    // After the game quits the turns go on while the page stays: the session's end still goes out.
    if (fetch_ || !client_.initialized()) return;
    // As the sender thread's wait does: a request made while a post was under way wakes the next turn.
    post_ = client_.SenderTurn(client_.TakeSendRequest());
    if (post_) Send();
}

void WebAnalyticsPump::Send() {
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "POST");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    const char* headers[] = {"Content-Type", "application/json", "Content-Encoding",
                             "gzip",         "Authorization",    post_->signature.c_str(),
                             nullptr};
    attr.requestHeaders = headers;
    attr.requestData = post_->body.data();
    attr.requestDataSize = post_->body.size();
    attr.timeoutMSecs = unsigned(timeout_.count());
    attr.userData = this;
    attr.onsuccess = Answered;
    attr.onerror = Answered;
    fetch_ = emscripten_fetch(&attr, post_->url.c_str());
}

void WebAnalyticsPump::Answered(emscripten_fetch_t* fetch) {
    auto* pump = static_cast<WebAnalyticsPump*>(fetch->userData);
    services::CollectorConnection::Answer answer;
    answer.status = fetch->status;
    if (fetch->data && fetch->numBytes > 0) answer.body.assign(fetch->data, size_t(fetch->numBytes));
    // No status: refused, timed out, or stopped by the browser (a collector without CORS looks like this).
    if (answer.status == 0)
        answer.error = std::string("the browser's fetch got no answer") +
                       (fetch->statusText[0] ? std::string(" (") + fetch->statusText + ")" : std::string());
    pump->fetch_ = nullptr;
    emscripten_fetch_close(fetch);
    pump->client_.Settle(*pump->post_, answer);
    pump->post_.reset();
}

}  // namespace platform::web
