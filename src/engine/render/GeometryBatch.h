#pragma once
#include <SDL.h>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/render/TextureCache.h"

namespace engine {

class KeptFrame;

// Collects triangles that share a texture and sends them to SDL in one call; a change of texture
// (or Flush) sends what was collected, so drawing order is kept. With a kept frame, each polygon goes
// to it instead, to be drawn where the frame changed.
class GeometryBatch {
public:
    explicit GeometryBatch(SDL_Renderer* renderer, KeptFrame* keptFrame = nullptr)
        : renderer_(renderer), keptFrame_(keptFrame) {}
    ~GeometryBatch() { Flush(); }
    GeometryBatch(const GeometryBatch&) = delete;
    GeometryBatch& operator=(const GeometryBatch&) = delete;

    // A convex polygon as a fan from its first corner; uvs (0 … 1 within the region) may be null for plain colour.
    void Polygon(const TextureRegion& region, const glm::vec2* positions, const glm::vec2* uvs, const glm::vec4* colors,
                 int count);
    void Flush();

    static SDL_Color ToColor(glm::vec4 c);

private:
    SDL_Renderer* renderer_;
    KeptFrame* keptFrame_;
    SDL_Texture* texture_ = nullptr;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
