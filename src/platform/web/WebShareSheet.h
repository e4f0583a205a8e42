#pragma once
#include <string>

#include "services/ShareSheet.h"

namespace platform::web {

// The browser's share sheet (navigator.share) where there is one; elsewhere the text goes to the
// clipboard and a notice says so, as on the desktop.
class WebShareSheet : public services::ShareSheet {
public:
    void Share(const std::string& subject, const std::string& text) override;
    std::string notice() const override { return notice_; }

private:
    std::string notice_;
};

}  // namespace platform::web
