#include <gtest/gtest.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>
#include <set>

#include "engine/Log.h"
#include "engine/ProgressStore.h"
#include "services/analytics/AnalyticsClient.h"
#include "services/analytics/CollectorConnection.h"
#include "services/analytics/EventQueue.h"
#include "support/ReportingChild.h"
#include "support/TempDir.h"
#include "support/TestCollector.h"

namespace services {
namespace {

using nlohmann::json;
using testsupport::TestCollector;
using namespace std::chrono_literals;

constexpr const char* kGameKey = "5c6bcb5402204249437fb5a7a80a4959";
constexpr const char* kSecret = "16813a12f718bc5c620f56944e1abc3ea13ccbac";
// Where the test clock starts, in seconds. Tests set offsets from it, so timestamps and session
// lengths can be compared exactly.
constexpr int64_t kStart = 1800000000;

// A TLS server on 127.0.0.1 with a self-signed certificate for that address: a client that verifies
// its peer must end every handshake, and no request reaches it.
class UntrustedTlsServer {
public:
    // Sets everything up before the thread starts, because Serve uses the context and the
    // listening socket without a lock.
    UntrustedTlsServer() {
        key_ = EVP_EC_gen("P-256");
        cert_ = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(cert_), 1);
        // Valid from a minute ago for an hour, so its dates give a client no reason to refuse it.
        X509_gmtime_adj(X509_getm_notBefore(cert_), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert_), 3600);
        X509_set_pubkey(cert_, key_);
        X509_NAME* name = X509_get_subject_name(cert_);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        // Issuer and subject are the same name and the certificate is signed with its own key, so
        // no authority vouches for it.
        X509_set_issuer_name(cert_, name);
        X509_sign(cert_, key_, EVP_sha256());
        ctx_ = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(ctx_, cert_);
        SSL_CTX_use_PrivateKey(ctx_, key_);
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        // The port stays zero, so the system picks a free one; getsockname below reads it back for
        // url().
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listener_, 8);
        socklen_t len = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    // The order matters. Shutting the listener down makes the blocked accept fail, which ends
    // Serve; the descriptor and the TLS objects are released only after the join, when the thread
    // can no longer use them.
    ~UntrustedTlsServer() {
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
        SSL_CTX_free(ctx_);
        X509_free(cert_);
        EVP_PKEY_free(key_);
    }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(port_); }

    // Counts accepted connections, before the handshake has succeeded or failed. A test needs it
    // to show that the client really did connect.
    std::atomic<int> handshakesBegun{0};
    // Counts connections whose handshake succeeded and which then delivered application data. It
    // stays at zero for a client that checks the certificate.
    std::atomic<int> requestsRead{0};

private:
    // Serves one peer at a time and blocks until that peer finishes or drops its handshake.
    void Serve() {
        for (;;) {
            const int peer = ::accept(listener_, nullptr, nullptr);
            if (peer < 0) return;
            ++handshakesBegun;
            SSL* ssl = SSL_new(ctx_);
            SSL_set_fd(ssl, peer);
            char buffer[1024];
            if (SSL_accept(ssl) == 1 && SSL_read(ssl, buffer, sizeof buffer) > 0) ++requestsRead;
            // SSL_set_fd does not hand over ownership of the descriptor, so it is closed
            // separately.
            SSL_free(ssl);
            ::close(peer);
        }
    }

    EVP_PKEY* key_ = nullptr;
    X509* cert_ = nullptr;
    SSL_CTX* ctx_ = nullptr;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

class AnalyticsClientTest : public ::testing::Test {
protected:
    // Setting ANALYTICS_LOUD in the environment keeps the log on while debugging a test.
    AnalyticsClientTest() { engine::Log::SetQuiet(getenv("ANALYTICS_LOUD") == nullptr); }
    // The quiet setting is global to the program, so it is undone here for the tests that follow.
    ~AnalyticsClientTest() override { engine::Log::SetQuiet(false); }

    AnalyticsClient::Options Options(const std::string& url) {
        AnalyticsClient::Options o;
        o.settings = {kGameKey, kSecret, url, "1.2.3"};
        o.queuePath = dir.File(queueName);
        o.sendInterval = 20ms;
        o.backoffCap = 150ms;
        o.connectTimeout = 1s;
        o.totalTimeout = 3s;
        o.shutdownGrace = 3s;
        o.clock = [this] { return now.load(); };
        o.readIdentity = [this](std::string_view key) { return save->GetString(key); };
        o.writeIdentity = [this](std::string_view key, std::string_view value) { save->SetString(key, value); };
        return o;
    }
    // No keys: events go to the local log only.
    AnalyticsClient::Options Keyless() {
        AnalyticsClient::Options o = Options("");
        o.settings.gameKey.clear();
        o.settings.secretKey.clear();
        o.logPath = dir.File("analytics-events.jsonl");
        return o;
    }
    std::unique_ptr<AnalyticsClient> Start(const std::string& url) {
        auto client = std::make_unique<AnalyticsClient>(Options(url));
        client->Initialize();
        return client;
    }
    static TestCollector::EventsScript Always(TestCollector::Answer answer) {
        return [answer](const json&) { return answer; };
    }
    static std::vector<std::string> Categories(const std::vector<json>& events) {
        std::vector<std::string> out;
        for (const json& e : events) out.push_back(e.value("category", "?"));
        return out;
    }

    // Neither key nor the collector's address reaches the log.
    static void ExpectNoSettingsIn(const engine::Log::Capture& log, const std::string& url) {
        // Drops the scheme, so that host and port are also found in a log line that does not quote
        // the whole URL.
        const std::string address = url.substr(url.find("//") + 2);
        for (const engine::Log::Line& line : log.lines())
            for (const std::string& secret : {std::string(kGameKey), std::string(kSecret), address})
                EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
    }

