#pragma once
#include "engine/render/Material.h"

namespace engine {

// Scene-wide drawing settings; a scene builder or a component sets them, the renderer reads them.
struct RenderSettings {
    MaterialRef skybox;  // the sky behind everything (its texture fills the background)
};

}  // namespace engine
