#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/ProgressStore.h"
#include "services/analytics/AnalyticsClient.h"
#include "services/analytics/CollectorEvents.h"
#include "services/analytics/Signing.h"
#include "support/TestCollector.h"

namespace {

constexpr const char* kGameKey = "bench-game-key";
constexpr const char* kSecret = "bench-secret-key";

std::string BenchPath(const char* what) {
    return (std::filesystem::temp_directory_path() /
            ("kiteduel-bench-" + std::string(what) + "-" + std::to_string(getpid()) + ".db"))
        .string();
}

void RemoveDatabase(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
}

void AddOne(services::AnalyticsClient& client) {
    client.AddAdEvent(services::AdAction::Show, services::AdType::Banner, "AAA_INS_ADS_CALL", "AAA_INS_ADS_CALL");
}

// Times each call of `step` on its own and reports the tail: a frame waits for the slowest add, not
// the average one.
template <typename Step>
void TimeEachCall(benchmark::State& state, Step step) {
    std::vector<double> micros;
    micros.reserve(size_t(state.max_iterations));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        step();
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(micros.begin(), micros.end());
    const auto at = [&](double q) { return micros[std::min(micros.size() - 1, size_t(q * double(micros.size())))]; };
    state.counters["p50_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["p99.9_us"] = at(0.999);
    state.counters["max_us"] = micros.back();
}

// One ad event as the game adds it on the main thread: built, and written through to the queue file
// in its own transaction. No sender runs, so only the add is timed; the queue's cap is the real one.
void BM_AnalyticsAdd(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    const std::string path = BenchPath("queue");
    {
        services::AnalyticsClient::Options options;
        options.settings = {kGameKey, kSecret, "http://127.0.0.1:9", "bench"};
        options.queuePath = path;
        services::AnalyticsClient client(options);
        for (auto _ : state) AddOne(client);
    }
    RemoveDatabase(path);
}
BENCHMARK(BM_AnalyticsAdd)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// The tail of the same add with no sender: what the file system and the machine cost by themselves.
void BM_AnalyticsAddTail(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    const std::string path = BenchPath("tail-queue");
    {
        services::AnalyticsClient::Options options;
        options.settings = {kGameKey, kSecret, "http://127.0.0.1:9", "bench"};
        options.queuePath = path;
        services::AnalyticsClient client(options);
        TimeEachCall(state, [&] { AddOne(client); });
    }
    RemoveDatabase(path);
}
BENCHMARK(BM_AnalyticsAddTail)->Iterations(20000)->Unit(benchmark::kMicrosecond);

// The same add while the sender thread posts every batch to a collector on this machine as fast as it
// takes them, reading and removing rows and checkpointing the queue beside the adds.
void BM_AnalyticsAddWhileSending(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    const std::string path = BenchPath("sending-queue");
    {
        testsupport::TestCollector collector(kGameKey, kSecret);
        services::AnalyticsClient::Options options;
        options.settings = {kGameKey, kSecret, collector.url(), "bench"};
        options.queuePath = path;
        options.sendInterval = std::chrono::milliseconds(20);
        services::AnalyticsClient client(options);
        client.Initialize();
        TimeEachCall(state, [&] { AddOne(client); });
        state.counters["taken"] = double(collector.taken().size());
        client.Shutdown();
    }
    RemoveDatabase(path);
}
BENCHMARK(BM_AnalyticsAddWhileSending)->Iterations(20000)->Unit(benchmark::kMicrosecond);

// Beside it: one save-store write, the same kind of transaction, with nothing else on the file.
void BM_StoreWriteTail(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    const std::string path = BenchPath("store");
    {
        auto store = engine::ProgressStore::Open(path);
        int value = 0;
        TimeEachCall(state, [&] { store->SetInt("TOTAL_COINS", ++value); });
    }
    RemoveDatabase(path);
}
BENCHMARK(BM_StoreWriteTail)->Iterations(20000)->Unit(benchmark::kMicrosecond);

// What the sender does with a full batch (as many events as it sends at once) before posting it: the
// JSON array, gzip, the signature.
void BM_AnalyticsBatch(benchmark::State& state) {
    const size_t events = services::AnalyticsClient::Options{}.maxBatch;
    const services::CollectorDevice device = services::CollectorDevice::OfThisMachine("bench");
    const services::CollectorSession session{"0b3d9f5e-5a4e-4c59-9a11-3f1f6b1d2c3e",
                                             "7e2c1f0a-9b8d-4e6f-8a5b-1c2d3e4f5a6b", 12};
    std::vector<services::EventQueue::Row> rows;
    for (size_t i = 0; i < events; ++i) {
        nlohmann::json event =
            i % 5 == 0 ? services::ProgressionEvent(services::ProgressionStatus::Complete, "LEVEL_" + std::to_string(i))
                       : services::AdEvent(services::AdAction::Show, services::AdType::Banner, "FF_INS_FAIL_1_Admob",
                                           "FF_INS_FAIL_1_Admob");
        char uuid[40];
        std::snprintf(uuid, sizeof uuid, "00000000-0000-4000-8000-%012zu", i);
        rows.push_back(
            {int64_t(i) + 1, 1800000000 + int64_t(i), services::WithCommonFields(event, device, session, uuid).dump()});
    }
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string body = services::Gzip(services::EventsBody(rows, 3).body);
        benchmark::DoNotOptimize(services::SignatureOf(body, kSecret));
        bytes = body.size();
    }
    state.counters["events"] = double(events);
    state.counters["gzip_bytes"] = double(bytes);
}
BENCHMARK(BM_AnalyticsBatch)->Unit(benchmark::kMicrosecond);

}  // namespace
