/*
 * Takes HTTP posts from an analytics client under test, checks their signatures and sorts their
 * events into taken and refused. A connection lands on a relay, where a thread records the raw
 * bytes of whole requests and forwards them to an inner cpp-httplib server on a second port; that
 * server's handlers look the recorded bytes up again to verify the signature. Tests steer the
 * answers through a script and a few atomics and read the results as copies made under a lock.
 * Relay, pipes and server run on threads of their own until the destructor stops them in that
 * order.
 */
#pragma once
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "services/analytics/Signing.h"

namespace testsupport {

// The analytics collector on 127.0.0.1, for tests: cpp-httplib serves /v2/<game key>/init and /events.
// cpp-httplib hands its handlers the body already un-gzipped, so a relay in front of it keeps the bytes
// as they came off the wire; a request whose Authorization is not the HMAC of those bytes gets 401.
// Events answered 2xx are the ones taken, and so are those a 400 does not name when it names some of
// the batch (the collector's own rule); a 400 that names none took nothing.
class TestCollector {
public:
    // The defaults accept a whole batch: with no script set, each signed events request gets this
    // 200.
    struct Answer {
        int status = 200;
        std::string body = "{}";
    };
    using EventsScript = std::function<Answer(const nlohmann::json& batch)>;

    TestCollector(std::string gameKey, std::string secret, int port = 0)
        : gameKey_(std::move(gameKey)), secret_(std::move(secret)) {
        server_.Post("/v2/" + gameKey_ + "/init", [this](const httplib::Request& req, httplib::Response& res) {
            NoteArrival();
            Answer a = Check(req) ? Answer{initStatus.load(), R"({"enabled":true,"server_ts":)" +
                                                                  std::to_string(serverTs.load()) + R"(,"flags":[]})"}
                                  : Answer{401, "{}"};
            // Counts requests turned away with 401 too. Nothing is notified here, so WaitFor sees
            // the change on its next timed look.
            ++inits;
            res.status = a.status;
            res.set_content(a.body, "application/json");
        });
        server_.Post("/v2/" + gameKey_ + "/events", [this](const httplib::Request& req, httplib::Response& res) {
            NoteArrival();
            // Too slow: the answer comes after the client has given up, and nothing was taken.
            if (const int delay = answerDelayMs; delay > 0) {
                // This path skips the signature check and the script, and the request is not
                // counted in posts().
                std::this_thread::sleep_for(std::chrono::milliseconds(delay));
                res.status = 503;
                return;
            }
            Answer a{401, "{}"};
            const nlohmann::json batch = nlohmann::json::parse(req.body, nullptr, false);
            if (Check(req)) {
                // Held while the script runs, so a script must not call taken(), refused(),
                // posts(), arrivals() or Script(): the mutex is not recursive. Check has released
                // rawMutex_ by now, so the two locks are never held together.
                std::lock_guard lock(mutex_);
                a = script_ ? script_(batch) : Answer{};
                const std::set<std::string> named = Named(a, batch);
                const bool took = a.status / 100 == 2 || (a.status == 400 && !named.empty());
                // For a batch of A, B and C, a 400 naming B puts A and C in taken_ and B in
                // refused_. A 503 or a 400 naming nobody refuses all three; a 200 takes all three,
                // since Named is empty for it.
                for (const auto& e : batch) (took && named.count(Uuid(e)) == 0 ? taken_ : refused_).push_back(e);
                ++posts_;
            }
            changed_.notify_all();
            res.status = a.status;
            res.set_content(a.body, "application/json");
        });
        // The inner port must be known before the relay opens, because each pipe connects to it.
        innerPort_ = server_.bind_to_any_port("127.0.0.1");
        serverThread_ = std::thread([this] { server_.listen_after_bind(); });
        OpenRelay(port);
    }
    ~TestCollector() {
        stopping_ = true;
        // Wakes the relay thread out of its blocking accept. The descriptor is closed only after
        // the join, so its number cannot be reused while that thread may still call accept on it.
        if (listener_ >= 0) ::shutdown(listener_, SHUT_RDWR);
        // Joined before the pipes because only this thread adds to pipes_; after it ends the list
        // can be walked without a lock.
        if (relayThread_.joinable()) relayThread_.join();
        for (std::thread& t : pipes_) t.join();
        if (listener_ >= 0) ::close(listener_);
        server_.stop();
        serverThread_.join();
    }
    TestCollector(const TestCollector&) = delete;
    TestCollector& operator=(const TestCollector&) = delete;

