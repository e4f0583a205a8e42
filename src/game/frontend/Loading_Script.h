#pragma once
#include <memory>

#include "engine/Component.h"
#include "engine/Engine.h"

namespace game {

// The loading scene's controller: loads the play scene in the background and lets it take over
// after a fixed count of short ticks, however fast the load was.
class Loading_Script : public engine::Component {
public:
    static constexpr float kTickSeconds = 0.003f;  // shorter than a frame: one tick a frame
    static constexpr float kTicks = 99.0f;
    static constexpr const char* kPlayScene = "Kite_Fly";

    float ticks() const { return counter; }

protected:
    void Start() override;

private:
    engine::Routine LoadNewScene();

    std::shared_ptr<engine::SceneLoad> async;
    float counter = 0.0f;
};

}  // namespace game
