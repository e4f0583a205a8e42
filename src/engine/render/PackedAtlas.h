#pragma once
#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

namespace engine {

// The picture sheet packed when the assets are made (tools/pack_atlas.py): an index and raw rows
// of pixels in the renderer's own layout, so a start reads it into the texture with no picture
// decoded; the same for each picture that keeps a texture of its own. Open() refuses a sheet that
// no longer matches its pictures (a file changed, added or gone), so that what shows is always the
// files themselves.
class PackedAtlas {
public:
    struct Picture {
        std::string file;  // below the asset folder, e.g. "ui/button.png"
        SDL_Rect at{};     // in the sheet
        SDL_Rect shown{};  // the part that is not clear, in the picture's own pixels (w 0: none)
    };
    // A picture that keeps a texture of its own, its raw rows in a file of their own.
    struct Own {
        std::string file;    // as above
        std::string pixels;  // path of its raw rows
        int width = 0, height = 0;
        bool opaque = false;
    };

    // `folder`: where atlas.txt and atlas.bgra lie; `root`: the asset folder the listed files are
    // below; `pictureFolders`: every PNG in them must be listed. Empty, with the reason in *why.
    static std::optional<PackedAtlas> Open(const std::string& folder, const std::string& root,
                                           const std::vector<std::string>& pictureFolders, std::string* why);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<Picture>& pictures() const { return pictures_; }
    const std::vector<Own>& own() const { return own_; }
    // Copies the sheet into the top rows of an ARGB8888 texture a strip at a time (little memory
    // besides the texture); false if the pixel file is short or unreadable.
    bool Upload(SDL_Texture* texture) const;
    // An ARGB8888 surface of a picture's own rows; nullptr if the file is short or unreadable.
    static SDL_Surface* Read(const Own& picture);

private:
    int width_ = 0, height_ = 0;
    std::string pixels_;  // path of the pixel file
    std::vector<Picture> pictures_;
    std::vector<Own> own_;
};

}  // namespace engine
