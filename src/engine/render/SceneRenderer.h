#pragma once
#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/DrawList.h"
#include "engine/render/OpaqueCover.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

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
    int skyRows() const { return skyRows_; }  // rows of sky the last frame drew straight to the screen

private:
    // The sky over the window, or over its top `rows` rows (as the whole would show them there).
    void DrawSky(SDL_Renderer* renderer, const Camera& camera, const SDL_Rect& whole, int rows = -1);
    int CoveredFrom(const std::vector<DrawItem>& items, glm::ivec2 size);
    SDL_Texture* SkyPicture();  // nullptr: the sky is a plain colour
    void DrawBackground(SDL_Renderer* renderer, const Camera& camera, const Projection& projection, glm::ivec2 size,
                        KeptFrame* kept);
    // The sky alone in the background texture; false without a sky picture or render targets.
    bool HoldSky(SDL_Renderer* renderer, const Camera& camera, glm::ivec2 size);
    SDL_Texture* BackgroundTexture(SDL_Renderer* renderer, glm::ivec2 size);
    // The sky picture it may hold is freed with the scene.
    void SceneChanged() override { holds_ = Holds::Nothing; }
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
    // One texture of the window's size: sky and scenery as last drawn, kept while neither they nor
    // the view change; while the view changes, the sky alone.
    enum class Holds { Nothing, View, Sky };
    SDL_Renderer* backgroundOwner_ = nullptr;
    SDL_Texture* background_ = nullptr;
    glm::ivec2 backgroundSize_{0, 0};
    Holds holds_ = Holds::Nothing;
    BackgroundView lastView_;
    SDL_Texture* heldSky_ = nullptr;  // the sky picture it holds, and its tint
    glm::vec4 heldTint_{1.0f};
    int changedFrames_ = 0;  // frames in a row the view has changed
    int skyRows_ = 0;
    OpaqueCover cover_;
};

}  // namespace engine
