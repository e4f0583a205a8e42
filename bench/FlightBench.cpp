#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ProgressStore.h"
#include "game/common/StoreKeys.h"
#include "game/flight/AI_Kite.h"
#include "game/flight/AI_Spawing.h"
#include "scenes/Scenes.h"
#include "support/HeadlessRunner.h"

namespace {

int Opponents(engine::Engine& engine) {
    int n = 0;
    for (const auto& o : engine.scene().objects()) n += o->GetComponent<game::AI_Kite>() != nullptr ? 1 : 0;
    return n;
}

// More opponent slots on a grid down the field, each with the scene's own opponent template.
void AddSlots(engine::Engine& engine, int count) {
    engine::GameObject* first = engine.Find("AI_Spawner_1");
    if (!first || count <= 0) return;
    const auto prefab = first->GetComponent<game::AI_Spawing>()->prefab;
    const int columns = int(std::ceil(std::sqrt(double(count))));
    for (int i = 0; i < count; ++i) {
        engine::GameObject& slot = engine.scene().CreateObject("AI_Spawner_Extra");
        slot.transform().SetPosition({-40.0f + 80.0f * float(i % columns) / float(columns), -1.5f,
                                      10.0f + 70.0f * float(i / columns) / float(columns)});
        slot.AddComponent<game::AI_Spawing>()->prefab = prefab;
    }
}

// One frame (input, physics, every component, routines) of the play scene "Kite_Fly" in flight.
// Argument: the number of opponents in the air; 0 keeps the scene's own slots.
void BM_PlaySceneFrame(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    engine::Engine engine(11);
    auto store = engine::ProgressStore::InMemory();
    // A late level: many cut kites to go, so the level is still on while measuring.
    store->SetInt(game::keys::kLevelNo, 40);
    engine.Provide<engine::ProgressStore>(store.get());
    scenes::RegisterScenes(engine);
    testsupport::HeadlessRunner run(engine);
    engine.LoadScene("Kite_Fly");
    run.Frames(2);  // loaded at the end of the first frame, started in the second
    const int wanted = int(state.range(0));
    if (wanted > 0) AddSlots(engine, wanted - Opponents(engine));
    run.Frames(2 * 60);  // every kite out and flying
    for (auto _ : state) engine.Step(engine::kHeadlessFrameTime);
    state.counters["opponents"] = Opponents(engine);
    engine::Log::SetQuiet(false);
}
BENCHMARK(BM_PlaySceneFrame)->Arg(0)->Arg(30)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
