#pragma once
#include <cstdint>
#include <future>
#include <map>
#include <string>
#include <tuple>

#include "engine/Engine.h"
#include "engine/render/TextureCache.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace engine {

// Rendered pieces of text, kept while they are in use. Text that changes every frame (counters) does
// not pile up: pieces unused for a while are freed. Pieces live in the picture atlas's spare room, so
// text draws in the same batch as the pictures around it; when the room is full it is cleared between
// frames and the pieces still in use are placed again (until then a new piece has a texture of its own).
class TextCache : public Module {
public:
    static constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    struct Piece {
        TextureRegion region;  // no texture: nothing to draw
        int width = 0;         // with the rim
        int height = 0;
        int rim = 0;  // pixels of rim on each side
    };

    explicit TextCache(Engine& engine) : engine_(engine) {}
    ~TextCache() override;

    // The text at that pixel size in an opaque colour (0xRRGGBB); outline > 0 bakes a dark rim of that many
    // pixels beneath it into the same texture, so a piece of text is one draw.
    Piece Get(SDL_Renderer* renderer, const std::string& text, int pixelSize, int outline = 0, uint32_t rgb = 0xFFFFFF);
    // Whether that piece is ready to draw; when it is not, it is rendered on a worker thread (big
    // outlined text takes milliseconds: too long for a frame) and ready from a later frame's event step.
    bool Prepare(SDL_Renderer* renderer, const std::string& text, int pixelSize, int outline = 0,
                 uint32_t rgb = 0xFFFFFF);
    void PlatformEvents() override;  // takes in the pieces rendered on workers
    int LineHeight(int pixelSize);   // 0 without a font
    void EndOfFrame() override;      // frees pieces not used lately
    size_t pieceCount() const { return pieces_.size(); }
    unsigned texturesFreed() const { return freed_; }  // pieces' own textures freed so far

private:
    using Key = std::tuple<std::string, int, int, uint32_t>;
    struct Rendered {
        SDL_Surface* surface = nullptr;
        int rim = 0;
    };
    TTF_Font* Font(int pixelSize, int outline);
    bool Started();  // SDL_ttf is up
    static Rendered Render(TTF_Font* font, TTF_Font* rimFont, const std::string& text, int outline, uint32_t rgb);
    static Rendered RenderAlone(const std::string& text, int pixelSize, int outline, uint32_t rgb);  // on a worker
    Piece Keep(const Key& key, Rendered rendered);
    void Clear();

    struct Entry {
        Piece piece;
        SDL_Surface* pixels = nullptr;  // to place it again
        SDL_Texture* own = nullptr;     // when it did not fit in the atlas
        unsigned generation = 0;        // the atlas room it was placed in
        long lastUsed = 0;
    };
    void Show(Entry& entry);  // places the piece in the atlas, or gives it a texture of its own
    void Free(Entry& entry);
    Engine& engine_;
    bool failed_ = false;
    unsigned freed_ = 0;
    SDL_Renderer* owner_ = nullptr;
    long frame_ = 0;
    bool roomFull_ = false;  // clear the atlas room at the end of the frame
    std::map<std::pair<int, int>, TTF_Font*> fonts_;
    // Looked up without copying the text (std::less<> compares a tuple of references with the keys).
    std::map<Key, Entry, std::less<>> pieces_;
    std::map<Key, std::future<Rendered>, std::less<>> rendering_;  // on workers
};

}  // namespace engine
