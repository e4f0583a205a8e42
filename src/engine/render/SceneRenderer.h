#pragma once
#include "engine/Engine.h"

struct SDL_Renderer;

namespace engine {

class Camera;

// Draws the 3D scene from the first enabled camera: the sky over the whole background, then every
// renderer, string and world particle far to near. Runs after the Window's clear.
class SceneRenderer : public Module {
public:
    explicit SceneRenderer(Engine& engine) : engine_(engine) {}
    void Render() override;

private:
    void DrawSky(SDL_Renderer* renderer, const Camera& camera, int width, int height);
    Engine& engine_;
};

}  // namespace engine
