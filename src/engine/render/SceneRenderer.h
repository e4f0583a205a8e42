#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/DrawList.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Camera;

// Draws the 3D scene from the first enabled camera: the sky over the whole background, then every
// renderer, string and world particle far to near. Runs after the Window's clear.
class SceneRenderer : public Module {
public:
    explicit SceneRenderer(Engine& engine) : engine_(engine) {}
    ~SceneRenderer() override;
    void Render() override;

private:
    void DrawSky(SDL_Renderer* renderer, const Camera& camera, int width, int height);
    void DrawBackground(SDL_Renderer* renderer, const Camera& camera, const std::vector<DrawItem>& scenery, int width,
                        int height);
    void DrawItems(SDL_Renderer* renderer, const std::vector<DrawItem>& items);
    Engine& engine_;
    // Sky and scenery as last drawn, kept while neither they nor the view change.
    SDL_Renderer* backgroundOwner_ = nullptr;
    SDL_Texture* background_ = nullptr;
    glm::ivec2 backgroundSize_{0, 0};
    uint64_t backgroundKey_ = 0;
    SDL_Renderer* skyOwner_ = nullptr;
    SDL_Texture* skyCache_ = nullptr;  // the sky at the window's size
    SDL_Texture* skyTexture_ = nullptr;
    glm::vec4 skyTint_{1.0f};
    glm::ivec2 skySize_{0, 0};
};

}  // namespace engine
