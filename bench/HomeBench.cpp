#include <benchmark/benchmark.h>

#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ProgressStore.h"
#include "game/common/StoreKeys.h"
#include "scenes/Scenes.h"
#include "support/HeadlessRunner.h"

namespace {

// One headless frame of the home scene with the daily bonus on offer. Argument: the length in MB of a
// tampered stored day ("ACCEPT_DAY"); 0 stores a weekday name. A frame must cost the same either way.
void BM_HomeFrameWithStoredDay(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    engine::Engine engine(5);
    auto store = engine::ProgressStore::InMemory();
    const auto megabytes = size_t(state.range(0));
    store->SetString(game::keys::kAcceptDay,
                     megabytes == 0 ? std::string("Someday") : std::string(megabytes << 20, 'M'));
    engine.Provide<engine::ProgressStore>(store.get());
    scenes::RegisterScenes(engine);
    testsupport::HeadlessRunner run(engine);
    engine.LoadScene("Home");
    run.Frames(3);
    for (auto _ : state) engine.Step(engine::kHeadlessFrameTime);
    engine::Log::SetQuiet(false);
}
BENCHMARK(BM_HomeFrameWithStoredDay)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
