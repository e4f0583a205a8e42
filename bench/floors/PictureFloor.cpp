// The floor of a frame with a picture behind it: one opaque full-window picture copied (no clear).
#include "Floor.h"

int main(int argc, char** argv) {
    SDL_Texture* picture = nullptr;
    return floors::Run(
        argc, argv, "picture floor",
        [&picture](floors::Window& w) {
            picture =
                SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w.width, w.height);
            if (!picture || SDL_SetRenderTarget(w.renderer, picture) != 0) return false;
            SDL_SetRenderDrawColor(w.renderer, 40, 90, 160, 255);
            SDL_RenderClear(w.renderer);
            SDL_SetRenderTarget(w.renderer, nullptr);
            SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
            return true;
        },
        [&picture](floors::Window& w) { SDL_RenderCopy(w.renderer, picture, nullptr, nullptr); });
}
