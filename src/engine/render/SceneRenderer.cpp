#include "engine/render/SceneRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/GeometryBatch.h"
#include "engine/render/KeptFrame.h"
#include "engine/render/OpaqueCover.h"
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

// The first row from which opaque scenery (plain colour or an opaque picture, every corner opaque)
// covers every pixel of the window down to its bottom: the rooftop, mostly.
int SceneRenderer::CoveredFrom(const std::vector<DrawItem>& items, glm::ivec2 size) {
    TextureCache& textures = engine_.module<TextureCache>();
    cover_.Begin(size);
    const std::string* lastTexture = nullptr;
    bool lastOpaque = false;
    for (const DrawItem& item : items) {
        if (item.texture && item.texture != lastTexture) {
            SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
            SDL_Texture* t = textures.Region(*item.texture).texture;
            lastOpaque = t && SDL_GetTextureBlendMode(t, &mode) == 0 && mode == SDL_BLENDMODE_NONE;
            lastTexture = item.texture;
        }
        const bool opaque =
            (!item.texture || lastOpaque) && std::all_of(item.corners.begin(), item.corners.end(),
                                                         [](const ViewVertex& v) { return v.color.a >= 1.0f; });
        if (opaque) cover_.Add(item.corners);
    }
    return cover_.CoveredFrom();
}

SceneRenderer::~SceneRenderer() {
    if (background_) SDL_DestroyTexture(background_);
}

void SceneRenderer::Render() {
    auto* window = engine_.findModule<Window>();
    if (!window || !window->open()) return;
    Camera* camera = FindCamera(engine_);
    if (!camera) return;
    SDL_Renderer* renderer = window->renderer();
    const Projection projection = Projection::Of(*camera, window->width(), window->height());
    // The sky covers the window, so the frame needs no clear.
    window->WillCoverFrame();
    // With a kept frame (the UI's), what moves goes to it, to be drawn where the frame changed.
    KeptFrame* kept = engine_.findModule<KeptFrame>();
    DrawBackground(renderer, *camera, projection, {window->width(), window->height()}, kept);
    DrawItems(renderer, CollectDrawItems(engine_, projection, Layer::Moving), kept);
}

// Scenery lies behind what moves (kites fly above the roof and before the skyline), so sky and
// scenery can be drawn once into a kept background and copied while the view holds: a software GPU
// pays for every fill. While the view changes (the camera turns) they go straight to the screen,
// and are kept again once the view has held for a frame.
void SceneRenderer::DrawBackground(SDL_Renderer* renderer, const Camera& camera, const Projection& projection,
                                   glm::ivec2 size, KeptFrame* kept) {
    // A new renderer has freed the old one's textures, the background among them.
    if (backgroundOwner_ != renderer) background_ = nullptr, holds_ = Holds::Nothing;
    backgroundOwner_ = renderer;
    skyRows_ = 0;
    const MaterialRef& sky = engine_.renderSettings().skybox;
    const BackgroundView view{projection, scenery_.Version(engine_), sky ? sky->texture : std::string(),
                              sky ? sky->color : camera.background, size};
    const bool held = view == lastView_;
    lastView_ = view;
    changedFrames_ = held ? 0 : changedFrames_ + 1;
    const SDL_Rect whole{0, 0, size.x, size.y};
    auto show = [&](bool changed) {
        if (kept)
            kept->SetBehind(background_, changed);
        else
            SDL_RenderCopy(renderer, background_, nullptr, &whole);
    };
    if (held && holds_ == Holds::View) return show(false);
    if (holds_ == Holds::View) holds_ = Holds::Nothing;  // an older view
    const std::vector<DrawItem> scenery = CollectDrawItems(engine_, projection, Layer::Scenery);
    if (held) {
        holds_ = Holds::Nothing;
        if (DrawInto(renderer, BackgroundTexture(renderer, size), [&] {
                DrawSky(renderer, camera, whole);
                DrawItems(renderer, scenery);
            })) {
            holds_ = Holds::View;
            return show(true);
        }
    }
    // While the view keeps changing, the background texture holds the sky alone, stretched to the
    // window once: each frame then copies it pixel for pixel, which costs a software GPU far less
    // than filtering it afresh. A view that changed once (the first frame, a cut) stretches it straight.
    // The sky only above the rows the rooftop covers: it would be drawn there only to be covered. A
    // software renderer may leave cracks between shapes that share an edge: it draws the whole sky.
    SDL_RendererInfo info{};
    const bool watertight = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED);
    const int skyRows = skyRows_ = watertight ? CoveredFrom(scenery, size) : size.y;
    const SDL_Rect above{0, 0, size.x, skyRows};
    if (skyRows > 0 && changedFrames_ > 1 && HoldSky(renderer, camera, size))
        SDL_RenderCopy(renderer, background_, &above, &above);
    else if (skyRows > 0)
        DrawSky(renderer, camera, whole, skyRows);
    DrawItems(renderer, scenery);
    if (kept) kept->SetBehindOnScreen();
}

