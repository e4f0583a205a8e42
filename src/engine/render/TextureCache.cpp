#include "engine/render/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <optional>
#include <vector>

#include "engine/Log.h"
#include "engine/Window.h"
#include "engine/audio/Audio.h"
#include "engine/render/Aside.h"

namespace engine {

namespace {
constexpr const char* kAtlasFolders[] = {"ui", "kites"};
// Pictures that keep textures of their own (tiled, stretched across the window), packed as raw rows.
constexpr const char* kOwnFolders[] = {"sky", "env"};
constexpr int kAtlasWidth = 2048;
constexpr int kGutter = 2;  // pixels repeated around each picture, so filtering never reaches a neighbour
// Room for text: a screen's pieces take about half the window's height in rows (their size
// follows the window's); more than that only clears the room and places them again more often.
int SpareRows(SDL_Renderer* r) {
    int w = 0, h = 720;
    if (r) SDL_GetRendererOutputSize(r, &w, &h);
    return std::clamp((h * 6 / 10 + 63) / 64 * 64, 256, 1024);
}
constexpr int kWhite = 8;  // the white block's side
// A picture this big (the logo, the wheel) shows on one screen; in the sheet its room would be held,
// and cleared at every start, on all of them.
constexpr int kBigPicture = 512 * 512;  // pixels
// Too wide for the sheet, or big: such a picture keeps a texture of its own (tools/pack_atlas.py agrees).
bool KeepsOwnTexture(int w, int h) { return w + 2 * kGutter > kAtlasWidth || w * h >= kBigPicture; }

struct Packed {
    std::string file;
    SDL_Surface* surface;
    SDL_Rect at{};
};

// Copies src into dst at (x, y) and repeats its outermost pixels into the gutter around it.
void CopyWithGutter(SDL_Surface* dst, const SDL_Surface* src, int x, int y) {
    for (int row = -kGutter; row < src->h + kGutter; ++row) {
        const int sy = std::clamp(row, 0, src->h - 1);
        const auto* in = static_cast<const Uint32*>(src->pixels) + sy * (src->pitch / 4);
        auto* out = static_cast<Uint32*>(dst->pixels) + (y + row) * (dst->pitch / 4);
        for (int col = -kGutter; col < src->w + kGutter; ++col) out[x + col] = in[std::clamp(col, 0, src->w - 1)];
    }
}

// The box around every pixel that is not wholly clear, a pixel wider all round for filtering.
// (Alpha is the fourth byte of a pixel in the 32-bit layouts used here.)
glm::vec4 ShownBox(const SDL_Surface* rgba) {
    glm::ivec4 box(rgba->w, rgba->h, -1, -1);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x)
            if (row[x * 4 + 3] != 0)
                box = {std::min(box.x, x), std::min(box.y, y), std::max(box.z, x), std::max(box.w, y)};
    }
    if (box.z < 0) return glm::vec4(0.0f);  // nothing shows
    const glm::vec2 size(rgba->w, rgba->h);
    return glm::clamp(glm::vec4(glm::vec2(box.x - 1, box.y - 1) / size, glm::vec2(box.z + 2, box.w + 2) / size), 0.0f,
                      1.0f);
}

bool Opaque(const SDL_Surface* rgba) {
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x)
            if (row[x * 4 + 3] != 255) return false;
    }
    return true;
}
}  // namespace

TextureCache::~TextureCache() { Clear(); }

void TextureCache::Clear() {
    ++cleared_;
    for (auto& [file, read] : preparing_)
        if (SDL_Surface* surface = read.get().surface) SDL_FreeSurface(surface);
    preparing_.clear();
    lasting_.clear();
    for (auto& [file, texture] : textures_)
        if (texture != placeholder_) SDL_DestroyTexture(texture);
    textures_.clear();
    if (atlas_) SDL_DestroyTexture(atlas_);
    atlas_ = nullptr;
    atlasBuilt_ = false;
    regions_.clear();
    packedOwn_.clear();
    ForgetPlaced();
    spareTop_ = 0;
    white_ = {};
    if (placeholder_) SDL_DestroyTexture(placeholder_);
    placeholder_ = nullptr;
    owner_ = nullptr;
}

void TextureCache::SceneChanged() {
    bool freed = false;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second == placeholder_ || lasting_.contains(it->first)) {
            ++it;
            continue;
        }
        SDL_DestroyTexture(it->second);
        it = textures_.erase(it);
        freed = true;
    }
    if (freed) ++cleared_;  // a new texture may take a freed one's address
}

