#include "engine/render/SceneRenderer.h"

#include <SDL.h>

#include "engine/Camera.h"
#include "engine/Window.h"
#include "engine/render/DrawList.h"
#include "engine/render/GeometryBatch.h"
#include "engine/render/TextureCache.h"

namespace engine {

void SceneRenderer::Render() {
    auto* window = engine_.findModule<Window>();
    if (!window || !window->open()) return;
    Camera* camera = FindCamera(engine_);
    if (!camera) return;
    SDL_Renderer* renderer = window->renderer();
    DrawSky(renderer, *camera, window->width(), window->height());

    const Projection projection = Projection::Of(*camera, window->width(), window->height());
    TextureCache& textures = engine_.module<TextureCache>();
    GeometryBatch batch(renderer);
    std::vector<glm::vec2> positions, uvs;
    std::vector<glm::vec4> colors;
    for (const DrawItem& item : CollectDrawItems(engine_, projection)) {
        positions.clear();
        uvs.clear();
        colors.clear();
        for (const ViewVertex& v : item.corners) {
            positions.emplace_back(v.position.x, v.position.y);
            uvs.push_back(v.uv);
            colors.push_back(v.color);
        }
        SDL_Texture* texture = item.texture.empty() ? nullptr : textures.Get(item.texture);
        batch.Polygon(texture, positions.data(), uvs.data(), colors.data(), int(positions.size()));
    }
}

void SceneRenderer::DrawSky(SDL_Renderer* renderer, const Camera& camera, int width, int height) {
    const MaterialRef& sky = engine_.renderSettings().skybox;
    SDL_Texture* texture = sky && !sky->texture.empty() ? engine_.module<TextureCache>().Get(sky->texture) : nullptr;
    if (!texture) {
        const SDL_Color c = GeometryBatch::ToColor(sky ? sky->color * camera.background : camera.background);
        SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, 255);
        SDL_RenderFillRect(renderer, nullptr);
        return;
    }
    const SDL_Color tint = GeometryBatch::ToColor(sky->color);
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    const SDL_Rect whole{0, 0, width, height};
    SDL_RenderCopy(renderer, texture, nullptr, &whole);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
}

}  // namespace engine
