/*
 * Accepts a packed sheet only if it still matches the picture files it was made from, then feeds
 * its raw pixels to SDL. Open() reads the text index, compares checksums and file sizes, and keeps
 * just paths and rectangles; one mismatch rejects the whole sheet. Pixel bytes are read later by
 * Upload() and Read(), which therefore still have to handle short or unreadable files themselves.
 */
#include "engine/render/PackedAtlas.h"

#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace engine {

namespace {
// Holds the whole file in memory while summing it; *crc is written only on success.
bool Crc(const std::string& path, unsigned long* crc) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    // The stream was opened at its end, so tellg() is the file size; reading then needs the seek
    // back to the start.
    std::string bytes(size_t(in.tellg()), '\0');
    in.seekg(0);
    if (!in.read(bytes.data(), std::streamsize(bytes.size()))) return false;
    *crc = crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size()));
    return true;
}

// Raw files have four bytes per pixel with no header or row padding, so 256x128 must be exactly
// 131072 bytes. A missing file sets the error and counts as a mismatch.
bool SizeIs(const std::string& path, int width, int height) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return !error && size == uintmax_t(width) * uintmax_t(height) * 4u;
}

std::optional<PackedAtlas> Refuse(std::string* why, const std::string& reason) {
    if (why) *why = reason;
    return std::nullopt;
}
}  // namespace

std::optional<PackedAtlas> PackedAtlas::Open(const std::string& folder, const std::string& root,
                                             const std::vector<std::string>& pictureFolders, std::string* why) {
    std::ifstream index(folder + "/atlas.txt");
    std::string word;
    PackedAtlas atlas;
    if (!index || !(index >> word >> atlas.width_ >> atlas.height_) || word != "atlas" || atlas.width_ <= 0 ||
        atlas.height_ <= 0 || atlas.width_ > 16384 || atlas.height_ > 16384)
        return Refuse(why, "no packed sheet at " + folder);
    atlas.pixels_ = folder + "/atlas.bgra";
    std::set<std::string> listed;
    std::string line;
    // The extraction above stops within the header line; this drops the rest so the loop starts at
    // the first entry.
    std::getline(index, line);
    while (std::getline(index, line)) {
        if (line.empty()) continue;
        std::istringstream in(line);
        Picture p;
        unsigned long crc = 0, actual = 0;
        std::string own;
        if (!(in >> p.file >> crc)) return Refuse(why, "unreadable index line '" + line + "'");
        // The path was read up to white space, so a listed name cannot contain a space. The
        // checksum is taken from the picture as it is on disk now, which also catches one that is
        // gone.
        if (!Crc(root + "/" + p.file, &actual) || actual != crc) return Refuse(why, p.file + " changed since packing");
        listed.insert(p.file);
        // The word after the checksum selects the kind of line. In a packed entry it is the first
        // coordinate, which also reads as a word but does not equal "own".
        if (in >> own && own == "own") {
            // Only the extension is swapped: "ui/button.png" has its rows in "ui/button.bgra"
            // below the sheet's folder.
            Own picture{p.file, folder + "/" + p.file.substr(0, p.file.rfind('.')) + ".bgra"};
            if (!(in >> picture.width >> picture.height >> picture.opaque) || picture.width <= 0 ||
                picture.height <= 0 || picture.width > 16384 || picture.height > 16384)
                return Refuse(why, "unreadable index line '" + line + "'");
            if (!SizeIs(picture.pixels, picture.width, picture.height))
                return Refuse(why, picture.pixels + " is not " + std::to_string(picture.width) + "x" +
                                       std::to_string(picture.height) + " pixels");
            atlas.own_.push_back(picture);
            continue;
        }
        // Parsed again from the start, because the test for "own" has already consumed the first
        // coordinate.
        std::istringstream numbers(line);
        numbers >> p.file >> crc >> p.at.x >> p.at.y >> p.at.w >> p.at.h >> p.shown.x >> p.shown.y >> p.shown.w >>
            p.shown.h;
        if (!numbers || p.at.x < 0 || p.at.y < 0 || p.at.w <= 0 || p.at.h <= 0 || p.at.x + p.at.w > atlas.width_ ||
            p.at.y + p.at.h > atlas.height_)
            return Refuse(why, "unreadable index line '" + line + "'");
        // Stored as left, top, right, bottom.
        p.shown.w -= p.shown.x;
        // Stored values 2 3 10 12 thus become the corner 2, 3 with width 8 and height 9.
        p.shown.h -= p.shown.y;
        atlas.pictures_.push_back(p);
    }
    // The loop above finds changed and removed pictures; this one finds added ones. It looks at
    // each folder's direct entries only, and a folder that cannot be opened yields no entries
    // rather than a refusal.
    for (const std::string& sub : pictureFolders) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(root + "/" + sub, error))
            if (entry.path().extension() == ".png" && !listed.count(sub + "/" + entry.path().filename().string()))
                return Refuse(why, sub + "/" + entry.path().filename().string() + " is not in it");
    }
    if (!SizeIs(atlas.pixels_, atlas.width_, atlas.height_))
        return Refuse(why, atlas.pixels_ + " is not " + std::to_string(atlas.width_) + "x" +
                               std::to_string(atlas.height_) + " pixels");
    return atlas;
}

// The texture must be at least as large as the sheet. On failure, strips already sent stay in it.
bool PackedAtlas::Upload(SDL_Texture* texture) const {
    std::ifstream in(pixels_, std::ios::binary);
    constexpr int kStrip = 64;  // rows read and sent at a time
    std::string strip(size_t(width_) * 4 * kStrip, '\0');
    for (int y = 0; y < height_ && in; y += kStrip) {
        // The last strip may be shorter: 150 rows go as 64, 64 and 22.
        const int rows = std::min(kStrip, height_ - y);
        if (!in.read(strip.data(), std::streamsize(size_t(width_) * 4 * size_t(rows)))) return false;
        const SDL_Rect at{0, y, width_, rows};
        if (SDL_UpdateTexture(texture, &at, strip.data(), width_ * 4) != 0) return false;
    }
    // A file that could not be opened skips the loop and is reported here.
    return bool(in);
}

// The caller owns the returned surface and must free it.
SDL_Surface* PackedAtlas::Read(const Own& picture) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, picture.width, picture.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    std::ifstream in(picture.pixels, std::ios::binary);
    bool ok = true;
    // Read row by row because the surface's pitch may be wider than the tightly packed rows of the
    // file.
    for (int y = 0; y < picture.height && ok; ++y)
        ok = bool(in.read(static_cast<char*>(surface->pixels) + size_t(y) * size_t(surface->pitch),
                          std::streamsize(size_t(picture.width) * 4)));
    if (ok) return surface;
    SDL_FreeSurface(surface);
    return nullptr;
}

}  // namespace engine