SDL_Renderer* TextureCache::renderer() {
    auto* window = engine_.findModule<Window>();
    SDL_Renderer* r = window ? window->renderer() : nullptr;
    if (r != owner_) {
        // A new renderer cannot use the old one's textures.
        Clear();
        owner_ = r;
    }
    return r;
}

SDL_Texture* TextureCache::Get(const std::string& file, int level) {
    SDL_Renderer* r = renderer();
    if (!r) return nullptr;
    level = std::clamp(level, 0, kMaxLevel);
    const std::string key = level == 0 ? file : file + "#" + std::to_string(level);
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second;
    if (level > 0 && IsPlaceholder(Get(file))) return placeholder_;
    if (!atlasBuilt_) BuildAtlas(r);  // it knows the pictures packed with it
    const std::string path = AssetPath(file);
    SDL_Texture* texture = level == 0 && preparing_.contains(file) ? FinishPrepared(file) : Load(r, file, level);
    if (!texture) {
        Log::Error("Texture: cannot read '" + path + "' (" + IMG_GetError() + "); showing a placeholder");
        texture = Placeholder(r);
    }
    textures_.emplace(key, texture);
    return texture;
}

void TextureCache::Prepare(const std::string& file) {
    SDL_Renderer* r = renderer();
    if (!r || textures_.contains(file) || preparing_.contains(file)) return;
    if (!atlasBuilt_) BuildAtlas(r);
    if (regions_.contains(file)) return;  // in the sheet already
    lasting_.insert(file);
    const auto packed = packedOwn_.find(file);
    std::optional<PackedAtlas::Own> rows;
    if (packed != packedOwn_.end()) rows = packed->second;
    preparing_.emplace(file, std::async(kAside, [path = AssetPath(file), rows] {
                           Read read = ReadPicture(path, rows ? &*rows : nullptr);
                           if (!read.surface) read.error = IMG_GetError();
                           SDL_TLSCleanup();  // SDL keeps an error buffer per thread
                           return read;
                       }));
}

void TextureCache::PlatformEvents() {
    if (preparing_.empty()) return;
    std::vector<std::string> ready;
    for (auto& [file, read] : preparing_)
        if (read.wait_for(std::chrono::seconds(0)) == std::future_status::ready) ready.push_back(file);
    for (const std::string& file : ready) Get(file);
}

SDL_Texture* TextureCache::FinishPrepared(const std::string& file) {
    auto it = preparing_.find(file);
    Read read = it->second.get();
    preparing_.erase(it);
    SDL_Renderer* r = renderer();
    if (!read.surface) IMG_SetError("%s", read.error.c_str());  // for the caller's log line
    if (!r) {
        if (read.surface) SDL_FreeSurface(read.surface);
        return nullptr;
    }
    return Upload(r, read);
}

TextureRegion TextureCache::Region(const std::string& file, int level) {
    SDL_Renderer* r = renderer();
    if (!r) return {};
    if (!atlasBuilt_) BuildAtlas(r);
    auto it = regions_.find(file);
    if (it != regions_.end()) return it->second;
    TextureRegion own;
    own.texture = Get(file, level);
    if (own.texture) SDL_QueryTexture(own.texture, nullptr, nullptr, &own.width, &own.height);
    return own;
}

TextureRegion TextureCache::White() {
    SDL_Renderer* r = renderer();
    if (r && !atlasBuilt_) BuildAtlas(r);
    return white_;
}

void TextureCache::BuildAtlas(SDL_Renderer* r) {
    atlasBuilt_ = true;
    std::string why;
    std::vector<std::string> folders(std::begin(kAtlasFolders), std::end(kAtlasFolders));
    folders.insert(folders.end(), std::begin(kOwnFolders), std::end(kOwnFolders));
    if (auto packed = PackedAtlas::Open(AssetPath("atlas"), AssetPath("."), folders, &why)) {
        if (UsePacked(r, *packed)) return;
        why = "the packed sheet could not be read";
    }
    // Still right, only slower: every picture is decoded now.
    Log::Info("Picture atlas: " + why + "; packing it at start (python3 tools/pack_atlas.py saves that)");
    PackAtStart(r);
}

