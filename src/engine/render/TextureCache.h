#pragma once
#include <future>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/Engine.h"
#include "engine/render/PackedAtlas.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Rect;

namespace engine {

// Where a picture lies in a texture: texture coordinates (left, top, right, bottom) and its size in pixels.
struct TextureRegion {
    SDL_Texture* texture = nullptr;
    glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};
    int width = 0;
    int height = 0;
    // The part of the picture that is not clear (left, top, right, bottom in 0 … 1): drawing can skip
    // the clear margins, which a software GPU would shade all the same.
    glm::vec4 box{0.0f, 0.0f, 1.0f, 1.0f};
    // A coordinate within the picture (0 … 1) as one in the texture.
    glm::vec2 Map(glm::vec2 t) const { return {uv.x + (uv.z - uv.x) * t.x, uv.y + (uv.w - uv.y) * t.y}; }
};

// Pictures under the asset folder, loaded once per file for the window's renderer. A file that
// cannot be read logs one error and is shown as a magenta checker, so that the gap is plain to see.
// The UI pictures and the kites share one atlas texture (with a white patch for plain shapes), so that
// a frame's UI and kites go to the GPU in a few calls: a software GPU pays dearly for each texture switch.
// Big pictures that one screen shows (the logo, the wheel) keep textures of their own instead.
// Below the pictures the atlas keeps room for pictures made while the game runs (text).
class TextureCache : public Module {
public:
    explicit TextureCache(Engine& engine) : engine_(engine) {}
    ~TextureCache() override;

    static constexpr int kMaxLevel = 3;  // smaller copies: half, quarter, eighth size
    // A texture of its own (level > 0: a copy that many halvings smaller); nullptr only without a renderer.
    SDL_Texture* Get(const std::string& file, int level = 0);
    // Reads a picture with a texture of its own on a worker thread, so that the frame that first
    // shows it only hands its pixels to the renderer (a PNG decoded inside a frame is a visible hitch).
    // The texture is made at the next frame's event step (or at Get, which waits for the read) and,
    // unlike the scenes' own pictures, outlives scene changes: it is for pictures any screen may show
    // (the ads' creatives).
    void Prepare(const std::string& file);
    // In the atlas when the file is one of its folders (the atlas has no smaller copies).
    TextureRegion Region(const std::string& file, int level = 0);
    TextureRegion White();  // a plain white patch of the atlas
    // Copies a picture into the atlas's spare room; false when it does not fit. The room is handed
    // out in rows and only ever freed as a whole.
    bool Place(SDL_Surface* picture, TextureRegion* placed);
    bool CanPlace(int width, int height);  // whether a picture that big fits the empty room
    // Frees the spare room (call between frames: what is drawn this frame may still use it). Regions
    // placed before are stale once placedGeneration() changes.
    void ForgetPlaced();
    unsigned placedGeneration() const { return placedGeneration_; }
    // Changes whenever pixels a drawn shape may have shown are replaced (the spare room cleared,
    // every texture freed); kept frames are drawn afresh then.
    unsigned revision() const { return placedGeneration_ + cleared_; }
    bool IsPlaceholder(SDL_Texture* texture) const { return texture != nullptr && texture == placeholder_; }
    void Clear();  // frees every texture (the renderer is going away)
    // Frees the pictures with textures of their own (skies, grounds, their smaller copies): a new
    // scene loads again what it shows. The atlas stays, as do the placeholders of missing files.
    void SceneChanged() override;
    size_t ownTextures() const { return textures_.size(); }
    void PlatformEvents() override;  // makes the textures of prepared pictures that are read

private:
    struct Read {
        SDL_Surface* surface = nullptr;
        bool opaque = false;
        std::string error;  // why there is none (SDL's error text is per thread)
    };
    SDL_Renderer* renderer();
    // Waits for a prepared picture's read and makes its texture (nullptr when it could not be read).
    SDL_Texture* FinishPrepared(const std::string& file);
    // A picture below the asset folder: its packed rows when there are any, else the file decoded.
    // Touches nothing of the cache, so a worker thread may call it.
    static Read ReadPicture(const std::string& path, const PackedAtlas::Own* packed);
    SDL_Texture* Load(SDL_Renderer* renderer, const std::string& file, int level) const;
    static SDL_Texture* Upload(SDL_Renderer* renderer, Read read);  // frees the surface
    SDL_Texture* Placeholder(SDL_Renderer* renderer);
    void BuildAtlas(SDL_Renderer* renderer);
    bool UsePacked(SDL_Renderer* renderer, const PackedAtlas& packed);  // the sheet packed with the assets
    void PackAtStart(SDL_Renderer* renderer);                           // decodes every picture
    bool NewAtlas(SDL_Renderer* renderer, int pictureRows);             // the texture, its room clear
    TextureRegion AtlasRegion(const SDL_Rect& at) const;                // a rectangle of atlas pixels

    Engine& engine_;
    SDL_Renderer* owner_ = nullptr;  // the renderer the textures belong to
    SDL_Texture* placeholder_ = nullptr;
    std::unordered_map<std::string, SDL_Texture*> textures_;
    std::unordered_map<std::string, std::future<Read>> preparing_;
    std::unordered_set<std::string> lasting_;  // prepared: kept over scene changes
    bool atlasBuilt_ = false;
    SDL_Texture* atlas_ = nullptr;
    TextureRegion white_;
    std::unordered_map<std::string, TextureRegion> regions_;       // file → place in the atlas
    std::unordered_map<std::string, PackedAtlas::Own> packedOwn_;  // file → its raw rows, packed with the sheet
    int atlasHeight_ = 0;
    int spareTop_ = 0;  // the first row of the spare room
    int spareRows_ = 0;
    glm::ivec2 shelf_{0, 0};  // where the next placed picture goes
    int shelfHeight_ = 0;     // the tallest picture in the current row
    unsigned placedGeneration_ = 0;
    unsigned cleared_ = 0;
};

}  // namespace engine
