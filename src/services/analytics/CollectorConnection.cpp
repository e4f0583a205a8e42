/*
 * Posts one gzipped, signed body with libcurl and returns the HTTP status and reply, or status 0
 * with an error text when the transfer failed. The constructor makes one easy handle and Post
 * resets and reuses it. During a transfer libcurl passes the reply to Collect piece by piece and
 * calls Progress, which reads the caller's abort flag. That flag is held by reference, so it must
 * outlive the connection.
 */
#include "services/analytics/CollectorConnection.h"

#include <curl/curl.h>

#include <mutex>

namespace services {

namespace {

// The return value must equal the bytes given: libcurl takes any other count as a write error and
// ends the transfer.
size_t Collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// A nonzero return makes curl_easy_perform fail, so Post answers with status 0.
int Progress(void* abort, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(abort)->load() ? 1 : 0;
}

}  // namespace

CollectorConnection::CollectorConnection(std::chrono::milliseconds connectTimeout,
                                         std::chrono::milliseconds totalTimeout, const std::atomic<bool>& abort)
    : connectTimeout_(connectTimeout), totalTimeout_(totalTimeout), abort_(abort) {
    // Global setup must come before the first easy handle, and call_once holds back a second
    // constructor until it is done.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    curl_ = curl_easy_init();
}

CollectorConnection::~CollectorConnection() { curl_easy_cleanup(static_cast<CURL*>(curl_)); }

CollectorConnection::Answer CollectorConnection::Post(const std::string& url, const std::string& gzippedBody,
                                                      const std::string& signature) {
    Answer answer;
    CURL* curl = static_cast<CURL*>(curl_);
    if (curl == nullptr) {
        answer.error = "libcurl could not start";
        return answer;
    }
    // The reset clears the last post's options but keeps open connections, so the next post can
    // reuse one.
    curl_easy_reset(curl);
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Content-Type: application/json");
    headers = curl_slist_append(headers, "Content-Encoding: gzip");
    headers = curl_slist_append(headers, ("Authorization: " + signature).c_str());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(connectTimeout_.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(totalTimeout_.count()));
    // Threads and signals do not mix: name lookups must not time out through SIGALRM.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // libcurl keeps only the pointer, so gzippedBody must live until the transfer ends. The size
    // is given because gzip data can hold zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, gzippedBody.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(gzippedBody.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
    // Without this libcurl never calls Progress, and the abort flag would go unread.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&abort_));
    const CURLcode rc = curl_easy_perform(curl);
    curl_slist_free_all(headers);
    if (rc != CURLE_OK) {
        // libcurl's own message names the host and port; the code's text does not.
        answer.error = curl_easy_strerror(rc);
        // A transfer that broke off may have left part of a reply here.
        answer.body.clear();
        return answer;
    }
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    return answer;
}

}  // namespace services