    testsupport::TempDir dir;
    std::string queueName = "analytics-queue.db";
    std::unique_ptr<engine::ProgressStore> save = engine::ProgressStore::InMemory();  // the identity's copy
    std::atomic<int64_t> now{kStart};
    void KillASession(bool allowed);
};

TEST_F(AnalyticsClientTest, BatchesArriveSignedWithEveryField) {
    TestCollector collector(kGameKey, kSecret);
    collector.serverTs = kStart + 30;  // the device clock runs 30 s slow
    auto client = Start(collector.url());
    client->AddAdEvent(AdAction::Show, AdType::Banner, "AAA_INS_ADS_CALL", "AAA_INS_ADS_CALL");
    client->AddAdEvent(AdAction::Clicked, AdType::Banner, "WELCOME_BONUS", "WELCOME_BONUS");
    client->AddProgressionEvent(ProgressionStatus::Complete, "LEVEL_7");
    client->AddProgressionEvent(ProgressionStatus::Fail, "ADS_FAILCount");
    // Five events: the "user" event from the start and the four added here.
    ASSERT_TRUE(collector.WaitFor([&] { return collector.taken().size() == 5; }));
    const std::vector<json> events = collector.taken();
    EXPECT_EQ(Categories(events), (std::vector<std::string>{"user", "ads", "ads", "progression", "progression"}));
    EXPECT_EQ(events[1]["ad_action"], "show");
    EXPECT_EQ(events[1]["ad_type"], "banner");
    // The SDK name is reduced to lowercase letters and digits, while the placement next to it
    // keeps the name as given.
    EXPECT_EQ(events[1]["ad_sdk_name"], "aaainsadscall");
    EXPECT_EQ(events[1]["ad_placement"], "AAA_INS_ADS_CALL");
    EXPECT_EQ(events[2]["ad_action"], "clicked");
    EXPECT_EQ(events[2]["ad_placement"], "WELCOME_BONUS");
    EXPECT_EQ(events[3]["event_id"], "Complete:LEVEL_7");
    EXPECT_EQ(events[4]["event_id"], "Fail:ADS_FAILCount");
    // The shape of a random UUID: version digit 4, then a variant digit from 8 to b.
    const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> uuids;
    for (const json& e : events) {
        EXPECT_EQ(e["v"], 2);
        EXPECT_EQ(e["user_id"], events[0]["user_id"]);
        EXPECT_EQ(e["session_id"], client->sessionId());
        EXPECT_TRUE(std::regex_match(e["session_id"].get<std::string>(), uuid));
        EXPECT_EQ(e["session_num"], 1);
        EXPECT_EQ(e["client_ts"], kStart + 30) << "moved by the collector's clock";
        EXPECT_EQ(e["build"], "1.2.3");
        EXPECT_EQ(e["platform"], "linux");
        EXPECT_TRUE(std::regex_match(e["os_version"].get<std::string>(), std::regex("linux [0-9]+\\.[0-9]+")));
        for (const char* field : {"sdk_version", "manufacturer", "device"}) EXPECT_TRUE(e[field].is_string()) << field;
        // A missing id is stored as an empty string, so two events without one would collapse into
        // one entry and fail the size check below.
        uuids.insert(e.value("event_uuid", ""));
        EXPECT_FALSE(e.contains("value")) << "no event carries a value";
    }
    EXPECT_EQ(uuids.size(), events.size());
    EXPECT_EQ(collector.badSignatures, 0);
    EXPECT_EQ(collector.inits, 1);
    // Waits instead of checking at once: the collector has taken the batch before the client has
    // read the answer and emptied its queue.
    EXPECT_TRUE(collector.WaitFor([&] { return client->queued() == 0; }));
}

TEST_F(AnalyticsClientTest, A500KeepsTheBatchAndItIsSentOnceAfterBackOff) {
    TestCollector collector(kGameKey, kSecret);
    std::atomic<int> answers{0};
    // The first three batches get a 500 and later ones the default answer, which accepts them.
    collector.Script([&](const json&) {
        return ++answers <= 3 ? TestCollector::Answer{500, "oops"} : TestCollector::Answer{};
    });
    auto client = Start(collector.url());
    for (int i = 1; i <= 20; ++i)
        client->AddProgressionEvent(ProgressionStatus::Complete, "LEVEL_" + std::to_string(i));
    ASSERT_TRUE(collector.WaitFor([&] { return collector.taken().size() == 21; }));
    EXPECT_GE(collector.refused().size(), 3u);
    EXPECT_GE(client->counts().failures.load(), 3);
    std::set<std::string> uuids;
    // Twenty-one taken events with twenty-one different ids show both that none is missing and
    // that no retry was stored twice. The total is the "user" event plus twenty levels.
    for (const json& e : collector.taken()) uuids.insert(e["event_uuid"]);
    EXPECT_EQ(uuids.size(), 21u) << "each event taken exactly once";
    EXPECT_TRUE(collector.WaitFor([&] { return client->queued() == 0; }));
}

