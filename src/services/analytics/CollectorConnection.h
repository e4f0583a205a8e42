#pragma once
#include <atomic>
#include <chrono>
#include <string>

namespace services {

// One HTTPS POST at a time to the collector, with libcurl: TLS peers verified, connect and total
// timeouts set, only http and https followed, no redirects. Used by the sender thread only.
class CollectorConnection {
public:
    struct Answer {
        long status = 0;  // 0: no answer (refused, timed out, aborted)
        std::string body;
        std::string error;  // why there was no answer
    };

    CollectorConnection(std::chrono::milliseconds connectTimeout, std::chrono::milliseconds totalTimeout,
                        const std::atomic<bool>& abort);
    ~CollectorConnection();
    CollectorConnection(const CollectorConnection&) = delete;
    CollectorConnection& operator=(const CollectorConnection&) = delete;

    // The body goes as it is, gzipped, with the signature as the Authorization header.
    Answer Post(const std::string& url, const std::string& gzippedBody, const std::string& signature);

private:
    void* curl_ = nullptr;
    std::chrono::milliseconds connectTimeout_, totalTimeout_;
    const std::atomic<bool>& abort_;  // set: a transfer under way gives up at once
};

}  // namespace services
