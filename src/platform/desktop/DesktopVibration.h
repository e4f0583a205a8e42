#pragma once
#include "services/Vibration.h"

struct _SDL_Haptic;

namespace platform {

// A short rumble on the first haptic device (a game pad), opened on the first buzz. Without one, the
// first buzz of the run is a log line, so a desktop player still sees that the phone would vibrate.
class DesktopVibration : public services::Vibration {
public:
    DesktopVibration() = default;
    ~DesktopVibration() override;
    DesktopVibration(const DesktopVibration&) = delete;
    DesktopVibration& operator=(const DesktopVibration&) = delete;

    void Vibrate() override;
    bool hasDevice() const { return haptic_ != nullptr; }

private:
    void Open();
    bool tried_ = false;
    bool subsystem_ = false;
    bool saidNoDevice_ = false;
    _SDL_Haptic* haptic_ = nullptr;
};

}  // namespace platform
