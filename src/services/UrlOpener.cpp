#include "services/UrlOpener.h"

#include <algorithm>
#include <cctype>

namespace services {

bool IsWebUrl(const std::string& url) {
    const auto colon = url.find("://");
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    // Something must follow the scheme: "https://" alone names no page.
    return (scheme == "http" || scheme == "https") && url.size() > colon + 3;
}

}  // namespace services
