#include "engine/render/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/Log.h"

namespace engine {

namespace {
constexpr long kKeepFrames = 90;
}

TextCache::~TextCache() {
    Clear();
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    fonts_.clear();
    if (TTF_WasInit()) TTF_Quit();
}

void TextCache::Clear() {
    for (auto& [key, entry] : pieces_) SDL_DestroyTexture(entry.piece.texture);
    pieces_.clear();
}

TTF_Font* TextCache::Font(int pixelSize, int outline) {
    if (failed_) return nullptr;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Log::Error(std::string("Text: cannot start SDL_ttf: ") + TTF_GetError());
        failed_ = true;
        return nullptr;
    }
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
    auto key = std::make_tuple(text, pixelSize, outline, rgb);
    auto it = pieces_.find(key);
    if (it != pieces_.end()) {
        it->second.lastUsed = frame_;
        return it->second.piece;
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
            outline = 0;
        }
    }
    Piece piece{SDL_CreateTextureFromSurface(renderer, surface), surface->w, surface->h, rimFont ? outline : 0};
    SDL_FreeSurface(surface);
    if (!piece.texture) return {};
    SDL_SetTextureBlendMode(piece.texture, SDL_BLENDMODE_BLEND);
    pieces_.emplace(key, Entry{piece, frame_});
    return piece;
}

void TextCache::EndOfFrame() {
    ++frame_;
    if (frame_ % 30 != 0) return;
    std::erase_if(pieces_, [&](auto& entry) {
        if (frame_ - entry.second.lastUsed <= kKeepFrames) return false;
        SDL_DestroyTexture(entry.second.piece.texture);
        return true;
    });
}

}  // namespace engine
