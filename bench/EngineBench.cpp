/*
 * Measures the engine's per-frame overhead and the cost of single reads and writes on a
 * file-backed progress store. The frame and routine cases build their scene and run one frame
 * before the timed loop, so set-up stays out of the figures. The store cases share one path per
 * process, so each must close its store and delete the files before the next opens it.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ProgressStore.h"
#include "support/HeadlessRunner.h"

namespace {

struct Idle : engine::Component {
    int ticks = 0;
    void Update() override { ++ticks; }
};

// One whole frame with 1000 idle components: the floor every scene pays.
void BM_FrameOf1000IdleComponents(benchmark::State& state) {
    engine::Engine engine;
    testsupport::HeadlessRunner run(engine);
    for (int i = 0; i < 1000; ++i) engine.scene().CreateObject("Idle").AddComponent<Idle>();
    run.Frames(1);
    for (auto _ : state) engine.Step(engine::kHeadlessFrameTime);
}
BENCHMARK(BM_FrameOf1000IdleComponents);

struct Waiter : engine::Component {
    engine::Routine Loop() {
        // Never finishes, so the number of waiting routines stays the same through every
        // iteration.
        for (;;) co_await NextFrame();
    }
};

// 10,000 routines that all wake every frame: one frame resumes each of them once.
void BM_Resume10000Routines(benchmark::State& state) {
    engine::Engine engine;
    testsupport::HeadlessRunner run(engine);
    for (int i = 0; i < 100; ++i) {
        auto* w = engine.scene().CreateObject("Waiter").AddComponent<Waiter>();
        for (int r = 0; r < 100; ++r) w->StartRoutine(w->Loop());
    }
    run.Frames(1);
    // Calls the routine module directly instead of Step, which keeps the rest of a frame out of
    // the timing.
    for (auto _ : state) engine.routines().ResumeDue();
    // 100 objects with 100 routines each make the 10,000 items per iteration.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Resume10000Routines);

std::string BenchStorePath() {
    return (std::filesystem::temp_directory_path() / ("kiteduel-bench-" + std::to_string(getpid()) + ".db")).string();
}

void RemoveStore(const std::string& path) {
    // SQLite may keep -wal and -shm files beside the database; remove just returns false for one
    // that isn't there.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
}

void BM_StoreRead(benchmark::State& state) {
    const std::string path = BenchStorePath();
    {
        engine::Log::SetQuiet(true);
        auto store = engine::ProgressStore::Open(path);
        for (int i = 0; i < 200; ++i) store->SetInt("KEY_" + std::to_string(i), i);
        // The key read is not among the 200 written above, so this times a lookup that finds no
        // row.
        for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("TOTAL_COINS"));
    }
    RemoveStore(path);
}
BENCHMARK(BM_StoreRead);

// A write that reaches the file as its own transaction (the median is what a player feels).
void BM_StoreWrite(benchmark::State& state) {
    const std::string path = BenchStorePath();
    {
        engine::Log::SetQuiet(true);
        auto store = engine::ProgressStore::Open(path);
        int value = 0;
        // Counting up makes every write change the stored value.
        for (auto _ : state) store->SetInt("TOTAL_COINS", ++value);
    }
    RemoveStore(path);
}
BENCHMARK(BM_StoreWrite)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace
