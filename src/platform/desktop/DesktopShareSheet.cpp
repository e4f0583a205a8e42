#include "platform/desktop/DesktopShareSheet.h"

#include <SDL.h>

#include "engine/Log.h"

namespace platform {

DesktopShareSheet::DesktopShareSheet()
    : clipboard_([](const std::string& text) {
          if (SDL_SetClipboardText(text.c_str()) == 0) return true;
          engine::Log::Error(std::string("Share: the clipboard refused the text (") + SDL_GetError() + ")");
          return false;
      }) {}

void DesktopShareSheet::Share(const std::string& subject, const std::string& text) {
    // A desktop has no share sheet; the link on the clipboard is the nearest thing the player can paste.
    const std::string message = subject.empty() ? text : subject + "\n" + text;
    if (clipboard_(message)) {
        notice_ = "Link copied to the clipboard";
        engine::Log::Info("Share: copied to the clipboard: " + message);
    } else {
        notice_ = "Could not copy the link";
    }
}

}  // namespace platform
