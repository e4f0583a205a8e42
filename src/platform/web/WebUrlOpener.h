#pragma once
#include <string>

#include "services/UrlOpener.h"

namespace platform::web {

// Opens a page in a new tab, so the game's own tab keeps running behind it.
class WebUrlOpener : public services::UrlOpener {
public:
    bool Open(const std::string& url) override;
};

}  // namespace platform::web
