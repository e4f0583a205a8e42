#pragma once
#include "services/Vibration.h"

namespace platform::web {

// navigator.vibrate, where the browser has it (phones' Chrome and Firefox; not Safari, not desktops).
class WebVibration : public services::Vibration {
public:
    void Vibrate() override;

private:
    bool saidNone_ = false;
};

}  // namespace platform::web
