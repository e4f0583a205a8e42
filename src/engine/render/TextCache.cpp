/*
 * Turns strings into pictures with SDL_ttf and hands them out as regions of the shared atlas, or
 * as textures of their own when the atlas has no room. Get renders on the spot or collects what a
 * worker began in Prepare; PlatformEvents takes in finished workers, and both pass through Keep,
 * which stores the pixels and shows them. EndOfFrame advances the frame count that ages the
 * pieces, and clears a full atlas room only once the frame's drawing is done.
 */
#include "engine/render/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <mutex>

#include "engine/Log.h"
#include "engine/render/Aside.h"

namespace engine {

namespace {
// Ages are checked every 30 frames, so a piece goes 91 to 120 frames after its last use: last used
// at frame 0 it survives the check at 90 and goes at 120.
constexpr long kKeepFrames = 90;
// FreeType's faces may render on several threads at once, but opening and closing them must not overlap.
std::mutex g_faces;
}  // namespace

// Waits for every worker first, since they still use SDL_ttf; the fonts must then be closed before
// TTF_Quit.
TextCache::~TextCache() {
    for (auto& [key, job] : rendering_)
        if (SDL_Surface* surface = job.get().surface) SDL_FreeSurface(surface);
    rendering_.clear();
    Clear();
    for (auto& [key, font] : fonts_) {
        std::lock_guard lock(g_faces);
        TTF_CloseFont(font);
    }
    fonts_.clear();
    if (TTF_WasInit()) TTF_Quit();
}

// A piece's place in the atlas is not given back here; that room returns only when all of it is
// forgotten at once.
void TextCache::Free(Entry& entry) {
    if (entry.own) {
        SDL_DestroyTexture(entry.own);
        ++freed_;
    }
    if (entry.pixels) SDL_FreeSurface(entry.pixels);
    entry.own = nullptr;
    entry.pixels = nullptr;
}

// Jobs on workers and open fonts stay: neither depends on the renderer.
void TextCache::Clear() {
    for (auto& [key, entry] : pieces_) Free(entry);
    pieces_.clear();
}

void TextCache::Show(Entry& entry) {
    TextureCache& textures = engine_.module<TextureCache>();
    const bool placed = entry.piece.region.texture && !entry.own;
    if (placed && entry.generation == textures.placedGeneration()) return;
    // Asked before the generation is read below, because CanPlace can rebuild the atlas and so
    // change it.
    const bool fits = textures.CanPlace(entry.pixels->w, entry.pixels->h);
    // Keeps its own texture while the room is full, rather than trying to place the piece again on
    // every Get.
    if (entry.own && (!fits || roomFull_)) return;
    if (entry.own) {
        // It had no room before, and the room has been cleared since.
        SDL_DestroyTexture(entry.own);
        ++freed_;
        entry.own = nullptr;
    }
    if (fits) {
        entry.generation = textures.placedGeneration();
        if (textures.Place(entry.pixels, &entry.piece.region)) return;
        roomFull_ = true;
    }
    entry.own = SDL_CreateTextureFromSurface(owner_, entry.pixels);
    if (entry.own) SDL_SetTextureBlendMode(entry.own, SDL_BLENDMODE_BLEND);
    // If no texture could be made, Keep drops a new piece, while one already stored tries again at
    // its next Get.
    entry.piece.region = TextureRegion{entry.own, {0, 0, 1, 1}, entry.pixels->w, entry.pixels->h};
}

bool TextCache::Started() {
    if (failed_) return false;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Log::Error(std::string("Text: cannot start SDL_ttf: ") + TTF_GetError());
        failed_ = true;
    }
    return !failed_;
}

// The outline is part of the key because it is set on the font itself. After one failure Started
// stays false, so even fonts already open are no longer returned.
TTF_Font* TextCache::Font(int pixelSize, int outline) {
    if (!Started()) return nullptr;
    auto key = std::make_pair(pixelSize, outline);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = nullptr;
    {
        std::lock_guard lock(g_faces);
        font = TTF_OpenFont(kFontFile, pixelSize);
    }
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
    const Key key{text, pixelSize, asked, rgb};
    if (auto job = rendering_.find(key); job != rendering_.end()) {
        // Waits here if the worker has not finished.
        Rendered rendered = job->second.get();
        rendering_.erase(job);
        return Keep(key, rendered);
    }
    TTF_Font* font = Font(pixelSize, 0);
    TTF_Font* rimFont = outline > 0 ? Font(pixelSize, outline) : nullptr;
    if (!font || (outline > 0 && !rimFont)) return {};
    return Keep(key, Render(font, rimFont, text, outline, rgb));
}

