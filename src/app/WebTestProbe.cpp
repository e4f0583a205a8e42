// What the browser tests read of the running game, called from the page's JavaScript (ccall) with
// the game's address, which WebGame hands to the page. The tests touch the screen themselves: these
// only say where a button is and what the game shows, never press anything.
#include <emscripten.h>

#include "app/WebGame.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Ui.h"
#include "sandbox/AdOverlay.h"
#include "sandbox/AdSandbox.h"

namespace {
// Canvas units to the page's CSS pixels.
void ToPage(engine::Engine& engine, glm::vec2 canvas, float* xy) {
    const glm::vec2 at =
        canvas * engine.module<engine::Ui>().CanvasScale() / float(emscripten_get_device_pixel_ratio());
    xy[0] = at.x;
    xy[1] = at.y;
}
}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* kiteduel_scene(app::WebGame* game) {
    return game->engine() ? game->engine()->scene().name().c_str() : "";
}

// The centre of a usable button in CSS pixels of the canvas, or 0 when it is not there to press.
EMSCRIPTEN_KEEPALIVE int kiteduel_button(app::WebGame* game, const char* name, float* xy) {
    engine::Engine* engine = game->engine();
    engine::GameObject* object = engine ? engine->Find(name) : nullptr;
    if (!object || !object->activeInHierarchy()) return 0;
    auto* button = object->GetComponent<engine::Button>();
    if (!button || !button->enabled() || !button->interactable) return 0;
    ToPage(*engine, button->CanvasRect().center(), xy);
    return 1;
}

// The close button of a full-screen test ad once it can be closed, or 0.
EMSCRIPTEN_KEEPALIVE int kiteduel_ad_close(app::WebGame* game, float* xy) {
    engine::Engine* engine = game->engine();
    auto* ads = engine ? engine->service<services::ads::AdSandbox>() : nullptr;
    if (!ads || !ads->fullScreenUp() || !ads->CanClose()) return 0;
    const engine::Rect bounds = engine->module<engine::Ui>().CanvasBounds();
    ToPage(*engine, services::AdOverlay::CloseButtonRect({bounds.w, bounds.h}).center(), xy);
    return 1;
}

EMSCRIPTEN_KEEPALIVE int kiteduel_store_int(app::WebGame* game, const char* key) {
    return game->store() ? game->store()->GetInt(key) : 0;
}
}
