#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Text;
}

namespace game {

class PlayArea;

// The level's target as numbers beside its bar: kites cut so far, a slash, kites asked for ("1 / 3").
class TargetCount : public engine::Component {
public:
    engine::Ref<PlayArea> Area;
    engine::Ref<engine::Text> Count_TXT;

protected:
    void Update() override;
};

}  // namespace game