    // A port nothing listens on now (taken from the system, then let go).
    static int FreePort() {
        int s = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays zero, which lets the system choose one; getsockname then reads the choice
        // back.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
        ::close(s);
        return ntohs(a.sin_port);
    }

    // The relay's port, not the inner server's: a request that went round the relay would have no
    // recorded bytes and would fail Check.
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void Script(EventsScript script) {
        std::lock_guard lock(mutex_);
        script_ = std::move(script);
    }
    std::vector<nlohmann::json> taken() {
        std::lock_guard lock(mutex_);
        return taken_;
    }
    std::vector<nlohmann::json> refused() {
        std::lock_guard lock(mutex_);
        return refused_;
    }
    int posts() {
        std::lock_guard lock(mutex_);
        return posts_;
    }
    // When each request (init or events) reached the collector.
    std::vector<std::chrono::steady_clock::time_point> arrivals() {
        std::lock_guard lock(mutex_);
        return arrivals_;
    }
    // Waits (up to a few seconds) until the condition holds; false if it never did.
    bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        // The condition runs without the lock, so it may call taken() or posts(). The 10 ms wait
        // also catches changes that come with no notification, such as those to the atomics.
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::unique_lock lock(mutex_);
            changed_.wait_for(lock, std::chrono::milliseconds(10));
        }
        return true;
    }

    std::atomic<int> initStatus{200};
    std::atomic<long long> serverTs{2000000000};
    std::atomic<int> inits{0};
    std::atomic<int> badSignatures{0};
    std::atomic<int> answerDelayMs{0};  // each events request waits this long, then gets a 503
    // Read once as a connection opens, so connections already being relayed are unaffected.
    // Requests answered this way never reach the handlers and are missing from arrivals().
    std::atomic<bool> garbage{false};   // every request is answered with bytes that are not HTTP

