#pragma once
#include <functional>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace game {

// One opponent slot: an opponent from the template at start, and a new one at the first check
// (every 10 to 14 s) after the old one is gone, until the level has ended.
class AI_Spawing : public engine::Component {
public:
    using Template = std::function<engine::GameObject&(engine::Scene&)>;

    Template prefab;                             // builds one opponent tree, returns its root
    engine::Ref<engine::GameObject> clone_TEMP;  // the opponent this slot made last

protected:
    void Start() override;

private:
    engine::Routine Delay_AI_Respan();
    void Spawn();
};

}  // namespace game
