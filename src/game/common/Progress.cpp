#include "game/common/Progress.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

#include "engine/Log.h"
#include "game/common/StoreKeys.h"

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

int StoredLevel(engine::ProgressStore& store, std::string_view who) {
    const int level = store.GetInt(keys::kLevelNo);
    if (level >= 1) return level;
    // A store that never held a level (a scene opened straight away) starts at level 1 quietly.
    if (store.Has(keys::kLevelNo))
        engine::Log::Error(std::string(who) + ": stored level " + std::to_string(level) +
                           " is below 1; playing level 1");
    store.SetInt(keys::kLevelNo, 1);
    return 1;
}

int StoredCount(engine::ProgressStore& store, const char* key, std::string_view who) {
    const int count = store.GetInt(key);
    if (count >= 0) return count;
    engine::Log::Error(std::string(who) + ": stored " + key + " " + std::to_string(count) +
                       " is below zero; it is 0 from now on");
    store.SetInt(key, 0);
    return 0;
}

}  // namespace game
