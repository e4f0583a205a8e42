#pragma once
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/Engine.h"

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
    Engine& engine_;
    SDL_Renderer* skyOwner_ = nullptr;
    SDL_Texture* skyCache_ = nullptr;  // the sky at the window's size
    SDL_Texture* skyTexture_ = nullptr;
    glm::vec4 skyTint_{1.0f};
    glm::ivec2 skySize_{0, 0};
};

}  // namespace engine
