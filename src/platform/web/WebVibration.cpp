#include "platform/web/WebVibration.h"

#include <emscripten.h>

#include "engine/Log.h"

namespace platform::web {

namespace {
constexpr int kBuzzMs = 120;  // as long as the desktop's rumble

EM_JS(int, VibrateInBrowser, (int ms), { return navigator.vibrate ? (navigator.vibrate(ms) ? 1 : 0) : 0; });
}  // namespace

void WebVibration::Vibrate() {
    if (VibrateInBrowser(kBuzzMs) || saidNone_) return;
    // Said once: a duel buzzes four times.
    saidNone_ = true;
    engine::Log::Info("Vibrate (this browser does not vibrate)");
}

}  // namespace platform::web
