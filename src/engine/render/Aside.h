#pragma once

#include <future>

namespace engine {

// How work is handed aside, off the frame: to a thread of its own where there are threads. The web
// build has none, so there the work runs when its result is first asked for, as it did before.
inline constexpr std::launch kAside =
#ifdef __EMSCRIPTEN__
    std::launch::deferred;
#else
    std::launch::async;
#endif

}  // namespace engine
