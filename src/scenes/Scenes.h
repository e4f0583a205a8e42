#pragma once
#include "engine/Engine.h"

namespace scenes {

// The scene the game starts in.
inline constexpr const char* kFirstScene = "Home";

// Registers every scene builder with the engine.
void RegisterScenes(engine::Engine& engine);

}  // namespace scenes
