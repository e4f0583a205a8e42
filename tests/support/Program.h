#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "support/TempDir.h"

namespace testsupport {

// The game with no display, and a per-user folder of its own so that no run touches the real save.
// Leak checks are off for the child under the sanitizer build: the GL driver SDL loads and unloads
// leaves allocations LeakSanitizer cannot attribute to any module.
inline std::string ProgramCommand(const std::string& arguments, const TempDir& home,
                                  const std::string& environment = "") {
    return "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER LSAN_OPTIONS=detect_leaks=0 XDG_DATA_HOME=" +
           home.path().string() + " " + environment + " " + KITEDUEL_BINARY + " " + arguments + " 2>&1";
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