bool TextureCache::UsePacked(SDL_Renderer* r, const PackedAtlas& packed) {
    if (packed.width() != kAtlasWidth || !NewAtlas(r, packed.height()) || !packed.Upload(atlas_)) {
        if (atlas_) SDL_DestroyTexture(atlas_);
        atlas_ = nullptr;
        return false;
    }
    for (const PackedAtlas::Own& p : packed.own()) packedOwn_.emplace(p.file, p);
    for (const PackedAtlas::Picture& p : packed.pictures()) {
        TextureRegion placed = AtlasRegion(p.at);
        const glm::vec2 size(p.at.w, p.at.h);
        placed.box = glm::vec4(glm::vec2(p.shown.x, p.shown.y) / size,
                               glm::vec2(p.shown.x + p.shown.w, p.shown.y + p.shown.h) / size);
        regions_.emplace(p.file, placed);
    }
    return true;
}

bool TextureCache::NewAtlas(SDL_Renderer* r, int pictureRows) {
    spareRows_ = SpareRows(r);
    const int height = pictureRows + spareRows_;
    atlas_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kAtlasWidth, height);
    if (!atlas_) return false;
    // The spare room starts clear: placed pictures rely on clear pixels around them.
    const std::vector<Uint32> clear(size_t(kAtlasWidth) * 64, 0u);
    for (int y = pictureRows; y < height; y += 64) {
        const SDL_Rect strip{0, y, kAtlasWidth, std::min(64, height - y)};
        if (SDL_UpdateTexture(atlas_, &strip, clear.data(), kAtlasWidth * 4) != 0) return false;
    }
    atlasHeight_ = height;
    spareTop_ = pictureRows;
    SDL_SetTextureBlendMode(atlas_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(atlas_, SDL_ScaleModeLinear);
    const float w = float(kAtlasWidth), h = float(height);
    // The white patch is sampled only at its middle.
    const float c = float(kGutter) + kWhite * 0.5f;
    white_ = TextureRegion{atlas_, {c / w, c / h, c / w, c / h}, 1, 1};
    return true;
}

void TextureCache::PackAtStart(SDL_Renderer* r) {
    std::vector<Packed> pictures;
    for (const char* folder : kAtlasFolders) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(AssetPath(folder), error)) {
            if (entry.path().extension() != ".png") continue;
            SDL_Surface* loaded = IMG_Load(entry.path().string().c_str());
            SDL_Surface* argb = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
            if (loaded) SDL_FreeSurface(loaded);
            if (argb && !KeepsOwnTexture(argb->w, argb->h))
                pictures.push_back(Packed{std::string(folder) + "/" + entry.path().filename().string(), argb});
            else if (argb)
                SDL_FreeSurface(argb);
        }
    }
    // Rows of pictures, tallest first; a small white block for plain shapes comes first of all.
    // tools/pack_atlas.py lays them out the same way.
    std::sort(pictures.begin(), pictures.end(), [](const Packed& a, const Packed& b) {
        return a.surface->h != b.surface->h ? a.surface->h > b.surface->h : a.file < b.file;
    });
    int x = kWhite + 2 * kGutter, y = 0, rowHeight = kWhite + 2 * kGutter;
    for (Packed& p : pictures) {
        const int w = p.surface->w + 2 * kGutter, h = p.surface->h + 2 * kGutter;
        if (x + w > kAtlasWidth) {
            y += rowHeight;
            x = 0;
            rowHeight = 0;
        }
        p.at = SDL_Rect{x + kGutter, y + kGutter, p.surface->w, p.surface->h};
        x += w;
        rowHeight = std::max(rowHeight, h);
    }
    const int rows = y + rowHeight;
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, kAtlasWidth, rows, 32, SDL_PIXELFORMAT_ARGB8888);
    bool ok = sheet && NewAtlas(r, rows);
    if (ok) {
        SDL_FillRect(sheet, nullptr, 0);
        const SDL_Rect white{kGutter, kGutter, kWhite, kWhite};
        SDL_FillRect(sheet, &white, 0xFFFFFFFFu);
        for (const Packed& p : pictures) CopyWithGutter(sheet, p.surface, p.at.x, p.at.y);
        const SDL_Rect top{0, 0, kAtlasWidth, rows};
        ok = SDL_UpdateTexture(atlas_, &top, sheet->pixels, sheet->pitch) == 0;
    }
    if (sheet) SDL_FreeSurface(sheet);
    if (ok) {
        for (const Packed& p : pictures) {
            TextureRegion placed = AtlasRegion(p.at);
            placed.box = ShownBox(p.surface);
            regions_.emplace(p.file, placed);
        }
    } else {
        if (atlas_) SDL_DestroyTexture(atlas_);
        atlas_ = nullptr;
        white_ = {};
        Log::Error(std::string("Texture: cannot build the picture atlas (") + SDL_GetError() +
                   "); pictures load one by one");
    }
    for (Packed& p : pictures) SDL_FreeSurface(p.surface);
}

