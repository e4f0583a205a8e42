#include "engine/render/SceneRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Window.h"
#include "engine/render/DrawList.h"
#include "engine/render/GeometryBatch.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {
// How many halvings of its texture a shape can take: about one texel per pixel on screen.
int DetailLevel(const DrawItem& item, const TextureRegion& texture) {
    glm::vec2 lo(1e30f), hi(-1e30f), uvLo(1e30f), uvHi(-1e30f);
    for (const ViewVertex& v : item.corners) {
        lo = glm::min(lo, glm::vec2(v.position));
        hi = glm::max(hi, glm::vec2(v.position));
        uvLo = glm::min(uvLo, v.uv);
        uvHi = glm::max(uvHi, v.uv);
    }
    const glm::vec2 pixels = glm::max(hi - lo, glm::vec2(1.0f));
    const glm::vec2 texels = (uvHi - uvLo) * glm::vec2(texture.width, texture.height);
    const float perPixel = std::min(texels.x / pixels.x, texels.y / pixels.y);
    return perPixel <= 1.5f ? 0 : std::clamp(int(std::log2(perPixel / 1.5f)) + 1, 0, TextureCache::kMaxLevel);
}
}  // namespace

namespace {
// A fingerprint of the background: the sky, and every corner, texture and colour of the scenery as
// projected this frame (so a turned camera or a moved window changes it).
uint64_t BackgroundKey(const MaterialRef& sky, const std::vector<DrawItem>& scenery, int width, int height) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    };
    mix(&width, sizeof width);
    mix(&height, sizeof height);
    if (sky) {
        mix(sky->texture.data(), sky->texture.size());
        mix(&sky->color, sizeof sky->color);
    }
    for (const DrawItem& item : scenery) {
        mix(item.texture.data(), item.texture.size());
        for (const ViewVertex& v : item.corners) {
            mix(&v.position, sizeof v.position);
            mix(&v.uv, sizeof v.uv);
            mix(&v.color, sizeof v.color);
        }
    }
    return h;
}
}  // namespace

SceneRenderer::~SceneRenderer() {
    if (skyCache_) SDL_DestroyTexture(skyCache_);
    if (background_) SDL_DestroyTexture(background_);
}

void SceneRenderer::Render() {
    auto* window = engine_.findModule<Window>();
    if (!window || !window->open()) return;
    Camera* camera = FindCamera(engine_);
    if (!camera) return;
    SDL_Renderer* renderer = window->renderer();
    const Projection projection = Projection::Of(*camera, window->width(), window->height());
    std::vector<DrawItem> scenery, moving;
    for (DrawItem& item : CollectDrawItems(engine_, projection))
        (item.isStatic ? scenery : moving).push_back(std::move(item));
    // Scenery lies behind what moves (kites fly above the roof and before the skyline), so it can be
    // drawn first, once, and copied while the view holds: a software GPU pays for every fill.
    // The sky covers the window, so the frame needs no clear.
    window->WillCoverFrame();
    DrawBackground(renderer, *camera, scenery, window->width(), window->height());
    DrawItems(renderer, moving);
}

