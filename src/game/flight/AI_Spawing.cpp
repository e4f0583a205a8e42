#include "game/flight/AI_Spawing.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "game/level/PlayArea.h"

namespace game {

void AI_Spawing::Start() {
    Spawn();
    StartRoutine(Delay_AI_Respan());
}

void AI_Spawing::Spawn() {
    if (!prefab) {
        engine::Log::Error("Opponent slot '" + gameObject().name() + "' has no opponent template");
        return;
    }
    const glm::vec3 at = transform().position();
    const glm::quat turn = transform().rotation();
    // Placed before it wakes, so its components start where the slot stands.
    engine::GameObject& opponent = gameObject().scene().Instantiate([&](engine::Scene& scene) -> engine::GameObject& {
        engine::GameObject& root = prefab(scene);
        root.transform().SetPosition(at);
        root.transform().SetRotation(turn);
        return root;
    });
    clone_TEMP = &opponent;
}

engine::Routine AI_Spawing::Delay_AI_Respan() {
    // The level's end is looked at only before each wait: a wait already running still respawns once.
    while (!PlayArea::IS_Comp_Fail) {
        co_await Wait(float(engine().random().RangeExclusive(10, 15)));
        if (!clone_TEMP) Spawn();
    }
}

}  // namespace game
