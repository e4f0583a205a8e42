#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "support/TempDir.h"

namespace testsupport {

// The game with no display, and a per-user folder of its own so that no run touches the real save.
// Under the sanitizer build the child checks for leaks too, with the environment ctest gives the tests
// (the video driver's own allocations suppressed).
inline std::string ProgramCommand(const std::string& arguments, const TempDir& home,
                                  const std::string& environment = "") {
    return "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_DATA_HOME=" + home.path().string() + " " +
           environment + " " + KITEDUEL_BINARY + " " + arguments + " 2>&1";
}

// Runs the game to its end; its exit status, with everything it wrote in *output.
inline int RunProgram(const std::string& arguments, std::string* output = nullptr,
                      const std::string& environment = "") {
    TempDir home;
    FILE* pipe = popen(ProgramCommand(arguments, home, environment).c_str(), "r");
    if (pipe == nullptr) return -1;
    std::string text;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    const int status = pclose(pipe);
    if (output != nullptr) *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testsupport
