#pragma once

namespace services {

// The operating system the build runs on.
enum class Platform { Desktop, Android, IOS };

constexpr Platform CurrentPlatform() {
#if defined(__ANDROID__)
    return Platform::Android;
#elif defined(__APPLE__) && defined(KITEDUEL_IOS)
    return Platform::IOS;
#else
    return Platform::Desktop;
#endif
}

}  // namespace services