void SceneRenderer::DrawBackground(SDL_Renderer* renderer, const Camera& camera, const std::vector<DrawItem>& scenery,
                                   int width, int height) {
    if (scenery.empty()) {
        DrawSky(renderer, camera, width, height);
        return;
    }
    // A new renderer has freed the old one's textures, the background among them.
    if (backgroundOwner_ != renderer) background_ = nullptr;
    backgroundOwner_ = renderer;
    const uint64_t key = BackgroundKey(engine_.renderSettings().skybox, scenery, width, height);
    const SDL_Rect whole{0, 0, width, height};
    if (background_ && backgroundSize_ == glm::ivec2(width, height) && key == backgroundKey_) {
        SDL_RenderCopy(renderer, background_, nullptr, &whole);
        return;
    }
    if (!background_ || backgroundSize_ != glm::ivec2(width, height)) {
        if (background_) SDL_DestroyTexture(background_);
        background_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
        backgroundSize_ = {width, height};
        if (background_) {
            SDL_SetTextureBlendMode(background_, SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(background_, SDL_ScaleModeNearest);
        }
    }
    SDL_Texture* target = SDL_GetRenderTarget(renderer);
    if (!background_ || SDL_SetRenderTarget(renderer, background_) != 0) {
        // No render targets here: draw it all straight to the screen every frame.
        DrawSky(renderer, camera, width, height);
        DrawItems(renderer, scenery);
        backgroundKey_ = 0;
        return;
    }
    DrawSky(renderer, camera, width, height);
    DrawItems(renderer, scenery);
    SDL_SetRenderTarget(renderer, target);
    backgroundKey_ = key;
    SDL_RenderCopy(renderer, background_, nullptr, &whole);
}

void SceneRenderer::DrawItems(SDL_Renderer* renderer, const std::vector<DrawItem>& items) {
    TextureCache& textures = engine_.module<TextureCache>();
    GeometryBatch batch(renderer);
    std::vector<glm::vec2> positions, uvs;
    std::vector<glm::vec4> colors;
    std::vector<TextureRegion> regions;
    std::vector<const void*> keys;
    regions.reserve(items.size());
    for (const DrawItem& item : items) {
        if (item.texture.empty()) {
            regions.push_back(textures.White());
        } else {
            const TextureRegion full = textures.Region(item.texture);
            const int level = full.texture == textures.White().texture ? 0 : DetailLevel(item, full);
            regions.push_back(level == 0 ? full : textures.Region(item.texture, level));
        }
        keys.push_back(regions.back().texture);
    }
    for (size_t index : BatchOrder(items, keys)) {
        const DrawItem& item = items[index];
        const TextureRegion& region = regions[index];
        positions.clear();
        uvs.clear();
        colors.clear();
        for (const ViewVertex& v : item.corners) {
            positions.emplace_back(v.position.x, v.position.y);
            uvs.push_back(v.uv);
            colors.push_back(v.color);
        }
        batch.Polygon(region, positions.data(), item.texture.empty() ? nullptr : uvs.data(), colors.data(),
                      int(positions.size()));
    }
}

void SceneRenderer::DrawSky(SDL_Renderer* renderer, const Camera& camera, int width, int height) {
    const MaterialRef& sky = engine_.renderSettings().skybox;
    SDL_Texture* texture = sky && !sky->texture.empty() ? engine_.module<TextureCache>().Get(sky->texture) : nullptr;
    if (!texture) {
        // No sky picture: the sky material's colour, or the camera's background without a sky.
        const SDL_Color c = GeometryBatch::ToColor(sky ? sky->color : camera.background);
        SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, 255);
        SDL_RenderFillRect(renderer, nullptr);
        return;
    }
    // The sky is stretched to the window once into a texture of the window's size; each frame then
    // copies it pixel for pixel, which costs a software GPU far less than filtering it afresh.
    // A new renderer has freed the old one's textures, the cache among them.
    if (skyOwner_ != renderer) skyCache_ = nullptr;
    skyOwner_ = renderer;
    if (!skyCache_ || skyTexture_ != texture || skyTint_ != sky->color || skySize_ != glm::ivec2(width, height)) {
        if (skyCache_) SDL_DestroyTexture(skyCache_);
        skyCache_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
        skyTexture_ = texture;
        skyTint_ = sky->color;
        skySize_ = {width, height};
        SDL_Texture* target = SDL_GetRenderTarget(renderer);
        if (skyCache_ && SDL_SetRenderTarget(renderer, skyCache_) == 0) {
            const SDL_Color tint = GeometryBatch::ToColor(sky->color);
            SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
            SDL_RenderCopy(renderer, texture, nullptr, nullptr);
            SDL_SetTextureColorMod(texture, 255, 255, 255);
            SDL_SetRenderTarget(renderer, target);
            SDL_SetTextureBlendMode(skyCache_, SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(skyCache_, SDL_ScaleModeNearest);
        } else if (skyCache_) {
            SDL_DestroyTexture(skyCache_);
            skyCache_ = nullptr;
        }
    }
    const SDL_Rect whole{0, 0, width, height};
    SDL_RenderCopy(renderer, skyCache_ ? skyCache_ : texture, nullptr, &whole);
}

}  // namespace engine
