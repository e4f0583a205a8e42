#include "platform/desktop/DesktopVibration.h"

#include <SDL.h>

#include "engine/Log.h"

namespace platform {

namespace {
constexpr float kStrength = 0.75f;
constexpr Uint32 kBuzzMs = 120;
}  // namespace

DesktopVibration::~DesktopVibration() {
    if (haptic_) SDL_HapticClose(haptic_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void DesktopVibration::Open() {
    tried_ = true;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        engine::Log::Info(std::string("Vibration: no haptic support (") + SDL_GetError() + ")");
        return;
    }
    subsystem_ = true;
    if (SDL_NumHaptics() <= 0) return;
    haptic_ = SDL_HapticOpen(0);
    if (haptic_ && SDL_HapticRumbleInit(haptic_) != 0) {
        SDL_HapticClose(haptic_);
        haptic_ = nullptr;
    }
}

void DesktopVibration::Vibrate() {
    if (!tried_) Open();
    if (haptic_ && SDL_HapticRumblePlay(haptic_, kStrength, kBuzzMs) == 0) return;
    // Said once: a line per buzz drowns the log in a duel, which buzzes four times.
    if (saidNoDevice_) return;
    saidNoDevice_ = true;
    engine::Log::Info("Vibrate (no haptic device here)");
}

}  // namespace platform
