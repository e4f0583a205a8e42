#pragma once
#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/DrawList.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Camera;
class KeptFrame;

// Draws the 3D scene from the first enabled camera: the sky over the whole background, then every
// renderer, string and world particle far to near. Runs after the Window's clear.
class SceneRenderer : public Module {
public:
    explicit SceneRenderer(Engine& engine) : engine_(engine) {}
    ~SceneRenderer() override;
    void Render() override;

private:
    // `often`: drawn every frame (a moving view), worth a copy at the window's size.
    void DrawSky(SDL_Renderer* renderer, const Camera& camera, int width, int height, bool often);
    void DrawBackground(SDL_Renderer* renderer, const Camera& camera, const Projection& projection, glm::ivec2 size,
                        KeptFrame* kept);
    SDL_Texture* BackgroundTexture(SDL_Renderer* renderer, glm::ivec2 size);
    void FreeSkyCache();
    void SceneChanged() override { FreeSkyCache(); }  // the sky picture it was made from is freed
    static bool DrawInto(SDL_Renderer* renderer, SDL_Texture* texture, const std::function<void()>& draw);
    void DrawItems(SDL_Renderer* renderer, const std::vector<DrawItem>& items, KeptFrame* kept = nullptr);

    // What the background shows: the view, the scenery and the sky, at the window's size.
    struct BackgroundView {
        Projection projection;
        uint64_t scenery = 0;
        std::string skyTexture;
        glm::vec4 skyColor{0.0f};
        glm::ivec2 size{0, 0};
        bool operator==(const BackgroundView&) const = default;
    };

    Engine& engine_;
    SceneryWatch scenery_;
    // Sky and scenery as last drawn, kept while neither they nor the view change.
    SDL_Renderer* backgroundOwner_ = nullptr;
    SDL_Texture* background_ = nullptr;
    glm::ivec2 backgroundSize_{0, 0};
    BackgroundView lastView_;
    bool backgroundKept_ = false;  // background_ shows lastView_
    SDL_Renderer* skyOwner_ = nullptr;
    SDL_Texture* skyCache_ = nullptr;  // the sky at the window's size
    SDL_Texture* skyTexture_ = nullptr;
    glm::vec4 skyTint_{1.0f};
    glm::ivec2 skySize_{0, 0};
    int heldFrames_ = 0;     // frames the kept background has been shown as it is
    int changedFrames_ = 0;  // frames in a row the view has changed
};

}  // namespace engine
