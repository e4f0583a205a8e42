/*
 * Renders strings with SDL_ttf and hands out texture regions for them, keyed by text, size, asked
 * outline and colour. Get finds or renders a piece, and Show then sees that it has a live region,
 * in the atlas's spare room or in a texture of its own. Each entry keeps its surface, so it can be
 * placed again once EndOfFrame has had the full room cleared. EndOfFrame belongs between frames,
 * as it makes regions handed out earlier stale.
 */
#include "engine/render/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/Log.h"

namespace engine {

namespace {
// EndOfFrame sweeps when frame_ is a multiple of 30, so a piece goes 91 to 120 frames after its
// last use: one used at frame 0 survives the sweep at 90 and goes at 120.
constexpr long kKeepFrames = 90;
}

TextCache::~TextCache() {
    Clear();
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    fonts_.clear();
    if (TTF_WasInit()) TTF_Quit();
}

// A region in the atlas belongs to TextureCache, so just the piece's own texture is destroyed and
// counted here.
void TextCache::Free(Entry& entry) {
    if (entry.own) {
        SDL_DestroyTexture(entry.own);
        ++freed_;
    }
    if (entry.pixels) SDL_FreeSurface(entry.pixels);
    entry.own = nullptr;
    entry.pixels = nullptr;
}

void TextCache::Clear() {
    for (auto& [key, entry] : pieces_) Free(entry);
    pieces_.clear();
}

void TextCache::Show(Entry& entry) {
    TextureCache& textures = engine_.module<TextureCache>();
    const bool placed = entry.piece.region.texture && !entry.own;
    if (placed && entry.generation == textures.placedGeneration()) return;
    const bool fits = textures.CanPlace(entry.pixels->w, entry.pixels->h);
    if (entry.own && (!fits || roomFull_)) return;
    if (entry.own) {
        // It had no room before, and the room has been cleared since.
        SDL_DestroyTexture(entry.own);
        ++freed_;
        entry.own = nullptr;
    }
    if (fits) {
        // Read after CanPlace, which may itself clear the atlas for a new renderer and so raise
        // the generation.
        entry.generation = textures.placedGeneration();
        if (textures.Place(entry.pixels, &entry.piece.region)) return;
        // For the rest of the frame, pieces with their own texture stop trying to move into the
        // atlas.
        roomFull_ = true;
    }
    entry.own = SDL_CreateTextureFromSurface(owner_, entry.pixels);
    if (entry.own) SDL_SetTextureBlendMode(entry.own, SDL_BLENDMODE_BLEND);
    entry.piece.region = TextureRegion{entry.own, {0, 0, 1, 1}, entry.pixels->w, entry.pixels->h};
}

TTF_Font* TextCache::Font(int pixelSize, int outline) {
    if (failed_) return nullptr;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Log::Error(std::string("Text: cannot start SDL_ttf: ") + TTF_GetError());
        failed_ = true;
        return nullptr;
    }
    // The outline is a setting of the font object, so each width needs a font opened for itself.
    auto key = std::make_pair(pixelSize, outline);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(kFontFile, pixelSize);
    if (!font) {
        Log::Error(std::string("Text: cannot open the font '") + kFontFile + "' (" + TTF_GetError() +
                   "); text is not drawn");
        failed_ = true;
        return nullptr;
    }
    if (outline > 0) TTF_SetFontOutline(font, outline);
    fonts_.emplace(key, font);
    return font;
}

int TextCache::LineHeight(int pixelSize) {
    TTF_Font* font = Font(pixelSize, 0);
    return font ? TTF_FontHeight(font) : 0;
}

TextCache::Piece TextCache::Get(SDL_Renderer* renderer, const std::string& text, int pixelSize, int outline,
                                uint32_t rgb) {
    if (renderer != owner_) {
        Clear();
        owner_ = renderer;
    }
    if (text.empty() || pixelSize <= 0) return {};
    const int asked = outline;  // the key, even when the rim cannot be made
    auto it = pieces_.find(std::forward_as_tuple(text, pixelSize, asked, rgb));
    if (it != pieces_.end()) {
        Entry& entry = it->second;
        entry.lastUsed = frame_;
        Show(entry);
        return entry.piece;
    }
    TTF_Font* font = Font(pixelSize, 0);
    TTF_Font* rimFont = outline > 0 ? Font(pixelSize, outline) : nullptr;
    if (!font || (outline > 0 && !rimFont)) return {};
    const SDL_Color fill{Uint8(rgb >> 16), Uint8(rgb >> 8), Uint8(rgb), 255};
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), fill);
    if (!surface) return {};
    if (rimFont) {
        // The rim is the outlined glyphs in a dark ink; the letters go on top of it.
        SDL_Surface* rim = TTF_RenderUTF8_Blended(rimFont, text.c_str(), SDL_Color{20, 12, 30, 200});
        if (rim) {
            SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
            SDL_Rect at{outline, outline, surface->w, surface->h};
            SDL_BlitSurface(surface, nullptr, rim, &at);
            SDL_FreeSurface(surface);
            surface = rim;
        } else {
            // Without a rim the piece must report 0, or the layout would subtract a border that is
            // not there.
            outline = 0;
        }
    }
    Entry entry{Piece{{}, surface->w, surface->h, rimFont ? outline : 0}, surface, nullptr, 0, frame_};
    Show(entry);
    // A piece without a texture is not kept, so the next Get tries again.
    if (!entry.piece.region.texture) {
        Free(entry);
        return {};
    }
    // The map's copy now owns the surface and texture; the local entry has no destructor that
    // would free them.
    return pieces_.emplace(std::make_tuple(text, pixelSize, asked, rgb), entry).first->second.piece;
}

void TextCache::EndOfFrame() {
    ++frame_;
    if (roomFull_) {
        // The raised generation makes each placed piece go back into the atlas at its next Get;
        // pieces no longer asked for take no room.
        engine_.module<TextureCache>().ForgetPlaced();
        roomFull_ = false;
    }
    if (frame_ % 30 != 0) return;
    for (auto it = pieces_.begin(); it != pieces_.end();) {
        if (frame_ - it->second.lastUsed <= kKeepFrames) {
            ++it;
            continue;
        }
        Free(it->second);
        it = pieces_.erase(it);
    }
}

}  // namespace engine
