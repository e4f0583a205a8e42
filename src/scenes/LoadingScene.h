#pragma once
#include "engine/Scene.h"

namespace scenes {

inline constexpr const char* kLoadingScene = "Loading";

// The loading screen between the home screen and play, and between levels.
void BuildLoading(engine::Scene& scene);

}  // namespace scenes
