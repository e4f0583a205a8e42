#pragma once
#include <string>

namespace services {

// Opens a web page in the system's browser (the store pages). The game does not wait for it.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool Open(const std::string& url) = 0;  // false when refused or the system failed
};

// True for http:// and https:// addresses (scheme in any case); only those are handed to the system.
bool IsWebUrl(const std::string& url);

}  // namespace services
