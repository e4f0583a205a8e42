#pragma once
#include <functional>
#include <string>

#include "services/UrlOpener.h"

namespace platform {

// Opens web pages through the system (SDL_OpenURL). Anything but http:// and https:// is refused,
// so a tampered link can never start a program or open a local file.
class DesktopUrlOpener : public services::UrlOpener {
public:
    using Launcher = std::function<bool(const std::string&)>;  // true when the system took the URL

    DesktopUrlOpener();  // the system's URL handler
    explicit DesktopUrlOpener(Launcher launcher) : launcher_(std::move(launcher)) {}

    bool Open(const std::string& url) override;

private:
    Launcher launcher_;
};

}  // namespace platform
