/*
 * Converts convex polygons to SDL vertices, then either queues them as indexed triangles or passes
 * them to the kept frame. Queued triangles may wait until destruction, so the renderer and texture
 * must live until then.
 */
#include "engine/render/GeometryBatch.h"

#include <algorithm>

#include "engine/render/KeptFrame.h"

namespace engine {

SDL_Color GeometryBatch::ToColor(glm::vec4 c) {
    // Adding 0.5 rounds to nearest: 0.5 gives 128, and 1.0 stays 255.
    auto byte = [](float v) { return Uint8(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return SDL_Color{byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

void GeometryBatch::Polygon(const TextureRegion& region, const glm::vec2* positions, const glm::vec2* uvs,
                            const glm::vec4* colors, int count) {
    if (count < 3) return;
    SDL_Texture* texture = region.texture;
    if (texture != texture_ && !keptFrame_) {
        Flush();
        texture_ = texture;
    }
    const int base = int(vertices_.size());
    for (int i = 0; i < count; ++i) {
        SDL_Vertex v;
        v.position = SDL_FPoint{positions[i].x, positions[i].y};
        v.color = ToColor(colors[i]);
        const glm::vec2 uv = region.Map(uvs ? uvs[i] : glm::vec2(0.5f));
        v.tex_coord = SDL_FPoint{uv.x, uv.y};
        vertices_.push_back(v);
    }
    if (keptFrame_) {
        // Lets the kept frame treat the shape as hiding what lies beneath, if its corners are also
        // fully opaque.
        const bool plain = !uvs || (region.uv.x == region.uv.z && region.uv.y == region.uv.w);
        keptFrame_->Add(texture, vertices_.data() + base, count, plain);
        // Add has copied the corners, so the vertices here were only scratch space.
        vertices_.resize(size_t(base));
        return;
    }
    // Five corners give base plus (0,1,2), (0,2,3), (0,3,4).
    for (int i = 1; i + 1 < count; ++i) {
        indices_.push_back(base);
        indices_.push_back(base + i);
        indices_.push_back(base + i + 1);
    }
}

void GeometryBatch::Flush() {
    if (!indices_.empty() && renderer_)
        SDL_RenderGeometry(renderer_, texture_, vertices_.data(), int(vertices_.size()), indices_.data(),
                           int(indices_.size()));
    vertices_.clear();
    indices_.clear();
}

}  // namespace engine
