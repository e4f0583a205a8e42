#pragma once
#include <string>

namespace services {

// The system's share sheet: hands a subject and a text to whatever the player picks to send it with.
class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    virtual void Share(const std::string& subject, const std::string& text) = 0;
    // A short line for the game to show after a share; empty when the system shows its own screen.
    virtual std::string notice() const = 0;
};

}  // namespace services
