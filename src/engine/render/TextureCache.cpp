#include "engine/render/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Window.h"

namespace engine {

namespace {
bool Opaque(const SDL_Surface* rgba) {
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x)
            if (row[x * 4 + 3] != 255) return false;
    }
    return true;
}
}  // namespace

TextureCache::~TextureCache() { Clear(); }

void TextureCache::Clear() {
    for (auto& [file, texture] : textures_)
        if (texture != placeholder_) SDL_DestroyTexture(texture);
    textures_.clear();
    if (placeholder_) SDL_DestroyTexture(placeholder_);
    placeholder_ = nullptr;
    owner_ = nullptr;
}

SDL_Renderer* TextureCache::renderer() {
    auto* window = engine_.findModule<Window>();
    SDL_Renderer* r = window ? window->renderer() : nullptr;
    if (r != owner_) {
        // A new renderer cannot use the old one's textures.
        Clear();
        owner_ = r;
    }
    return r;
}

SDL_Texture* TextureCache::Get(const std::string& file) {
    SDL_Renderer* r = renderer();
    if (!r) return nullptr;
    auto it = textures_.find(file);
    if (it != textures_.end()) return it->second;
    const std::string path = AssetPath(file);
    SDL_Texture* texture = Load(r, path);
    if (!texture) {
        Log::Error("Texture: cannot read '" + path + "' (" + IMG_GetError() + "); showing a placeholder");
        texture = Placeholder(r);
    }
    textures_.emplace(file, texture);
    return texture;
}

SDL_Texture* TextureCache::Load(SDL_Renderer* r, const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return nullptr;
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(r, surface);
    if (texture) {
        // Opaque pictures (skies, grounds) skip blending: much cheaper on a software GPU.
        SDL_SetTextureBlendMode(texture, Opaque(surface) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    SDL_FreeSurface(surface);
    return texture;
}

SDL_Texture* TextureCache::Placeholder(SDL_Renderer* r) {
    if (placeholder_) return placeholder_;
    constexpr int kSize = 8;
    Uint32 pixels[kSize * kSize];
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) pixels[y * kSize + x] = ((x / 2 + y / 2) % 2) ? 0xFFFF00FFu : 0xFF200020u;
    placeholder_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kSize, kSize);
    if (placeholder_) {
        SDL_UpdateTexture(placeholder_, nullptr, pixels, kSize * int(sizeof(Uint32)));
        SDL_SetTextureScaleMode(placeholder_, SDL_ScaleModeNearest);
    }
    return placeholder_;
}

}  // namespace engine
