#include "platform/web/WebSaves.h"

#include <emscripten.h>

namespace platform::web {

namespace {
EM_JS(int, SaveLockHeld, (), { return Module.kiteduelSaveLock == false ? 0 : 1; });
EM_JS(void, ShowPageCard, (const char* text), {
    const card = document.getElementById("stopped");
    if (!card) return;
    card.textContent = UTF8ToString(text);
    card.hidden = false;
});
EM_JS(void, SyncSavesNow, (), {
    if (Module.kiteduelSyncNow) Module.kiteduelSyncNow();
});
}  // namespace

void WebSaves::SyncNow() { SyncSavesNow(); }

bool WebSaves::HoldsSave() { return SaveLockHeld() != 0; }

void WebSaves::ShowCard(const std::string& text) { ShowPageCard(text.c_str()); }

}  // namespace platform::web