// A platform without threads runs the sender's turns itself: nothing goes out between them, a failed
// post waits out its back-off unless woken, each turn notes the open session alive when due, and
// what its transport brings back settles the batch as the thread's own posts do.
TEST_F(AnalyticsClientTest, ThreadlessTurnsPostOnlyWhenCalledAndFollowTheSendersRules) {
    TestCollector collector(kGameKey, kSecret);
    AnalyticsClient::Options o = Options(collector.url());
    o.threadless = true;
    o.sendInterval = 1h;  // a turn finds nothing due unless woken or an answer says go on
    o.aliveInterval = 0ms;
    AnalyticsClient client(o);
    client.Initialize();
    client.AddProgressionEvent(ProgressionStatus::Complete, "LEVEL_1");
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(collector.inits.load(), 0) << "no sender of its own";

    const std::atomic<bool> abort{false};
    CollectorConnection connection(1s, 3s, abort);
    auto post = [&](const AnalyticsClient::Post& p) { client.Settle(p, connection.Post(p.url, p.body, p.signature)); };
    std::optional<AnalyticsClient::Post> init = client.SenderTurn(false);
    ASSERT_TRUE(init && init->init);
    post(*init);
    EXPECT_EQ(collector.inits.load(), 1);

    std::optional<AnalyticsClient::Post> batch = client.SenderTurn(false);  // events wait: due at once
    ASSERT_TRUE(batch && !batch->init);
    client.Settle(*batch, {503, "", ""});
    EXPECT_EQ(client.counts().failures.load(), 1);
    EXPECT_FALSE(client.SenderTurn(false)) << "backing off";
    std::optional<AnalyticsClient::Post> again = client.SenderTurn(true);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->batch.ids, batch->batch.ids);
    post(*again);
    EXPECT_EQ(collector.taken().size(), 2u);
    EXPECT_EQ(client.queued(), 0u);
    EXPECT_EQ(collector.badSignatures.load(), 0);

    now = kStart + 40;
    EXPECT_FALSE(client.SenderTurn(false));
    auto queue = EventQueue::Open(dir.File(queueName), {});
    EXPECT_EQ(json::parse(queue->Value("open_session")).value("last", int64_t(0)), kStart + 40);
}

TEST_F(AnalyticsClientTest, ARefusedConnectionKeepsEventsUntilTheCollectorComesUp) {
    // Nothing listens on this port until the collector below is started on it, so the first
    // connections are refused.
    const int port = TestCollector::FreePort();
    engine::Log::Capture log;
    auto client = Start("http://127.0.0.1:" + std::to_string(port));
    client->AddProgressionEvent(ProgressionStatus::Complete, "LEVEL_1");
    // There is no collector to wait on yet, so the test polls the client's failure count itself,
    // for at most 10 s.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (client->counts().failures < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    ASSERT_GE(client->counts().failures.load(), 2);
    EXPECT_EQ(client->queued(), 2u);
    TestCollector collector(kGameKey, kSecret, port);
    ASSERT_TRUE(collector.WaitFor([&] { return collector.taken().size() == 2; }));
    EXPECT_EQ(collector.taken()[1]["event_id"], "Complete:LEVEL_1");
    // Two or more failures in a row still give a single log line.
    EXPECT_EQ(log.Count("retrying with back-off"), 1);
    ExpectNoSettingsIn(log, collector.url());
    client.reset();  // while the collector is still up to take its session_end
}

TEST_F(AnalyticsClientTest, ACollectorWhoseCertificateIsNotTrustedIsNeverSentAnything) {
    // Declared before the client, so at the end of the test the client goes first and the server
    // thread is not left waiting on it.
    UntrustedTlsServer server;
    auto client = Start(server.url());
    client->AddProgressionEvent(ProgressionStatus::Complete, "LEVEL_1");
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (client->counts().failures < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    // Two failures show that the client tried again after the first refusal and was still not
    // talked into sending.
    ASSERT_GE(client->counts().failures.load(), 2);
    EXPECT_GE(server.handshakesBegun.load(), 2);
    EXPECT_EQ(server.requestsRead.load(), 0) << "the peer was not verified";
    EXPECT_EQ(client->queued(), 2u) << "kept for a collector that can be trusted";
}

// Every 2xx means the collector took the batch: it leaves the queue and is never posted again.
TEST_F(AnalyticsClientTest, Every2xxAnswerTakesTheBatch) {
    for (int status : {200, 201, 202, 204}) {
        SCOPED_TRACE(status);
        queueName = std::to_string(status) + ".db";
        TestCollector collector(kGameKey, kSecret);
        collector.Script(Always({status, status == 204 ? "" : "{}"}));
        AnalyticsClient client(Options(collector.url()));
        for (int i = 1; i <= 3; ++i)
            client.AddProgressionEvent(ProgressionStatus::Complete, "LEVEL_" + std::to_string(i));
        client.Initialize();
        ASSERT_TRUE(collector.WaitFor([&] { return client.queued() == 0; }));
        std::this_thread::sleep_for(200ms);  // many send intervals
        EXPECT_EQ(collector.posts(), 1);
        EXPECT_EQ(collector.taken().size(), 4u);
        EXPECT_EQ(client.counts().sent.load(), 4);
    }
}

// A 400 names the events the collector rejected; it took the others. The named are dropped with a
// line each, and nothing of the batch is posted again.
TEST_F(AnalyticsClientTest, A400DropsTheEventsItNamesAndTheOthersCountAsTaken) {
    TestCollector collector(kGameKey, kSecret);
    collector.Script([&](const json& batch) {
        json reply = json::array();
        for (const json& e : batch)
            if (e.value("event_id", "").find("BAD") != std::string::npos)
                reply.push_back({{"event", e}, {"errors", {{{"error_type", "not_in_range"}, {"path", "/event_id"}}}}});
        return reply.empty() ? TestCollector::Answer{} : TestCollector::Answer{400, reply.dump()};
    });
    engine::Log::Capture log;
    AnalyticsClient client(Options(collector.url()));
    for (const char* name : {"LEVEL_1", "BAD_1", "LEVEL_2", "BAD_2", "LEVEL_3"})
        client.AddProgressionEvent(ProgressionStatus::Complete, name);
    client.Initialize();
    ASSERT_TRUE(collector.WaitFor([&] { return client.queued() == 0; }));
    std::this_thread::sleep_for(200ms);
    std::vector<std::string> ids;
    for (const json& e : collector.taken()) ids.push_back(e.value("event_id", e["category"]));
    EXPECT_EQ(ids, (std::vector<std::string>{"user", "Complete:LEVEL_1", "Complete:LEVEL_2", "Complete:LEVEL_3"}));
    EXPECT_EQ(collector.posts(), 1);
    EXPECT_EQ(log.Count("the collector rejected event"), 2);
    EXPECT_EQ(log.Count("Complete:BAD_1"), 1);
    EXPECT_EQ(client.counts().rejected.load(), 2);
    EXPECT_EQ(client.counts().sent.load(), 4);
}

// A stored row that cannot go as it is could never be matched to the collector's answer: it is dropped,
// with one line, when it is read, and the events behind it go.
TEST_F(AnalyticsClientTest, RowsThatCannotBeSentAreDroppedAndHoldNothingBack) {
    {
        auto q = EventQueue::Open(dir.File(queueName), {});
        q->Add(kStart, R"({"v":2,"category":"progression","event_id":"Complete:NO_ID"})");
        q->Add(kStart, "[1, 2]");
        q->Add(std::numeric_limits<int64_t>::max(),
               R"({"v":2,"category":"progression","event_id":"Complete:FAR","event_uuid":"far"})");
        for (const char* uuid : {"good-1", "good-2"})
            q->Add(kStart,
                   json{{"v", 2}, {"category", "progression"}, {"event_id", "Complete:GOOD"}, {"event_uuid", uuid}}
                       .dump());
    }
    TestCollector collector(kGameKey, kSecret);
    // As the collector does: each event is checked, and those that fail come back in a 400.
    collector.Script([](const json& batch) {
        json reply = json::array();
        for (const json& e : batch) {
            const bool ok = e.is_object() && e.contains("event_uuid") && e["event_uuid"].is_string() &&
                            e["client_ts"].is_number_integer() && e["client_ts"].get<int64_t>() > 0;
            if (!ok) reply.push_back({{"event", e}, {"errors", {{{"error_type", "required"}}}}});
        }
        return reply.empty() ? TestCollector::Answer{} : TestCollector::Answer{400, reply.dump()};
    });
    engine::Log::Capture log;
    auto client = Start(collector.url());
    ASSERT_TRUE(collector.WaitFor([&] { return client->queued() == 0; }));
    std::vector<std::string> ids;
    for (const json& e : collector.taken()) ids.push_back(e.value("event_id", e["category"]));
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"Complete:GOOD", "Complete:GOOD", "user"}));
    EXPECT_EQ(log.Count("cannot be sent as they are"), 1);
    EXPECT_TRUE(collector.refused().empty()) << "none of them was posted";
}