private:
    // One request as the client sent it, with the body still compressed.
    struct Raw {
        std::string authorization, body;
    };

    static std::string Uuid(const nlohmann::json& event) {
        const bool has = event.is_object() && event.contains("event_uuid") && event["event_uuid"].is_string();
        return has ? event["event_uuid"].get<std::string>() : std::string();
    }
    // The uuids of the batch's events a 400 names.
    static std::set<std::string> Named(const Answer& a, const nlohmann::json& batch) {
        std::set<std::string> uuids, named;
        if (a.status != 400 || !batch.is_array()) return named;
        for (const auto& e : batch) uuids.insert(Uuid(e));
        const nlohmann::json reply = nlohmann::json::parse(a.body, nullptr, false);
        if (!reply.is_array()) return named;
        // A reply such as [{"event":{"event_uuid":"b"}}] names b if the batch holds it. Events
        // without a uuid are never named; otherwise one such item would match every event lacking
        // one.
        for (const auto& item : reply)
            if (item.is_object() && item.contains("event") && uuids.count(Uuid(item["event"])) > 0 &&
                !Uuid(item["event"]).empty())
                named.insert(Uuid(item["event"]));
        return named;
    }

    // The signature must be the HMAC of the bytes that came off the wire, which must gzip the body.
    bool Check(const httplib::Request& req) {
        const std::string auth = req.get_header_value("Authorization");
        std::lock_guard lock(rawMutex_);
        // A handler cannot tell which connection its request came through, so the request is found
        // by its Authorization value among all those recorded. A missing gzip header counts as a
        // bad signature as well.
        for (const Raw& raw : raw_)
            if (raw.authorization == auth && services::SignatureOf(raw.body, secret_) == auth &&
                req.get_header_value("Content-Encoding") == "gzip")
                return true;
        ++badSignatures;
        return false;
    }

    void OpenRelay(int port) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // Lets a given port be bound again while old connections on it are still in TIME_WAIT.
        int on = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(uint16_t(port));
        ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listener_, 16);
        // Reads back the real port, which differs from the argument when that was 0. The socket
        // already listens here, so url() is usable as soon as the constructor returns.
        socklen_t len = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        relayThread_ = std::thread([this] {
            while (!stopping_) {
                const int client = ::accept(listener_, nullptr, nullptr);
                if (client < 0) break;
                pipes_.emplace_back([this, client] { Pipe(client); });
            }
        });
    }

    void NoteArrival() {
        std::lock_guard lock(mutex_);
        arrivals_.push_back(std::chrono::steady_clock::now());
    }

    // Passes bytes both ways, noting each whole request the client sent before passing it on.
    void Pipe(int client) {
        if (garbage) {
            char buffer[4096];
            if (::read(client, buffer, sizeof buffer) > 0) {
                static const char kJunk[] = "\x16\x03\x01 not an answer \xff\xfe\r\n\r\n";
                (void)!::send(client, kJunk, sizeof kJunk - 1, MSG_NOSIGNAL);
            }
            ::close(client);
            return;
        }
        int server = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(uint16_t(innerPort_));
        if (::connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(server);
            ::close(client);
            return;
        }
        std::string pending;
        char buffer[65536];
        pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        while (!stopping_) {
            // The 50 ms timeout makes an idle pipe look at stopping_ regularly, so the
            // destructor's join does not wait for the client to hang up.
            if (::poll(fds, 2, 50) < 0) break;
            if (fds[0].revents & (POLLIN | POLLHUP)) {
                const ssize_t n = ::read(client, buffer, sizeof buffer);
                if (n <= 0) break;
                pending.append(buffer, size_t(n));
                // Must come before the send: the handler may run as soon as the last bytes arrive,
                // and Check needs the request in raw_ by then. A request larger than the buffer is
                // forwarded in pieces, but its final piece still goes out after the recording.
                NoteRequests(pending);
                // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a
                // SIGPIPE that would end the test process.
                if (::send(server, buffer, size_t(n), MSG_NOSIGNAL) != n) break;
            }
            if (fds[1].revents & (POLLIN | POLLHUP)) {
                const ssize_t n = ::read(server, buffer, sizeof buffer);
                if (n <= 0) break;
                if (::send(client, buffer, size_t(n), MSG_NOSIGNAL) != n) break;
            }
        }
        ::close(server);
        ::close(client);
    }

    void NoteRequests(std::string& pending) {
        for (;;) {
            const size_t end = pending.find("\r\n\r\n");
            if (end == std::string::npos) return;
            const std::string head = pending.substr(0, end);
            const size_t length = size_t(std::stoul(Header(head, "content-length", "0")));
            // With a 120-byte head and a Content-Length of 300, a request takes 120 + 4 + 300 =
            // 424 bytes. At 400 pending bytes this waits for more; at 500 it records one request
            // and leaves 76 as the start of the next.
            if (pending.size() < end + 4 + length) return;
            std::lock_guard lock(rawMutex_);
            raw_.push_back({Header(head, "authorization", ""), pending.substr(end + 4, length)});
            pending.erase(0, end + 4 + length);
        }
    }

    static std::string Header(const std::string& head, const std::string& lowerName, const std::string& absent) {
        size_t start = 0;
        // Starting at the first line break skips the request line. The head ends before its blank
        // line, so the last header has no line break after it and eol is npos there.
        while ((start = head.find("\r\n", start)) != std::string::npos) {
            start += 2;
            const size_t colon = head.find(':', start);
            const size_t eol = head.find("\r\n", start);
            if (colon == std::string::npos || (eol != std::string::npos && colon > eol)) continue;
            std::string name = head.substr(start, colon - start);
            for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
            // Names are compared in lower case, so callers must pass lowerName that way.
            if (name != lowerName) continue;
            std::string value = head.substr(colon + 1, eol == std::string::npos ? std::string::npos : eol - colon - 1);
            value.erase(0, value.find_first_not_of(' '));
            return value;
        }
        return absent;
    }

    std::string gameKey_, secret_;
    httplib::Server server_;
    int innerPort_ = 0;
    int port_ = 0;
    int listener_ = -1;
    std::thread serverThread_, relayThread_;
    std::list<std::thread> pipes_;
    std::atomic<bool> stopping_{false};

    // Guards raw_, which the pipe threads fill and the handlers search.
    std::mutex rawMutex_;
    std::vector<Raw> raw_;

    // Guards the script, the event lists, the post count and the arrival times, shared by the
    // handlers and the test's thread.
    std::mutex mutex_;
    std::condition_variable changed_;
    EventsScript script_;
    std::vector<nlohmann::json> taken_, refused_;
    int posts_ = 0;
    std::vector<std::chrono::steady_clock::time_point> arrivals_;
};

}  // namespace testsupport
