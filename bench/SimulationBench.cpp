#include <benchmark/benchmark.h>

#include <chrono>

#include "app/Game.h"
#include "engine/Log.h"

namespace {

// The balancing run's speed: a level played by the autopilot from the program's start (home, loading,
// play, the results) headless at the fixed step, as --simulate 1 does without writing the report.
// game_x_realtime is game seconds simulated per wall second.
void BM_SimulatedLevel(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    double gameSeconds = 0.0, wallSeconds = 0.0;
    long levels = 0;
    uint64_t seed = 1;
    for (auto _ : state) {
        app::Options options;
        options.simulate = 1;
        options.seed = seed++;
        const auto start = std::chrono::steady_clock::now();
        app::Game game(options);
        if (game.Run() != 0) {
            state.SkipWithError("the run failed");
            break;
        }
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        gameSeconds += game.playLog()->playSeconds();
        levels += long(game.playLog()->levels().size());
    }
    state.counters["game_x_realtime"] = wallSeconds > 0.0 ? gameSeconds / wallSeconds : 0.0;
    state.counters["game_s_per_level"] = levels > 0 ? gameSeconds / double(levels) : 0.0;
    engine::Log::SetQuiet(false);
}
BENCHMARK(BM_SimulatedLevel)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
