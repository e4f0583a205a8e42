#include "platform/desktop/StorePath.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/Log.h"

namespace platform {

std::string StorePath(const std::string& named) {
    if (!named.empty()) return named;
    if (const char* env = std::getenv("KITEDUEL_STORE"); env && *env) return env;
    char* folder = SDL_GetPrefPath(KITEDUEL_COMPANY_NAME, KITEDUEL_PRODUCT_NAME);
    if (!folder) {
        engine::Log::Error(std::string("No per-user save folder (") + SDL_GetError() + "); progress will not be kept");
        return "";
    }
    std::string path = std::string(folder) + "progress.db";
    SDL_free(folder);
    return path;
}

}  // namespace platform
