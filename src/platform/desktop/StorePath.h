#pragma once
#include <string>

namespace platform {

// Where the save file lives: `named` (--store), then KITEDUEL_STORE, then the per-user save folder.
// Empty when there is no save folder (the log says why).
std::string StorePath(const std::string& named);

}  // namespace platform
