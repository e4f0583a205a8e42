#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/Log.h"
#include "services/analytics/AnalyticsClient.h"
#include "services/analytics/CollectorEvents.h"
#include "services/analytics/Signing.h"

namespace {

std::string BenchQueuePath() {
    return (std::filesystem::temp_directory_path() / ("kiteduel-bench-queue-" + std::to_string(getpid()) + ".db"))
        .string();
}

// One ad event as the game adds it on the main thread: built, and written through to the queue file
// in its own transaction. No sender runs, so only the add is timed; the queue's cap is the real one.
void BM_AnalyticsAdd(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    const std::string path = BenchQueuePath();
    {
        services::AnalyticsClient::Options options;
        options.settings = {"bench-game-key", "bench-secret-key", "http://127.0.0.1:9", "bench"};
        options.queuePath = path;
        services::AnalyticsClient client(options);
        for (auto _ : state)
            client.AddAdEvent(services::AdAction::Show, services::AdType::Banner, "AAA_INS_ADS_CALL",
                              "AAA_INS_ADS_CALL");
    }
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
}
BENCHMARK(BM_AnalyticsAdd)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// What the sender does with a full batch before posting it: the JSON array, gzip, the signature.
void BM_AnalyticsBatchOf500(benchmark::State& state) {
    const services::CollectorDevice device = services::CollectorDevice::OfThisMachine("bench");
    const services::CollectorSession session{"0b3d9f5e-5a4e-4c59-9a11-3f1f6b1d2c3e",
                                             "7e2c1f0a-9b8d-4e6f-8a5b-1c2d3e4f5a6b", 12};
    std::vector<services::EventQueue::Row> rows;
    for (int i = 0; i < 500; ++i) {
        nlohmann::json event =
            i % 5 == 0 ? services::ProgressionEvent(services::ProgressionStatus::Complete, "LEVEL_" + std::to_string(i))
                       : services::AdEvent(services::AdAction::Show, services::AdType::Banner, "FF_INS_FAIL_1_Admob",
                                           "FF_INS_FAIL_1_Admob");
        char uuid[40];
        std::snprintf(uuid, sizeof uuid, "00000000-0000-4000-8000-%012d", i);
        rows.push_back({i + 1, 1800000000 + i, services::WithCommonFields(event, device, session, uuid).dump()});
    }
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string body = services::Gzip(services::EventsBody(rows, 3));
        benchmark::DoNotOptimize(services::SignatureOf(body, "bench-secret-key"));
        bytes = body.size();
    }
    state.counters["gzip_bytes"] = double(bytes);
}
BENCHMARK(BM_AnalyticsBatchOf500)->Unit(benchmark::kMicrosecond);

}  // namespace
