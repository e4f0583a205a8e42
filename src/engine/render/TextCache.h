#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "engine/Engine.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine {

// Rendered pieces of text (white, so colour is a tint), kept while they are in use. Text that
// changes every frame (counters) does not pile up: pieces unused for a while are freed.
class TextCache : public Module {
public:
    static constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    struct Piece {
        SDL_Texture* texture = nullptr;
        int width = 0;  // with the rim
        int height = 0;
        int rim = 0;  // pixels of rim on each side
    };

    explicit TextCache(Engine& engine) : engine_(engine) {}
    ~TextCache() override;

    // The text at that pixel size in an opaque colour (0xRRGGBB); outline > 0 bakes a dark rim of that many
    // pixels beneath it into the same texture, so a piece of text is one draw.
    Piece Get(SDL_Renderer* renderer, const std::string& text, int pixelSize, int outline = 0, uint32_t rgb = 0xFFFFFF);
    int LineHeight(int pixelSize);  // 0 without a font
    void EndOfFrame() override;     // frees pieces not used lately

private:
    TTF_Font* Font(int pixelSize, int outline);
    void Clear();

    struct Entry {
        Piece piece;
        long lastUsed = 0;
    };
    Engine& engine_;
    bool failed_ = false;
    SDL_Renderer* owner_ = nullptr;
    long frame_ = 0;
    std::map<std::pair<int, int>, TTF_Font*> fonts_;
    std::map<std::tuple<std::string, int, int, uint32_t>, Entry> pieces_;
};

}  // namespace engine
