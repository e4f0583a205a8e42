#pragma once
#include <functional>
#include <string>

#include "services/ShareSheet.h"

namespace platform {

// The desktop stand-in for a share sheet: the text goes to the clipboard, and a notice says so.
class DesktopShareSheet : public services::ShareSheet {
public:
    using Clipboard = std::function<bool(const std::string&)>;  // true when the text was stored

    DesktopShareSheet();  // the system clipboard
    explicit DesktopShareSheet(Clipboard clipboard) : clipboard_(std::move(clipboard)) {}

    void Share(const std::string& subject, const std::string& text) override;
    std::string notice() const override { return notice_; }

private:
    Clipboard clipboard_;
    std::string notice_;
};

}  // namespace platform