// What the queue file keeps and what the collector answers may hold fields of any kind; one of the
// wrong kind reads as absent instead of ending the program.
TEST_F(AnalyticsClientTest, FieldsOfAnotherKindFromTheQueueFileOrTheCollectorAreReadAsAbsent) {
    // Three objects with fields of the wrong kind, and one value that is valid JSON but not an
    // object at all.
    const char* openSessions[] = {R"({"session_id": 5})", R"({"session_id": "s", "start": "x", "last": [1]})",
                                  R"({"session_num": "two"})", "[1, 2]"};
    for (const char* open : openSessions) {
        SCOPED_TRACE(open);
        // Each round uses the same queue name, so the file is removed to keep events and ids of
        // the last round out.
        std::filesystem::remove(dir.File(queueName));
        // Planted before the client starts, because that is when it looks for a session left open
        // by an earlier run.
        EventQueue::Open(dir.File(queueName), {})->SetValue("open_session", open);
        TestCollector collector(kGameKey, kSecret);
        std::atomic<int> answers{0};
        // The first batch is answered 400 naming an event by a uuid that is a number: nothing is dropped.
        collector.Script([&](const json& batch) {
            if (answers++ > 0) return TestCollector::Answer{};
            json reply = json::array();
            // Copied by value, since the reply changes the id while the received batch stays as it
            // is.
            for (json e : batch) {
                e["event_uuid"] = 7;
                reply.push_back({{"event", e}, {"errors", 3}});
            }
            return TestCollector::Answer{400, reply.dump()};
        });
        auto client = Start(collector.url());
        client->AddProgressionEvent(ProgressionStatus::Complete, "LEVEL_1");
        // Counts by category rather than in total, so the result does not depend on whether a
        // planted session also yields a "session_end".
        const auto count = [&](const char* category) {
            const std::vector<std::string> c = Categories(collector.taken());
            return std::count(c.begin(), c.end(), category);
        };
        // Kept through the 400 and taken once on the retry.
        EXPECT_TRUE(collector.WaitFor([&] { return count("progression") == 1; }));
        EXPECT_EQ(count("user"), 1);
        EXPECT_GE(answers.load(), 2);
    }
}

