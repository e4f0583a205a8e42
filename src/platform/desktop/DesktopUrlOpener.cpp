#include "platform/desktop/DesktopUrlOpener.h"

#include <SDL.h>

#include "engine/Log.h"

namespace platform {

DesktopUrlOpener::DesktopUrlOpener()
    : launcher_([](const std::string& url) {
          if (SDL_OpenURL(url.c_str()) == 0) return true;
          engine::Log::Error("Open URL: the system could not open '" + url + "' (" + SDL_GetError() + ")");
          return false;
      }) {}

bool DesktopUrlOpener::Open(const std::string& url) {
    if (!services::IsWebUrl(url)) {
        engine::Log::Error("Open URL: refused '" + url + "': only http:// and https:// pages are opened");
        return false;
    }
    engine::Log::Info("Open URL: " + url);
    return launcher_(url);
}

}  // namespace platform
