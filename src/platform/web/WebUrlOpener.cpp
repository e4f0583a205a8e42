#include "platform/web/WebUrlOpener.h"

#include <emscripten.h>

#include "engine/Log.h"

namespace platform::web {

namespace {
EM_JS(int, OpenTab, (const char* url), {
    try {
        // noopener: the store's page gets no handle on the game's tab.
        window.open(UTF8ToString(url), "_blank", "noopener");
        return 1;
    } catch (e) {
        return 0;
    }
});
}  // namespace

bool WebUrlOpener::Open(const std::string& url) {
    if (!services::IsWebUrl(url)) {
        engine::Log::Error("Open URL: refused '" + url + "': only http:// and https:// pages are opened");
        return false;
    }
    engine::Log::Info("Open URL: " + url);
    if (OpenTab(url.c_str())) return true;
    engine::Log::Error("Open URL: the browser could not open '" + url + "'");
    return false;
}

}  // namespace platform::web