TEST_F(AnalyticsClientTest, A401StopsSendingForTheSessionAndKeepsTheEvents) {
    struct Case {
        const char* what;
        // One when the init itself is refused, two when the init succeeds and the first batch is
        // refused.
        size_t requests;  // before the refusal stops them
        std::function<void(TestCollector&, bool refuse)> keys;
    } cases[] = {
        {"the init refused", 1, [](TestCollector& c, bool refuse) { c.initStatus = refuse ? 401 : 200; }},
        {"a batch refused", 2,
         [](TestCollector& c, bool refuse) {
             // A null script puts the collector back to its default answer, which accepts the
             // batch.
             c.Script(refuse ? Always({401, "{}"}) : nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A queue file for each case, so the events kept by the first do not turn up in the
        // second.
        queueName = std::string(c.what) + ".db";
        TestCollector collector(kGameKey, kSecret);
        c.keys(collector, true);
        engine::Log::Capture log;
        auto client = Start(collector.url());
        client->AddProgressionEvent(ProgressionStatus::Complete, "LEVEL_1");
        ASSERT_TRUE(collector.WaitFor([&] { return collector.arrivals().size() >= c.requests; }));
        // The wait above ends as soon as enough requests have arrived; this pause gives a client
        // that wrongly goes on sending time to do so before the exact count is checked.
        std::this_thread::sleep_for(300ms);  // many send intervals
        EXPECT_EQ(collector.arrivals().size(), c.requests) << "nothing more is sent this session";
        EXPECT_EQ(log.Count("refused the keys (401)"), 1);
        EXPECT_EQ(client->queued(), 2u);
        ExpectNoSettingsIn(log, collector.url());
        // A new session tries again.
        c.keys(collector, false);
        // Going to the background ends the refused session and coming back starts another. That
        // adds "session_end" and "user" to the two events kept, which makes the four awaited
        // below.
        client->OnBackground();
        client->OnForeground();
        ASSERT_TRUE(collector.WaitFor([&] { return collector.taken().size() == 4; }));
        EXPECT_EQ(Categories(collector.taken()),
                  (std::vector<std::string>{"user", "progression", "session_end", "user"}));
    }
}

// Each fault holds the events back without losing one; once it is mended they all arrive, once each.
TEST_F(AnalyticsClientTest, EveryFaultKeepsTheEventsUntilTheCollectorTakesThemOnce) {
    struct Case {
        const char* what;
        std::function<void(TestCollector&, bool on)> fault;
    } cases[] = {
        {"the init answered 500", [](TestCollector& c, bool on) { c.initStatus = on ? 500 : 200; }},
        {"answers slower than the total timeout", [](TestCollector& c, bool on) { c.answerDelayMs = on ? 1500 : 0; }},
        {"bytes that are not HTTP", [](TestCollector& c, bool on) { c.garbage = on; }},
        {"a 400 that names no event",
         [](TestCollector& c, bool on) {
             // The body is not JSON and names no event, so the client cannot tell which to drop
             // and must treat the answer as a failure of the whole batch.
             c.Script(on ? Always({400, "<html>Bad Request</html>"}) : nullptr);
         }},
        {"a 413 for every batch, however small",
         [](TestCollector& c, bool on) {
             // Making the batch smaller does not help here; even a single refused event must stay
             // queued rather than be thrown away as too large.
             c.Script(on ? Always({413, ""}) : nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        queueName = std::string(c.what) + ".db";
        TestCollector collector(kGameKey, kSecret);
        c.fault(collector, true);
        engine::Log::Capture log;
        AnalyticsClient::Options o = Options(collector.url());
        o.totalTimeout = 250ms;
        AnalyticsClient client(o);
        client.Initialize();
        for (int i = 1; i <= 5; ++i)
            client.AddProgressionEvent(ProgressionStatus::Complete, "LEVEL_" + std::to_string(i));
        ASSERT_TRUE(collector.WaitFor([&] { return client.counts().failures >= 2; }));
        EXPECT_TRUE(collector.taken().empty());
        // The "user" event and five levels, none lost and, as the next check shows, none given up
        // as rejected.
        EXPECT_EQ(client.queued(), 6u);
        EXPECT_EQ(client.counts().rejected.load(), 0);
        c.fault(collector, false);
        // An empty queue means the client has seen its last batch accepted, so the list copied
        // next is complete.
        ASSERT_TRUE(collector.WaitFor([&] { return client.queued() == 0; }));
        const std::vector<json> taken = collector.taken();
        std::set<std::string> uuids;
        for (const json& e : taken) uuids.insert(e["event_uuid"]);
        EXPECT_EQ(taken.size(), 6u);
        EXPECT_EQ(uuids.size(), taken.size()) << "none sent twice";
        EXPECT_EQ(log.Count("retrying with back-off"), 1) << "one line for a run of failures";
        ExpectNoSettingsIn(log, collector.url());
    }
}

// While a post hangs on the collector, every call of the game returns: none waits for the answer.
TEST_F(AnalyticsClientTest, TheGamesCallsReturnWhileAPostHangs) {
    TestCollector collector(kGameKey, kSecret);
    // Below the 3 s total timeout, so the post hangs without counting as a failure.
    collector.answerDelayMs = 1000;
    auto client = Start(collector.url());
    ASSERT_TRUE(collector.WaitFor([&] { return collector.arrivals().size() == 2; })) << "init, then a batch";
    for (int i = 0; i < 50; ++i) client->AddAdEvent(AdAction::Show, AdType::Banner, "AAA_INS_ADS_CALL", "P");
    client->OnBackground();
    client->OnForeground();
    EXPECT_EQ(client->counts().failures.load(), 0) << "the hanging post has not been answered yet";
    // The batch on its way still counts as queued, because events leave the queue only once they
    // have been answered.
    EXPECT_EQ(client->queued(), 53u) << "user, 50 adds, session_end, user";
    // Lifts the delay so that the client's shutdown at the end of the test gets quick answers.
    collector.answerDelayMs = 0;
}

// The waits between tries double from the send interval and stop growing at the cap.
TEST_F(AnalyticsClientTest, RetriesBackOffExponentiallyUpToTheCap) {
    TestCollector collector(kGameKey, kSecret);
    collector.initStatus = 500;
    AnalyticsClient::Options o = Options(collector.url());
    o.sendInterval = 20ms;
    o.backoffCap = 160ms;
    AnalyticsClient client(o);
    client.Initialize();
    ASSERT_TRUE(collector.WaitFor([&] { return collector.arrivals().size() >= 9; }));
    const auto t = collector.arrivals();
    auto gap = [&](size_t i) { return std::chrono::duration_cast<std::chrono::milliseconds>(t[i + 1] - t[i]); };
    const std::chrono::milliseconds expected[] = {20ms, 40ms, 80ms, 160ms, 160ms};
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_GE(gap(i), expected[i] - 5ms) << "wait " << i;
    // Doubling on past the cap would take 10 s over these five waits.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(t[8] - t[3]), 2000ms);
}

TEST(AnalyticsRetry, TheFirstRetryWaitsTheSendIntervalAndEachFurtherOneDoubles) {
    struct Case {
        int failures;
        std::chrono::milliseconds wait;
    } cases[] = {{1, 5s}, {2, 10s}, {3, 20s}, {6, 160s}, {7, 300s}, {1000, 300s}};
    for (const Case& c : cases)
        EXPECT_EQ(AnalyticsClient::RetryWait(5s, 300s, c.failures), c.wait) << c.failures << " failures";
}

TEST_F(AnalyticsClientTest, A413HalvesTheBatchUntilItFits) {
    TestCollector collector(kGameKey, kSecret);
    std::mutex sizesMutex;
    std::vector<size_t> sizes;
    collector.Script([&](const json& batch) {
        // The script may run on the collector's thread while the test reads the sizes, so both
        // take this lock.
        std::lock_guard lock(sizesMutex);
        sizes.push_back(batch.size());
        return batch.size() > 3 ? TestCollector::Answer{413, ""} : TestCollector::Answer{};
    });
    AnalyticsClient::Options o = Options(collector.url());
    o.maxBatch = 16;
    AnalyticsClient client(o);
    // Added before Initialize, so that the first batch already holds all thirteen events: twelve
    // levels and the "user" event. The limit of 16 lets them go out together.
    for (int i = 0; i < 12; ++i) client.AddProgressionEvent(ProgressionStatus::Complete, "LEVEL_" + std::to_string(i));
    client.Initialize();
    ASSERT_TRUE(collector.WaitFor([&] { return collector.taken().size() == 13; }));
    EXPECT_EQ(collector.taken()[1]["event_id"], "Complete:LEVEL_0") << "oldest first";
    std::lock_guard lock(sizesMutex);
    // Thirteen is refused and halved to 6, which is refused and halved to 3, which fits. The
    // thirteen events then go out as four batches of 3 and one of 1.
    EXPECT_EQ(sizes, (std::vector<size_t>{13, 6, 3, 3, 3, 3, 1})) << "halved at each 413, then kept at what fits";
}

TEST_F(AnalyticsClientTest, SessionsStartAndEndWithTheAppAndTheirLengths) {
    TestCollector collector(kGameKey, kSecret);
    collector.serverTs = kStart;
    std::string userId;
    {
        auto client = Start(collector.url());
        // The first session runs from 0 to 60 s. The 40 s spent in the background belong to no
        // session, and the second runs from 100 to 130 s, which gives the lengths 60 and 30
        // checked below.
        now = kStart + 60;
        client->OnBackground();
        now = kStart + 100;
        client->OnForeground();
        client->AddProgressionEvent(ProgressionStatus::Complete, "LEVEL_2");
        now = kStart + 130;
        client->Shutdown();
    }
    ASSERT_TRUE(collector.WaitFor([&] { return collector.taken().size() == 5; }));
    {
        // Opens the same queue file as the first client, which is how the user id and the session
        // count carry over. Leaving this scope destroys the client and so ends the third session.
        auto again = Start(collector.url());
        ASSERT_TRUE(collector.WaitFor([&] { return collector.taken().size() == 6; }));
    }
    ASSERT_TRUE(collector.WaitFor([&] { return collector.taken().size() == 7; })) << "the quit's session_end";
    const std::vector<json> e = collector.taken();
    EXPECT_EQ(Categories(e), (std::vector<std::string>{"user", "session_end", "user", "progression", "session_end",
                                                       "user", "session_end"}));
    EXPECT_EQ(e[1]["length"], 60);
    EXPECT_EQ(e[4]["length"], 30);
    EXPECT_EQ(e[1]["session_id"], e[0]["session_id"]);
    EXPECT_NE(e[2]["session_id"], e[0]["session_id"]);
    EXPECT_EQ(e[4]["session_id"], e[2]["session_id"]);
    const std::vector<int> nums = {e[0]["session_num"], e[2]["session_num"], e[5]["session_num"]};
    EXPECT_EQ(nums, (std::vector<int>{1, 2, 3}));
    for (const json& x : e) EXPECT_EQ(x["user_id"], e[0]["user_id"]) << "one user, kept across runs";
}

// The child adds, says so, and is killed at once; the next start sends everything it had added, and
// closes the session the child died in.
TEST_F(AnalyticsClientTest, AddsThatReturnedSurviveAKilledProcess) {
    constexpr int kAdds = 40;
    testsupport::ReportingChild child([&](int report) {
        AnalyticsClient::Options o = Options("http://127.0.0.1:" + std::to_string(TestCollector::FreePort()));
        now = kStart + 5;
        auto client = std::make_unique<AnalyticsClient>(o);
        client->Initialize();
        for (int i = 0; i < kAdds; ++i)
            client->AddAdEvent(AdAction::Show, AdType::Banner, "KILLED_" + std::to_string(i), "P");
        const char done = 1;
        if (write(report, &done, 1) != 1) _exit(2);
        for (;;) pause();
    });
    ASSERT_TRUE(child.started());
    char done = 0;
    ASSERT_TRUE(child.Read(&done));
    const int status = child.KillAndWait();
    ASSERT_TRUE(WIFSIGNALED(status));

    TestCollector collector(kGameKey, kSecret);
    now = kStart + 20;
    auto client = Start(collector.url());
    ASSERT_TRUE(collector.WaitFor([&] { return collector.taken().size() == kAdds + 3; }));
    const std::vector<json> e = collector.taken();
    EXPECT_EQ(e[0]["category"], "user");
    for (int i = 0; i < kAdds; ++i) EXPECT_EQ(e[size_t(i) + 1]["ad_placement"], "P");
    EXPECT_EQ(e[kAdds]["ad_sdk_name"], "killed" + std::to_string(kAdds - 1));
    const json& crashEnd = e[kAdds + 1];
    EXPECT_EQ(crashEnd["category"], "session_end");
    EXPECT_EQ(crashEnd["session_id"], e[0]["session_id"]) << "the end of the session the child died in";
    EXPECT_EQ(e[kAdds + 2]["category"], "user");
    EXPECT_EQ(e[kAdds + 2]["session_num"], 2);
}

TEST_F(AnalyticsClientTest, WithoutKeysEventsGoToAReadableLocalLogAndNothingIsQueued) {
    AnalyticsClient::Options o = Keyless();
    {
        AnalyticsClient client(o);
        client.Initialize();
        client.AddProgressionEvent(ProgressionStatus::Complete, "LEVEL_4");
        EXPECT_EQ(client.queued(), 0u);
    }
    std::ifstream in(o.logPath);
    std::vector<json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    EXPECT_EQ(Categories(lines), (std::vector<std::string>{"user", "progression", "session_end"}));
    EXPECT_EQ(lines[1]["event_id"], "Complete:LEVEL_4");
    EXPECT_EQ(lines[1]["client_ts"], kStart);
}

// A connection of another program holding the file: nothing else may read or write it meanwhile.
class HeldFile {
public:
    explicit HeldFile(const std::string& path) {
        sqlite3_open(path.c_str(), &db_);
        sqlite3_exec(db_, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM kept;", nullptr,
                     nullptr, nullptr);
    }
    ~HeldFile() { sqlite3_close(db_); }

private:
    sqlite3* db_ = nullptr;
};

// The user id and session count outlive a queue file that is lost (damaged, foreign, emptied) or held
// by another program. Only a file that is not a queue is moved aside; a held one keeps its events.
TEST_F(AnalyticsClientTest, TheIdentityOutlivesALostOrHeldQueueFile) {
    using Spoil = std::function<std::shared_ptr<void>(const std::string&)>;
    struct Case {
        const char* what;
        Spoil spoil;
        bool movedAside;
        const char* line;
    } cases[] = {
        {"cut short",
         [](const std::string& p) {
             std::filesystem::resize_file(p, std::filesystem::file_size(p) / 2);
             return nullptr;
         },
         true, "is not a valid event queue"},
        {"zeroed",
         [](const std::string& p) {
             std::ofstream(p, std::ios::binary | std::ios::in) << std::string(std::filesystem::file_size(p), '\0');
             return nullptr;
         },
         true, "is not a valid event queue"},
        {"another program's database",
         [](const std::string& p) {
             std::filesystem::remove(p);
             engine::ProgressStore::Open(p)->SetInt("M_LEVEL_NO", 3);
             return nullptr;
         },
         true, "is not a valid event queue"},
        {"emptied",
         [](const std::string& p) {
             std::filesystem::resize_file(p, 0);
             return nullptr;
         },
         false, "is an empty file"},
        {"held by another program", [](const std::string& p) { return std::make_shared<HeldFile>(p); }, false,
         "in use by another program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir folder;
        const std::string path = folder.File("queue.db");
        queueName = path;  // an absolute path: File() keeps it
        save = engine::ProgressStore::InMemory();
        TestCollector collector(kGameKey, kSecret);
        const auto users = [&] {
            std::vector<json> out;
            for (const json& e : collector.taken())
                if (e["category"] == "user") out.push_back(e);
            return out;
        };
        Start(collector.url()).reset();
        ASSERT_EQ(users().size(), 1u);
        std::shared_ptr<void> held = c.spoil(path);
        engine::Log::Capture log;
        auto client = Start(collector.url());
        ASSERT_TRUE(collector.WaitFor([&] { return users().size() == 2; }));
        EXPECT_EQ(users()[1]["user_id"], users()[0]["user_id"]);
        EXPECT_EQ(users()[1]["session_num"], 2);
        EXPECT_TRUE(log.Contains(c.line));
        client.reset();
        held.reset();
        int aside = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            aside += entry.path().filename().string().find("queue.db.corrupt-") == 0;
        EXPECT_EQ(aside > 0, c.movedAside);
        if (std::string(c.what) == "held by another program") {
            EXPECT_EQ(EventQueue::Open(path, {})->Value("user_id"), users()[0]["user_id"]) << "the file as it was";
        }
    }
}

// A child process runs a session (the player's choice as given) well past its start, noting it alive
// on a short timer, and is killed before it ends it.
void AnalyticsClientTest::KillASession(bool allowed) {
    testsupport::ReportingChild child([&](int report) {
        AnalyticsClient::Options o = Options("http://127.0.0.1:" + std::to_string(TestCollector::FreePort()));
        o.aliveInterval = 20ms;
        auto client = std::make_unique<AnalyticsClient>(o);
        client->SetCollectionAllowed(allowed);
        client->Initialize();
        now = kStart + 95;
        std::this_thread::sleep_for(300ms);  // many notes
        const char done = 1;
        if (write(report, &done, 1) != 1) _exit(2);
        for (;;) pause();
    });
    ASSERT_TRUE(child.started());
    char done = 0;
    ASSERT_TRUE(child.Read(&done));
    child.KillAndWait();
}

// An open session notes on a timer that it is alive, so a process killed long after its last event
// still gets the session's length in the end sent for it at the next start.
TEST_F(AnalyticsClientTest, AKilledSessionsEndHasItsLengthWithoutLaterEvents) {
    KillASession(true);
    TestCollector collector(kGameKey, kSecret);
    now = kStart + 200;
    auto client = Start(collector.url());
    ASSERT_TRUE(collector.WaitFor([&] { return collector.taken().size() == 3; }));
    const json crashEnd = collector.taken()[1];
    EXPECT_EQ(crashEnd["category"], "session_end");
    EXPECT_EQ(crashEnd["length"], 95);
}

// A session the player declined leaves no mark of itself: a later run that may send sends no end for it.
TEST_F(AnalyticsClientTest, AKilledDeclinedSessionGetsNoEndFromALaterRun) {
    KillASession(false);
    TestCollector collector(kGameKey, kSecret);
    now = kStart + 200;
    auto client = Start(collector.url());
    ASSERT_TRUE(collector.WaitFor([&] { return client->queued() == 0 && !collector.taken().empty(); }));
    EXPECT_EQ(Categories(collector.taken()), std::vector<std::string>{"user"});
}

// Tampered values in the queue file and a collector clock far out are refused with a line or held in
// range: nothing wraps on its way to the collector.
TEST_F(AnalyticsClientTest, OutOfRangeKeptValuesAndClocksAreRefusedWithALine) {
    constexpr long long kMin = std::numeric_limits<long long>::min();
    struct Case {
        const char* key;
        const char* value;
        long long serverTs;
        int64_t sessionNum;  // of the new session
        const char* line;    // "" for none
    } cases[] = {
        {"session_num", "9223372036854775807", kStart, 1, "session number kept in the queue file"},
        {"session_num", "9223372036854775808", kStart, 1, "session number kept in the queue file"},
        {"session_num", "-4", kStart, 1, "session number kept in the queue file"},
        {"session_num", "2147483647", kStart, 2147483647, ""},
        {"open_session",
         R"({"session_id":"s","session_num":3,"start":-9223372036854775808,"last":9223372036854775807})", kStart, 1,
         "missing or out of range"},
        {"open_session", R"({"session_id":"s","session_num":9223372036854775808,"start":5,"last":9})", kStart, 1,
         "missing or out of range"},
        {"user_id", "u-1", kMin, 1, "the collector's clock"},
        {"user_id", "u-1", std::numeric_limits<long long>::max(), 1, "the collector's clock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value + " " + std::to_string(c.serverTs));
        std::filesystem::remove(dir.File(queueName));
        save = engine::ProgressStore::InMemory();
        EventQueue::Open(dir.File(queueName), {})->SetValue(c.key, c.value);
        TestCollector collector(kGameKey, kSecret);
        collector.serverTs = c.serverTs;
        engine::Log::Capture log;
        auto client = Start(collector.url());
        ASSERT_TRUE(collector.WaitFor([&] { return client->queued() == 0 && !collector.taken().empty(); }));
        const std::vector<json> taken = collector.taken();
        EXPECT_EQ(Categories(taken), std::vector<std::string>{"user"}) << "no end for an impossible session";
        EXPECT_EQ(taken[0]["session_num"], c.sessionNum);
        EXPECT_EQ(taken[0]["client_ts"], kStart) << "the device's time, not a wrapped one";
        if (*c.line != '\0') {
            EXPECT_EQ(log.Count(c.line), 1);
        }
        client.reset();
    }
}

// A player who declines analytics gets nothing kept: no queue entry, no local line, no session event;
// allowing it again keeps what comes after.
TEST_F(AnalyticsClientTest, DeclinedAnalyticsKeepsNothingUntilAllowedAgain) {
    AnalyticsClient::Options keyless = Keyless();
    {
        AnalyticsClient client(keyless);
        client.SetCollectionAllowed(false);
        client.Initialize();
        client.AddProgressionEvent(ProgressionStatus::Complete, "LEVEL_4");
        client.AddAdEvent(AdAction::Show, AdType::Banner, "AAA_INS_ADS_CALL", "AAA_INS_ADS_CALL");
        client.SetCollectionAllowed(true);
        client.AddProgressionEvent(ProgressionStatus::Complete, "LEVEL_5");
    }
    std::ifstream in(keyless.logPath);
    std::vector<json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    EXPECT_EQ(Categories(lines), (std::vector<std::string>{"progression", "session_end"}));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0]["event_id"], "Complete:LEVEL_5");

    // With keys, nothing reaches the queue while declined (the collector is never up).
    AnalyticsClient::Options keyed = Options("http://127.0.0.1:" + std::to_string(TestCollector::FreePort()));
    AnalyticsClient client(keyed);
    client.SetCollectionAllowed(false);
    client.Initialize();
    client.AddProgressionEvent(ProgressionStatus::Complete, "LEVEL_4");
    EXPECT_EQ(client.queued(), 0u);
}

// Events before the player's first answer wait: kept in order when they allow, gone when they decline,
// and a declined wait leaves nothing in the queue either.
TEST_F(AnalyticsClientTest, EventsHeldForTheFirstAnswerAreKeptOnYesAndDroppedOnNo) {
    for (const bool allowed : {true, false}) {
        SCOPED_TRACE(allowed ? "allowed" : "declined");
        AnalyticsClient::Options keyless = Keyless();
        std::filesystem::remove(keyless.logPath);
        {
            AnalyticsClient client(keyless);
            client.HoldCollectionUntilAnswered();
            client.Initialize();
            client.AddProgressionEvent(ProgressionStatus::Complete, "LEVEL_1");
            EXPECT_EQ(std::filesystem::exists(keyless.logPath) ? std::filesystem::file_size(keyless.logPath) : 0u, 0u);
            client.SetCollectionAllowed(allowed);
            client.AddProgressionEvent(ProgressionStatus::Complete, "LEVEL_2");
        }
        std::ifstream in(keyless.logPath);
        std::vector<json> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
        if (allowed) {
            ASSERT_EQ(Categories(lines),
                      (std::vector<std::string>{"user", "progression", "progression", "session_end"}));
            EXPECT_EQ(lines[1]["event_id"], "Complete:LEVEL_1");
        } else {
            EXPECT_TRUE(lines.empty());
        }
    }
    AnalyticsClient client(Options("http://127.0.0.1:" + std::to_string(TestCollector::FreePort())));
    client.HoldCollectionUntilAnswered();
    client.Initialize();
    client.AddProgressionEvent(ProgressionStatus::Complete, "LEVEL_1");
    client.SetCollectionAllowed(false);
    EXPECT_EQ(client.queued(), 0u);
}

}  // namespace
}  // namespace services