// A clear pixel of gutter on each side of a placed picture keeps filtering from bleeding in what lay
// there before.
constexpr int kClear = 1;

bool TextureCache::CanPlace(int width, int height) {
    SDL_Renderer* r = renderer();
    if (r && !atlasBuilt_) BuildAtlas(r);
    return atlas_ && width + 2 * kClear <= kAtlasWidth && height + 2 * kClear <= spareRows_;
}

bool TextureCache::Place(SDL_Surface* picture, TextureRegion* placed) {
    if (!picture || !CanPlace(picture->w, picture->h)) return false;
    const int w = picture->w + 2 * kClear, h = picture->h + 2 * kClear;
    if (shelf_.x + w > kAtlasWidth) shelf_ = {0, shelf_.y + shelfHeight_}, shelfHeight_ = 0;
    if (shelf_.y + h > spareRows_) return false;
    Uint32 format = 0;
    SDL_QueryTexture(atlas_, &format, nullptr, nullptr, nullptr);
    SDL_Surface* padded = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
    if (!padded) return false;
    SDL_FillRect(padded, nullptr, 0);
    SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
    SDL_Rect inside{kClear, kClear, picture->w, picture->h};
    const SDL_Rect at{shelf_.x, spareTop_ + shelf_.y, w, h};
    const bool ok = SDL_BlitSurface(picture, nullptr, padded, &inside) == 0 &&
                    SDL_UpdateTexture(atlas_, &at, padded->pixels, padded->pitch) == 0;
    SDL_FreeSurface(padded);
    if (!ok) return false;
    *placed = AtlasRegion(SDL_Rect{at.x + kClear, at.y + kClear, picture->w, picture->h});
    shelf_.x += w;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

TextureRegion TextureCache::AtlasRegion(const SDL_Rect& at) const {
    const float w = float(kAtlasWidth), h = float(atlasHeight_);
    return TextureRegion{atlas_, {at.x / w, at.y / h, (at.x + at.w) / w, (at.y + at.h) / h}, at.w, at.h};
}

void TextureCache::ForgetPlaced() {
    shelf_ = {0, 0};
    shelfHeight_ = 0;
    ++placedGeneration_;
}

TextureCache::Read TextureCache::ReadPicture(const std::string& path, const PackedAtlas::Own* packed) {
    if (packed)
        if (SDL_Surface* rows = PackedAtlas::Read(*packed)) return Read{rows, packed->opaque, {}};
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return {};
    // The renderer's own layout: the texture takes the pixels as they are.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    return Read{argb, argb && Opaque(argb), {}};
}

SDL_Texture* TextureCache::Load(SDL_Renderer* r, const std::string& file, int level) const {
    const auto packed = packedOwn_.find(file);
    Read read = ReadPicture(AssetPath(file), packed == packedOwn_.end() ? nullptr : &packed->second);
    SDL_Surface* surface = read.surface;
    if (!surface) return nullptr;
    // A smaller copy for surfaces seen from afar: without mipmaps, a full-size texture shimmers there.
    if (level > 0) {
        SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(
            0, std::max(1, surface->w >> level), std::max(1, surface->h >> level), 32, SDL_PIXELFORMAT_ARGB8888);
        if (small && SDL_SoftStretchLinear(surface, nullptr, small, nullptr) == 0) {
            SDL_FreeSurface(surface);
            surface = small;
        } else if (small) {
            SDL_FreeSurface(small);
        }
    }
    read.surface = surface;
    return Upload(r, read);
}

SDL_Texture* TextureCache::Upload(SDL_Renderer* r, Read read) {
    if (!read.surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(r, read.surface);
    if (texture) {
        // Opaque pictures (skies, grounds) skip blending: much cheaper on a software GPU.
        SDL_SetTextureBlendMode(texture, read.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    SDL_FreeSurface(read.surface);
    return texture;
}

SDL_Texture* TextureCache::Placeholder(SDL_Renderer* r) {
    if (placeholder_) return placeholder_;
    constexpr int kSize = 8;
    Uint32 pixels[kSize * kSize];
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) pixels[y * kSize + x] = ((x / 2 + y / 2) % 2) ? 0xFFFF00FFu : 0xFF200020u;
    placeholder_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kSize, kSize);
    if (placeholder_) {
        SDL_UpdateTexture(placeholder_, nullptr, pixels, kSize * int(sizeof(Uint32)));
        SDL_SetTextureScaleMode(placeholder_, SDL_ScaleModeNearest);
    }
    return placeholder_;
}

}  // namespace engine
