#pragma once
#include <string>
#include <unordered_map>

#include "engine/Engine.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

// Pictures under the asset folder, loaded once per file for the window's renderer. A file that
// cannot be read logs one error and is shown as a magenta checker, so that the gap is plain to see.
class TextureCache : public Module {
public:
    explicit TextureCache(Engine& engine) : engine_(engine) {}
    ~TextureCache() override;

    SDL_Texture* Get(const std::string& file);  // nullptr only when there is no renderer
    bool IsPlaceholder(SDL_Texture* texture) const { return texture != nullptr && texture == placeholder_; }
    void Clear();  // frees every texture (the renderer is going away)

private:
    SDL_Renderer* renderer();
    static SDL_Texture* Load(SDL_Renderer* renderer, const std::string& path);
    SDL_Texture* Placeholder(SDL_Renderer* renderer);

    Engine& engine_;
    SDL_Renderer* owner_ = nullptr;  // the renderer the textures belong to
    SDL_Texture* placeholder_ = nullptr;
    std::unordered_map<std::string, SDL_Texture*> textures_;
};

}  // namespace engine