bool SceneRenderer::HoldSky(SDL_Renderer* renderer, const Camera& camera, glm::ivec2 size) {
    const MaterialRef& sky = engine_.renderSettings().skybox;
    SDL_Texture* picture = SkyPicture();
    if (!picture) return false;
    if (holds_ == Holds::Sky && heldSky_ == picture && heldTint_ == sky->color && backgroundSize_ == size) return true;
    holds_ = Holds::Nothing;
    const SDL_Rect whole{0, 0, size.x, size.y};
    if (!DrawInto(renderer, BackgroundTexture(renderer, size), [&] { DrawSky(renderer, camera, whole); })) return false;
    holds_ = Holds::Sky;
    heldSky_ = picture;
    heldTint_ = sky->color;
    return true;
}

SDL_Texture* SceneRenderer::BackgroundTexture(SDL_Renderer* renderer, glm::ivec2 size) {
    if (background_ && backgroundSize_ == size) return background_;
    if (background_) SDL_DestroyTexture(background_);
    holds_ = Holds::Nothing;
    background_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, size.x, size.y);
    backgroundSize_ = size;
    if (background_) {
        SDL_SetTextureBlendMode(background_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(background_, SDL_ScaleModeNearest);
    }
    return background_;
}

bool SceneRenderer::DrawInto(SDL_Renderer* renderer, SDL_Texture* texture, const std::function<void()>& draw) {
    // Some renderers have no render targets.
    SDL_Texture* screen = SDL_GetRenderTarget(renderer);
    if (!texture || SDL_SetRenderTarget(renderer, texture) != 0) return false;
    draw();
    SDL_SetRenderTarget(renderer, screen);
    return true;
}

void SceneRenderer::DrawItems(SDL_Renderer* renderer, const std::vector<DrawItem>& items, KeptFrame* kept) {
    TextureCache& textures = engine_.module<TextureCache>();
    GeometryBatch batch(renderer, kept);
    std::vector<glm::vec2> positions, uvs;
    std::vector<glm::vec4> colors;
    std::vector<TextureRegion> regions;
    std::vector<const void*> keys;
    regions.reserve(items.size());
    const TextureRegion white = textures.White();
    // Neighbours mostly wear the same picture (the cells of a tiled ground): look it up once for them.
    const std::string* lastTexture = nullptr;
    TextureRegion full = white, reduced = white;
    int reducedLevel = 0;
    for (const DrawItem& item : items) {
        if (!item.texture) {
            regions.push_back(white);
        } else {
            if (item.texture != lastTexture) {
                full = textures.Region(*item.texture);
                lastTexture = item.texture;
                reducedLevel = 0;
            }
            const int level = full.texture == white.texture ? 0 : DetailLevel(item, full);
            if (level != 0 && level != reducedLevel)
                reduced = textures.Region(*item.texture, level), reducedLevel = level;
            regions.push_back(level == 0 ? full : reduced);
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
        batch.Polygon(region, positions.data(), item.texture ? uvs.data() : nullptr, colors.data(),
                      int(positions.size()));
    }
}

SDL_Texture* SceneRenderer::SkyPicture() {
    const MaterialRef& sky = engine_.renderSettings().skybox;
    return sky && !sky->texture.empty() ? engine_.module<TextureCache>().Get(sky->texture) : nullptr;
}

void SceneRenderer::DrawSky(SDL_Renderer* renderer, const Camera& camera, const SDL_Rect& whole, int rows) {
    const MaterialRef& sky = engine_.renderSettings().skybox;
    SDL_Texture* texture = SkyPicture();
    rows = rows < 0 ? whole.h : std::min(rows, whole.h);
    if (!texture) {
        // No sky picture: the sky material's colour, or the camera's background without a sky.
        const SDL_Color c = GeometryBatch::ToColor(sky ? sky->color : camera.background);
        SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, 255);
        const SDL_Rect above{whole.x, whole.y, whole.w, rows};
        SDL_RenderFillRect(renderer, &above);
        return;
    }
    const SDL_Color tint = GeometryBatch::ToColor(sky->color);
    if (rows == whole.h) {
        SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
        SDL_RenderCopy(renderer, texture, nullptr, &whole);
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        return;
    }
    // The top of the stretched picture, exactly as the whole would show it there.
    const float x0 = float(whole.x), x1 = float(whole.x + whole.w), y0 = float(whole.y), y1 = float(whole.y + rows);
    const float v = float(rows) / float(whole.h);
    const SDL_Vertex corners[4] = {{{x0, y0}, tint, {0.0f, 0.0f}},
                                   {{x1, y0}, tint, {1.0f, 0.0f}},
                                   {{x1, y1}, tint, {1.0f, v}},
                                   {{x0, y1}, tint, {0.0f, v}}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer, texture, corners, 4, indices, 6);
}

}  // namespace engine
