#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/Engine.h"

namespace engine {

class Window;

// The last whole frame, kept in a texture of the window's size. The drawing modules hand it this
// frame's shapes in drawing order instead of drawing them; Compose() redraws only the places where
// they differ from the last frame's (and the picture behind them), then copies the kept frame to the
// screen once. A still screen costs one copy: a software GPU pays for every pixel it fills.
// What a module draws after Compose() goes straight to the screen, over the frame (an overlay).
class KeptFrame : public Module {
public:
    explicit KeptFrame(Engine& engine) : engine_(engine) {}
    ~KeptFrame() override;

    // A convex polygon (a fan from its first corner) of one texture; `plain`: of one colour, no picture.
    void Add(SDL_Texture* texture, const SDL_Vertex* corners, int count, bool plain = false);
    // What lies behind the shapes this frame. By default black; a kept picture of the window's size
    // (`changed`: it shows something else than in the last frame); or the scene drawn straight to the
    // screen already (a moving view), when the shapes go to the screen as well and nothing is kept.
    void SetBehind(SDL_Texture* picture, bool changed);
    void SetBehindOnScreen();
    // Draws this frame's shapes; `revision` changes whenever texture pixels that shapes may show
    // were replaced (so a shape of the same corners could look different). Call once per frame.
    void Compose(SDL_Renderer* renderer, int width, int height, unsigned revision);

    // The share of the window drawn afresh by the last Compose() (1: all of it; 0: a plain copy).
    float redrawnShare() const { return redrawnShare_; }

    static constexpr int kTile = 16;      // damage is tracked in tiles of this many pixels
    static constexpr int kMaxRects = 16;  // each redrawn rectangle costs a few draw calls

private:
    struct Shape {
        SDL_Texture* texture;
        int first, count;  // corners in corners_ (lastCorners_ for the last frame's)
        SDL_Rect box;      // the pixels it may touch
        SDL_Rect cover;    // the pixels it hides wholly (none unless a plain opaque rectangle)
        uint64_t key;      // texture and corners
    };
    bool Target(SDL_Renderer* renderer, int width, int height);
    void Damage(int width, int height);
    void Mark(const Shape& shape, const std::vector<SDL_Vertex>& corners);
    void Rectangles(int width, int height);
    void Cover(int width, int height);
    int Covered(int c0, int r0, int c1, int r1) const;
    bool InDamage(const Shape& shape) const;
    static bool Same(const Shape& a, const std::vector<SDL_Vertex>& aCorners, const Shape& b,
                     const std::vector<SDL_Vertex>& bCorners);
    void DrawBehind(SDL_Renderer* renderer);
    void DrawDamaged(SDL_Renderer* renderer);
    void DrawShapes(SDL_Renderer* renderer, const SDL_Rect* clip);
    void Batch(SDL_Renderer* renderer, const Shape& shape);
    bool Upright(const Shape& shape) const;
    bool Piece(const Shape& shape, const SDL_Rect& area, SDL_FRect* piece) const;
    void BatchPiece(SDL_Renderer* renderer, const Shape& shape, const SDL_FRect& piece);
    void Flush(SDL_Renderer* renderer);
    void EndFrame();

    enum class Behind { Black, Picture, OnScreen };
    Engine& engine_;
    Window* window_ = nullptr;
    std::vector<SDL_Vertex> corners_, lastCorners_;
    std::vector<Shape> shapes_, last_;
    Behind behind_ = Behind::Black;
    SDL_Texture* picture_ = nullptr;
    bool pictureChanged_ = false;
    // The kept frame and what it was drawn with.
    SDL_Renderer* owner_ = nullptr;
    SDL_Texture* kept_ = nullptr;
    int width_ = 0, height_ = 0;
    bool valid_ = false;
    Behind lastBehind_ = Behind::Black;
    SDL_Texture* lastPicture_ = nullptr;
    unsigned lastRevision_ = 0;
    float redrawnShare_ = 1.0f;
    bool onScreen_ = false;  // the screen shows the kept frame as it is (its last copy was presented)
    // Work space of one frame, kept so that a frame allocates nothing once the sizes have settled.
    int cols_ = 0, rows_ = 0;                 // of the damage grid
    std::vector<unsigned char> dirty_;        // tiles where this frame differs from the last
    std::vector<int> covered_;                // covered tiles above and left of each grid corner
    std::vector<SDL_Rect> damage_;            // disjoint rectangles to draw afresh, in pixels
    std::vector<SDL_Rect> tiles_, disjoint_;  // the damage on the grid (in tiles), while it is being built
    std::vector<size_t> gone_, added_, hidingOld_, hidingNew_, open_, reached_, partner_;
    std::vector<unsigned char> keptOld_, keptNew_, alive_;
    static constexpr size_t kMaxGroupRects = 64;  // more damaged rectangles each draw clipped
    std::vector<uint64_t> meets_;                 // of each shape: the damaged rectangles it meets
    std::vector<unsigned char> cut_;              // of each shape reaching out of the damage: Upright
    std::vector<long> dirtyArea_, cost_;
    std::vector<SDL_Vertex> vertices_;  // the batch being collected for one draw
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;
};

}  // namespace engine