TextCache::Rendered TextCache::Render(TTF_Font* font, TTF_Font* rimFont, const std::string& text, int outline,
                                      uint32_t rgb) {
    const SDL_Color fill{Uint8(rgb >> 16), Uint8(rgb >> 8), Uint8(rgb), 255};
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), fill);
    if (!surface || !rimFont) return Rendered{surface, 0};
    // The rim is the outlined glyphs in a dark ink; the letters go on top of it.
    SDL_Surface* rim = TTF_RenderUTF8_Blended(rimFont, text.c_str(), SDL_Color{20, 12, 30, 200});
    // A rim of 0 tells the caller that the picture holds the bare letters, with no border to allow
    // for.
    if (!rim) return Rendered{surface, 0};
    // Blending lets the rim show through the clear pixels around the letters; a plain copy would
    // erase it.
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
    SDL_Rect at{outline, outline, surface->w, surface->h};
    SDL_BlitSurface(surface, nullptr, rim, &at);
    SDL_FreeSurface(surface);
    return Rendered{rim, outline};
}

// Opens fonts of its own, since the cached ones may be rendering on the main thread meanwhile. The
// lock covers only opening and closing, so several workers can render at once.
TextCache::Rendered TextCache::RenderAlone(const std::string& text, int pixelSize, int outline, uint32_t rgb) {
    TTF_Font *font = nullptr, *rimFont = nullptr;
    {
        std::lock_guard lock(g_faces);
        font = TTF_OpenFont(kFontFile, pixelSize);
        rimFont = outline > 0 ? TTF_OpenFont(kFontFile, pixelSize) : nullptr;
        if (rimFont) TTF_SetFontOutline(rimFont, outline);
    }
    Rendered rendered;
    if (font && (outline == 0 || rimFont)) rendered = Render(font, rimFont, text, outline, rgb);
    {
        std::lock_guard lock(g_faces);
        if (font) TTF_CloseFont(font);
        if (rimFont) TTF_CloseFont(rimFont);
    }
    SDL_TLSCleanup();  // SDL keeps an error buffer per thread
    return rendered;
}

// Takes over the surface, which stays with the entry so the piece can be placed again. The key
// must not be in pieces_ yet, or emplace would drop the new entry and leak its surface; Get and
// Prepare look there first, so no key is in both maps.
TextCache::Piece TextCache::Keep(const Key& key, Rendered rendered) {
    SDL_Surface* surface = rendered.surface;
    if (!surface) return {};
    Entry entry{Piece{{}, surface->w, surface->h, rendered.rim}, surface, nullptr, 0, frame_};
    Show(entry);
    if (!entry.piece.region.texture) {
        Free(entry);
        return {};
    }
    return pieces_.emplace(key, entry).first->second.piece;
}

bool TextCache::Prepare(SDL_Renderer* renderer, const std::string& text, int pixelSize, int outline, uint32_t rgb) {
    if (renderer != owner_) {
        Clear();
        owner_ = renderer;
    }
    if (text.empty() || pixelSize <= 0) return true;  // nothing to wait for
    if (auto it = pieces_.find(std::forward_as_tuple(text, pixelSize, outline, rgb)); it != pieces_.end()) {
        it->second.lastUsed = frame_;
        return true;
    }
    Key key{text, pixelSize, outline, rgb};
    // Started runs here so that SDL_ttf is up before a worker opens a font. std::async copies the
    // text, so the caller's string need not outlive the call.
    if (!rendering_.contains(key) && Started())
        rendering_.emplace(key, std::async(kAside, RenderAlone, text, pixelSize, outline, rgb));
    return failed_;  // without SDL_ttf nothing is coming: draw (nothing) at once
}

void TextCache::PlatformEvents() {
    for (auto it = rendering_.begin(); it != rendering_.end();) {
        // A zero wait only polls, so an unfinished job never holds up the frame.
        if (it->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++it;
            continue;
        }
        Keep(it->first, it->second.get());
        it = rendering_.erase(it);
    }
}

void TextCache::EndOfFrame() {
    ++frame_;
    if (roomFull_) {
        // Regions handed out earlier in the frame still point into this room, so it is reused only
        // now. The new generation makes Show place each piece again when next asked for.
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
