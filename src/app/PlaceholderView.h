#pragma once
#include "engine/Engine.h"

namespace app {

// Draws the placeholder scene: a sky and a kite swaying on its string. Replaced by the real
// renderer once the play scene draws itself.
class PlaceholderView : public engine::Module {
public:
    explicit PlaceholderView(engine::Engine& engine) : engine_(engine) {}
    void Render() override;

private:
    engine::Engine& engine_;
};

}  // namespace app
