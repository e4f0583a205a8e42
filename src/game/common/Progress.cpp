#include "game/common/Progress.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "engine/Log.h"

namespace game {

namespace {
// Owned by the engine like any module, so the stand-in store lives exactly as long as the run.
class FallbackStore : public engine::Module {
public:
    explicit FallbackStore(engine::Engine&) : store(engine::ProgressStore::InMemory()) {}
    std::unique_ptr<engine::ProgressStore> store;
};
}  // namespace

engine::ProgressStore& Progress(engine::Engine& engine) {
    if (auto* store = engine.service<engine::ProgressStore>()) return *store;
    engine::Log::Error("No save store was provided; progress is kept in memory for this run");
    auto& fallback = engine.module<FallbackStore>();
    engine.Provide<engine::ProgressStore>(fallback.store.get());
    return *fallback.store;
}

void AddToStored(engine::ProgressStore& store, const char* key, long long amount) {
    const long long sum = std::clamp<long long>(store.GetInt(key) + amount, INT_MIN, INT_MAX);
    store.SetInt(key, int(sum));
}

}  // namespace game
