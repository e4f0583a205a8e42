/*
 * Creates the window module first and the drawing modules after it in one fixed sequence, which is
 * also the order they draw in: swapping two calls changes what covers what.
 */
#include "app/DrawingModules.h"

#include "engine/Window.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextureCache.h"
#include "engine/render/UiRenderer.h"
#include "sandbox/AdOverlay.h"

namespace app {

engine::Window& AddDrawingModules(engine::Engine& engine) {
    auto& window = engine.module<engine::Window>();
    engine.module<engine::TextureCache>();
    engine.module<engine::TextCache>();
    engine.module<engine::SceneRenderer>();
    engine.module<engine::UiRenderer>();
    engine.module<services::AdOverlay>();
    return window;
}

}  // namespace app
