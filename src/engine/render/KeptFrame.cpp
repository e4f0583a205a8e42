#include "engine/render/KeptFrame.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/Window.h"

namespace engine {

namespace {
// A hash of the bytes eight at a time. Shapes whose keys match are compared in full as well, so a
// collision costs nothing but a comparison.
uint64_t Mix(uint64_t hash, const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    auto take = [&hash](uint64_t word) {
        hash = (hash ^ word) * 0x9e3779b97f4a7c15ull;
        hash ^= hash >> 29;
    };
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        take(word);
    }
    if (i < size) {
        uint64_t word = 0;
        std::memcpy(&word, bytes + i, size - i);
        take(word ^ (uint64_t(size - i) << 56));
    }
    return hash;
}

// Inline rather than SDL's: joining damage calls it thousands of times a frame.
SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return SDL_Rect{x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

bool Meet(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

long Area(const SDL_Rect& r) { return long(r.w) * r.h; }

// A rectangle of whole pixels inside a convex polygon (its box shrunk about the middle until the
// corners are inside: a rounded panel loses its corners), or an empty one.
SDL_Rect Inside(const SDL_Vertex* corners, int count, float x0, float y0, float x1, float y1) {
    float turn = 0.0f;  // the polygon's winding
    for (int i = 0; i < count; ++i) {
        const SDL_FPoint a = corners[i].position, b = corners[(i + 1) % count].position;
        turn += a.x * b.y - b.x * a.y;
    }
    auto inside = [&](float x, float y) {
        for (int i = 0; i < count; ++i) {
            const SDL_FPoint a = corners[i].position, b = corners[(i + 1) % count].position;
            if (((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x)) * turn < -1e-3f) return false;
        }
        return true;
    };
    for (float shrink : {0.0f, 0.05f, 0.1f, 0.15f, 0.2f}) {
        const float dx = (x1 - x0) * shrink * 0.5f, dy = (y1 - y0) * shrink * 0.5f;
        const int l = int(std::ceil(x0 + dx)), t = int(std::ceil(y0 + dy));
        const int r = int(std::floor(x1 - dx)), b = int(std::floor(y1 - dy));
        if (r <= l || b <= t) break;
        if (inside(float(l), float(t)) && inside(float(r), float(t)) && inside(float(r), float(b)) &&
            inside(float(l), float(b)))
            return SDL_Rect{l, t, r - l, b - t};
    }
    return SDL_Rect{0, 0, 0, 0};
}

// The leftmost and rightmost x of a convex polygon between two heights; false if it does not reach them.
bool RowSpan(const SDL_Vertex* corners, int count, float top, float bottom, float* left, float* right) {
    float lo = 1e30f, hi = -1e30f;
    auto take = [&](float x) { lo = std::min(lo, x), hi = std::max(hi, x); };
    for (int i = 0; i < count; ++i) {
        const SDL_FPoint a = corners[i].position, b = corners[(i + 1) % count].position;
        if (a.y == b.y) {
            if (a.y >= top && a.y <= bottom) take(a.x), take(b.x);
            continue;
        }
        const float tTop = (top - a.y) / (b.y - a.y), tBottom = (bottom - a.y) / (b.y - a.y);
        const float t0 = std::max(0.0f, std::min(tTop, tBottom)), t1 = std::min(1.0f, std::max(tTop, tBottom));
        if (t0 > t1) continue;
        take(a.x + (b.x - a.x) * t0);
        take(a.x + (b.x - a.x) * t1);
    }
    if (lo > hi) return false;
    *left = lo, *right = hi;
    return true;
}

// The tiles (first and last column) that a convex polygon may touch in a row of tiles; false if none.
bool TileSpan(const SDL_Vertex* corners, int count, int row, int cols, int* c0, int* c1) {
    constexpr int kTile = KeptFrame::kTile;
    float x0 = 0.0f, x1 = 0.0f;
    // A pixel more all round, as a shape's box has.
    if (!RowSpan(corners, count, float(row * kTile - 1), float((row + 1) * kTile + 1), &x0, &x1)) return false;
    *c0 = std::max(0, int(std::floor(x0 - 1.0f)) / kTile);
    *c1 = std::min(cols - 1, int(std::ceil(x1 + 1.0f)) / kTile);
    return *c0 <= *c1;
}

// Adds the parts of `a` outside `b` (up to four rectangles) to `out`.
void Subtract(const SDL_Rect& a, const SDL_Rect& b, std::vector<SDL_Rect>& out) {
    SDL_Rect both;
    if (!SDL_IntersectRect(&a, &b, &both)) {
        out.push_back(a);
        return;
    }
    if (both.y > a.y) out.push_back({a.x, a.y, a.w, both.y - a.y});
    if (both.y + both.h < a.y + a.h) out.push_back({a.x, both.y + both.h, a.w, a.y + a.h - both.y - both.h});
    if (both.x > a.x) out.push_back({a.x, both.y, both.x - a.x, both.h});
    if (both.x + both.w < a.x + a.w) out.push_back({both.x + both.w, both.y, a.x + a.w - both.x - both.w, both.h});
}

// Joins the pair of rectangles that adds the least area until no more than `most` are left.
void Coalesce(std::vector<SDL_Rect>& rects, size_t most, std::vector<unsigned char>& alive,
              std::vector<size_t>& partner, std::vector<long>& grown) {
    // Each rectangle remembers its cheapest partner, so a join costs a pass over the rectangles
    // rather than one over every pair (which took milliseconds a frame in play); what each pair
    // would add is kept in a table, so that finding a new partner reads rather than computes.
    const size_t n = rects.size();
    if (n <= most) return;
    alive.assign(n, 1);
    partner.assign(n, n);
    // No rectangle joins itself or one already joined: those pairs cost the most there is.
    constexpr long kNever = std::numeric_limits<long>::max();
    grown.assign(n * n, kNever);
    auto join = [&](size_t a, size_t b) {
        grown[a * n + b] = grown[b * n + a] = Area(Union(rects[a], rects[b])) - Area(rects[a]) - Area(rects[b]);
    };
    auto cost = [&](size_t a) { return grown[a * n + partner[a]]; };
    auto refresh = [&](size_t a) {
        const long* row = grown.data() + a * n;
        size_t best = 0;
        for (size_t b = 1; b < n; ++b)
            if (row[b] < row[best]) best = b;
        partner[a] = row[best] == kNever ? n : best;
    };
    for (size_t a = 0; a < n; ++a)
        for (size_t b = a + 1; b < n; ++b) join(a, b);
    for (size_t a = 0; a < n; ++a) refresh(a);
    for (size_t left = n; left > most; --left) {
        size_t a = n;
        for (size_t k = 0; k < n; ++k)
            if (alive[k] && partner[k] != n && (a == n || cost(k) < cost(a))) a = k;
        const size_t b = partner[a];
        rects[a] = Union(rects[a], rects[b]);
        alive[b] = 0;
        for (size_t k = 0; k < n; ++k) grown[k * n + b] = grown[b * n + k] = kNever;
        for (size_t k = 0; k < n; ++k)
            if (alive[k] && k != a) join(a, k);
        refresh(a);
        for (size_t k = 0; k < n; ++k) {
            if (!alive[k] || k == a) continue;
            if (partner[k] == a || partner[k] == b) {
                refresh(k);
            } else if (grown[k * n + a] < cost(k)) {
                partner[k] = a;
            }
        }
    }
    size_t kept = 0;
    for (size_t k = 0; k < n; ++k)
        if (alive[k]) rects[kept++] = rects[k];
    rects.resize(kept);
}
}  // namespace

KeptFrame::~KeptFrame() {
    if (kept_) SDL_DestroyTexture(kept_);
}

void KeptFrame::Add(SDL_Texture* texture, const SDL_Vertex* corners, int count, bool plain) {
    if (count < 3) return;
    float x0 = corners[0].position.x, x1 = x0, y0 = corners[0].position.y, y1 = y0;
    for (int i = 1; i < count; ++i) {
        x0 = std::min(x0, corners[i].position.x), x1 = std::max(x1, corners[i].position.x);
        y0 = std::min(y0, corners[i].position.y), y1 = std::max(y1, corners[i].position.y);
    }
    // A pixel more all round: edge pixels whose centres lie just outside still take filtered colour.
    const int left = int(std::floor(x0)) - 1, top = int(std::floor(y0)) - 1;
    const SDL_Rect box{left, top, int(std::ceil(x1)) + 1 - left, int(std::ceil(y1)) + 1 - top};
    uint64_t key = Mix(0xcbf29ce484222325ull, &texture, sizeof texture);
    key = Mix(key, corners, sizeof(SDL_Vertex) * size_t(count));
    // A plain opaque shape hides what lies under it: changes there need no redraw.
    SDL_Rect cover{0, 0, 0, 0};
    bool opaque = plain;
    for (int i = 0; i < count && opaque; ++i) opaque = corners[i].color.a == 255;
    if (opaque) cover = Inside(corners, count, x0, y0, x1, y1);
    shapes_.push_back(Shape{texture, int(corners_.size()), count, box, cover, key});
    corners_.insert(corners_.end(), corners, corners + count);
}

void KeptFrame::SetBehind(SDL_Texture* picture, bool changed) {
    behind_ = Behind::Picture;
    picture_ = picture;
    pictureChanged_ = changed;
}

void KeptFrame::SetBehindOnScreen() { behind_ = Behind::OnScreen; }

void KeptFrame::Compose(SDL_Renderer* renderer, int width, int height, unsigned revision) {
    if (!window_) window_ = engine_.findModule<Window>();
    if (behind_ == Behind::OnScreen || !Target(renderer, width, height)) {
        // Nothing to keep: the shapes go straight to the screen.
        if (window_) window_->Clear();
        DrawShapes(renderer, nullptr);
        valid_ = false;
        onScreen_ = false;
        redrawnShare_ = 1.0f;
        EndFrame();
        return;
    }
    if (window_) window_->WillCoverFrame();
    const bool whole = !valid_ || revision != lastRevision_ || behind_ != lastBehind_ ||
                       (behind_ == Behind::Picture && (pictureChanged_ || picture_ != lastPicture_));
    if (whole) {
        damage_.assign(1, SDL_Rect{0, 0, width, height});  // drawn without looking at the grid
    } else {
        Damage(width, height);
    }
    long redrawn = 0;
    for (const SDL_Rect& area : damage_) redrawn += Area(area);
    if (!damage_.empty()) {
        SDL_Texture* screen = SDL_GetRenderTarget(renderer);
        SDL_SetRenderTarget(renderer, kept_);
        SDL_RenderSetClipRect(renderer, nullptr);
        DrawBehind(renderer);
        DrawDamaged(renderer);
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderTarget(renderer, screen);
    }
    redrawnShare_ = float(double(redrawn) / (double(width) * height));
    // Nothing changed and the screen shows the kept frame already: neither copy nor present it.
    const bool still = damage_.empty() && onScreen_ && window_ && window_->skipsStillFrames();
    if (still)
        window_->FrameUnchanged([this, renderer] { SDL_RenderCopy(renderer, kept_, nullptr, nullptr); });
    else
        SDL_RenderCopy(renderer, kept_, nullptr, nullptr);
    onScreen_ = true;
    valid_ = true;
    lastBehind_ = behind_;
    lastPicture_ = picture_;
    lastRevision_ = revision;
    EndFrame();
}

bool KeptFrame::Target(SDL_Renderer* renderer, int width, int height) {
    // A new renderer has freed the old one's textures, the kept frame among them.
    if (owner_ != renderer) kept_ = nullptr, valid_ = false;
    owner_ = renderer;
    if (kept_ && width_ == width && height_ == height) return true;
    if (kept_) SDL_DestroyTexture(kept_);
    kept_ = nullptr;
    valid_ = false;
    width_ = width, height_ = height;
    if (!renderer || width <= 0 || height <= 0 || !SDL_RenderTargetSupported(renderer)) return false;
    kept_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!kept_) return false;
    SDL_SetTextureBlendMode(kept_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(kept_, SDL_ScaleModeNearest);
    return true;
}

bool KeptFrame::Same(const Shape& a, const std::vector<SDL_Vertex>& aCorners, const Shape& b,
                     const std::vector<SDL_Vertex>& bCorners) {
    return a.key == b.key && a.texture == b.texture && a.count == b.count &&
           std::memcmp(aCorners.data() + a.first, bCorners.data() + b.first, sizeof(SDL_Vertex) * size_t(a.count)) == 0;
}

// The tiles a shape touches, row by row: a thin slanted string marks a band of tiles along it, not
// its whole box.
void KeptFrame::Mark(const Shape& shape, const std::vector<SDL_Vertex>& corners) {
    const SDL_Rect& box = shape.box;
    const int r0 = std::max(0, box.y / kTile), r1 = std::min(rows_ - 1, (box.y + box.h) / kTile);
    for (int r = r0; r <= r1; ++r) {
        int c0 = 0, c1 = 0;
        if (!TileSpan(corners.data() + shape.first, shape.count, r, cols_, &c0, &c1)) continue;
        std::fill(dirty_.begin() + ptrdiff_t(r) * cols_ + c0, dirty_.begin() + ptrdiff_t(r) * cols_ + c1 + 1, 1);
    }
}

// Where this frame differs from the last: the shapes of either frame that the other lacks. The two
// lists are matched in order (a shape may be missing or new at any place), so shapes that match draw
// in the same order in both frames and every pixel outside the damage looks as it did.
void KeptFrame::Damage(int width, int height) {
    cols_ = (width + kTile - 1) / kTile, rows_ = (height + kTile - 1) / kTile;
    dirty_.assign(size_t(cols_) * rows_, 0);
    constexpr size_t kLookAhead = 16;
    gone_.clear();  // shapes of the last frame, of this one, that the other lacks
    added_.clear();
    keptOld_.assign(last_.size(), 0);
    keptNew_.assign(shapes_.size(), 0);
    auto same = [&](size_t old, size_t now) { return Same(last_[old], lastCorners_, shapes_[now], corners_); };
    size_t i = 0, j = 0;
    while (i < last_.size() && j < shapes_.size()) {
        if (same(i, j)) {
            keptOld_[i++] = 1;
            keptNew_[j++] = 1;
            continue;
        }
        size_t old = i + 1, now = j + 1;  // where the other list's shape comes next
        while (old < last_.size() && old <= i + kLookAhead && !same(old, j)) ++old;
        while (now < shapes_.size() && now <= j + kLookAhead && !same(i, now)) ++now;
        const bool oldFound = old < last_.size() && old <= i + kLookAhead;
        const bool nowFound = now < shapes_.size() && now <= j + kLookAhead;
        if (oldFound && (!nowFound || old - i <= now - j)) {
            while (i < old) gone_.push_back(i++);
        } else if (nowFound) {
            while (j < now) added_.push_back(j++);
        } else {
            gone_.push_back(i++);
            added_.push_back(j++);
        }
    }
    while (i < last_.size()) gone_.push_back(i++);
    while (j < shapes_.size()) added_.push_back(j++);
    // A change wholly under an opaque rectangle that is drawn after it in both frames shows nowhere.
    // Few shapes hide anything: look only at those, not at every later shape for every change.
    auto hiders = [](const std::vector<Shape>& list, const std::vector<unsigned char>& kept, std::vector<size_t>& out) {
        out.clear();
        for (size_t k = 0; k < list.size(); ++k)
            if (kept[k] && list[k].cover.w > 0) out.push_back(k);
    };
    auto hidden = [](const std::vector<Shape>& list, const std::vector<size_t>& hiding, size_t at) {
        const SDL_Rect& b = list[at].box;
        for (auto k = std::upper_bound(hiding.begin(), hiding.end(), at); k != hiding.end(); ++k) {
            const SDL_Rect& c = list[*k].cover;
            if (b.x >= c.x && b.y >= c.y && b.x + b.w <= c.x + c.w && b.y + b.h <= c.y + c.h) return true;
        }
        return false;
    };
    hiders(last_, keptOld_, hidingOld_);
    hiders(shapes_, keptNew_, hidingNew_);
    for (size_t k : gone_)
        if (!hidden(last_, hidingOld_, k)) Mark(last_[k], lastCorners_);
    for (size_t k : added_)
        if (!hidden(shapes_, hidingNew_, k)) Mark(shapes_[k], corners_);
    Rectangles(width, height);
}

// Covers the dirty tiles with a few rectangles that do not overlap: each is drawn on its own, and
// a shape drawn twice where two overlap would blend twice.
void KeptFrame::Rectangles(int width, int height) {
    // Runs of dirty tiles in each row, grown downwards while the next row has the same run.
    tiles_.clear();
    dirtyArea_.clear();  // of each rectangle: the dirty tiles in it
    open_.clear();       // rects that reached the previous row
    for (int r = 0; r < rows_; ++r) {
        reached_.clear();
        const unsigned char* row = dirty_.data() + size_t(r) * cols_;
        for (int c = 0; c < cols_;) {
            if (!row[c]) {
                ++c;
                continue;
            }
            const int start = c;
            while (c < cols_ && row[c]) ++c;
            const SDL_Rect run{start, r, c - start, 1};
            // A run joins the rectangle above it when that wastes little: a slanted band of tiles
            // becomes a few rectangles, not one per row.
            auto same = std::find_if(open_.begin(), open_.end(), [&](size_t k) {
                const SDL_Rect grown = Union(tiles_[k], run);
                return std::find(reached_.begin(), reached_.end(), k) == reached_.end() &&
                       Area(grown) * 4 <= (dirtyArea_[k] + Area(run)) * 5;
            });
            if (same != open_.end()) {
                tiles_[*same] = Union(tiles_[*same], run);
                dirtyArea_[*same] += Area(run);
                reached_.push_back(*same);
            } else {
                reached_.push_back(tiles_.size());
                tiles_.push_back(run);
                dirtyArea_.push_back(Area(run));
            }
        }
        open_.swap(reached_);
    }
    const SDL_Rect window{0, 0, width, height};
    // Beyond this many pieces the frame is better drawn whole. A slanted string across the window
    // leaves a piece or two in each row of tiles, more rows in a bigger window: at 1920x1080 it took
    // one frame in seven of play whole.
    const size_t mostToJoin = std::max<size_t>(96, 3 * size_t(rows_));
    if (tiles_.size() > mostToJoin) return damage_.assign(1, window);
    Coalesce(tiles_, kMaxRects, alive_, partner_, cost_);
    // Joined rectangles may overlap: each keeps only what the ones before it do not cover.
    disjoint_.clear();
    for (const SDL_Rect& rect : tiles_) {
        const size_t first = disjoint_.size();
        disjoint_.push_back(rect);
        for (size_t k = 0; k < first; ++k) {
            for (size_t p = first; p < disjoint_.size();) {
                if (!Meet(disjoint_[p], disjoint_[k])) {
                    ++p;
                    continue;
                }
                const SDL_Rect piece = disjoint_[p];
                disjoint_.erase(disjoint_.begin() + ptrdiff_t(p));
                const size_t before = disjoint_.size();
                Subtract(piece, disjoint_[k], disjoint_);
                // The new pieces lie outside rectangle k: move on past them.
                std::rotate(disjoint_.begin() + ptrdiff_t(p), disjoint_.begin() + ptrdiff_t(before), disjoint_.end());
                p += disjoint_.size() - before;
            }
        }
    }
    damage_.clear();
    long area = 0;
    for (const SDL_Rect& t : disjoint_) {
        SDL_Rect rect{t.x * kTile, t.y * kTile, t.w * kTile, t.h * kTile};
        if (!SDL_IntersectRect(&rect, &window, &rect)) continue;
        damage_.push_back(rect);
        area += Area(rect);
    }
    if (area * 10 > Area(window) * 7) return damage_.assign(1, window);
    Cover(width, height);
}

// Sums of damaged tiles above and left of each grid corner, so that whether a shape's tiles are all
// damaged is a few look-ups: a shape that lies wholly in the damage needs no clip.
void KeptFrame::Cover(int width, int height) {
    cols_ = (width + kTile - 1) / kTile, rows_ = (height + kTile - 1) / kTile;
    const size_t stride = size_t(cols_) + 1;
    covered_.assign(stride * size_t(rows_ + 1), 0);
    for (const SDL_Rect& d : damage_) {
        const int c0 = d.x / kTile, r0 = d.y / kTile;
        const int c1 = std::min(cols_, (d.x + d.w + kTile - 1) / kTile),
                  r1 = std::min(rows_, (d.y + d.h + kTile - 1) / kTile);
        for (int r = r0; r < r1; ++r)
            for (int c = c0; c < c1; ++c) covered_[size_t(r + 1) * stride + c + 1] = 1;
    }
    for (int r = 1; r <= rows_; ++r)
        for (int c = 1; c <= cols_; ++c)
            covered_[size_t(r) * stride + c] += covered_[size_t(r - 1) * stride + c] +
                                                covered_[size_t(r) * stride + c - 1] -
                                                covered_[size_t(r - 1) * stride + c - 1];
}

int KeptFrame::Covered(int c0, int r0, int c1, int r1) const {
    const size_t stride = size_t(cols_) + 1;
    return covered_[size_t(r1) * stride + c1] - covered_[size_t(r0) * stride + c1] -
           covered_[size_t(r1) * stride + c0] + covered_[size_t(r0) * stride + c0];
}

// Whether every tile the shape may touch is damaged (then it needs no clip).
bool KeptFrame::InDamage(const Shape& shape) const {
    const SDL_Rect& b = shape.box;
    const int c0 = std::max(0, b.x / kTile), r0 = std::max(0, b.y / kTile);
    const int c1 = std::min(cols_, (b.x + b.w + kTile - 1) / kTile);
    const int r1 = std::min(rows_, (b.y + b.h + kTile - 1) / kTile);
    if (c0 >= c1 || r0 >= r1 || Covered(c0, r0, c1, r1) == (c1 - c0) * (r1 - r0)) return true;
    // A slanted shape may lie in the damage without its box: look row by row, as damage is marked.
    for (int r = r0; r < r1; ++r) {
        int first = 0, last = 0;
        if (!TileSpan(corners_.data() + shape.first, shape.count, r, cols_, &first, &last)) continue;
        if (Covered(first, r, last + 1, r + 1) != last + 1 - first) return false;
    }
    return true;
}

// What lies behind the shapes, in every damaged rectangle at once.
void KeptFrame::DrawBehind(SDL_Renderer* renderer) {
    if (behind_ != Behind::Picture || !picture_) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderFillRects(renderer, damage_.data(), int(damage_.size()));
        return;
    }
    int w = 0, h = 0;
    if (SDL_QueryTexture(picture_, nullptr, nullptr, &w, &h) != 0 || w <= 0 || h <= 0) return;
    const SDL_Color white{255, 255, 255, 255};
    for (const SDL_Rect& d : damage_) {
        const float x0 = float(d.x), y0 = float(d.y), x1 = float(d.x + d.w), y1 = float(d.y + d.h);
        const int base = int(vertices_.size());
        vertices_.push_back({{x0, y0}, white, {x0 / float(w), y0 / float(h)}});
        vertices_.push_back({{x1, y0}, white, {x1 / float(w), y0 / float(h)}});
        vertices_.push_back({{x1, y1}, white, {x1 / float(w), y1 / float(h)}});
        vertices_.push_back({{x0, y1}, white, {x0 / float(w), y1 / float(h)}});
        for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
    }
    batchTexture_ = picture_;
    Flush(renderer);
}

// The shapes over the damage, in order, with as few changes of clip as can be: each costs the software
// renderer tens of microseconds of the main thread, while the triangles hardly count. A shape that
// lies wholly in the damage draws without a clip; one that reaches out of it draws in each damaged
// rectangle it meets, clipped to it, and so must every later shape there (to keep the order). The
// rectangles do not overlap, so every pixel still sees its shapes once and in order. A plain
// upright rectangle (a dialog's veil) is cut to each rectangle instead where that draws the same pixels.
void KeptFrame::DrawDamaged(SDL_Renderer* renderer) {
    const size_t rects = damage_.size();
    if (rects == 1 && damage_[0].w == width_ && damage_[0].h == height_) return DrawShapes(renderer, nullptr);
    if (rects > kMaxGroupRects) {
        for (const SDL_Rect& area : damage_) {
            SDL_RenderSetClipRect(renderer, &area);
            DrawShapes(renderer, &area);
        }
        return;
    }
    meets_.assign(shapes_.size(), 0);
    cut_.assign(shapes_.size(), 0);
    constexpr size_t kNone = ~size_t(0);
    std::array<size_t, kMaxGroupRects> first;  // of each rectangle: the first shape drawn clipped there
    first.fill(kNone);
    for (size_t k = 0; k < shapes_.size(); ++k) {
        uint64_t meets = 0;
        for (size_t r = 0; r < rects; ++r)
            if (Meet(shapes_[k].box, damage_[r])) meets |= uint64_t(1) << r;
        meets_[k] = meets;
        if (!meets) continue;
        if (InDamage(shapes_[k])) continue;
        cut_[k] = Upright(shapes_[k]);
        for (uint64_t m = meets; m; m &= m - 1) {
            const size_t r = size_t(std::countr_zero(m));
            if (!cut_[k] || !Piece(shapes_[k], damage_[r], nullptr)) first[r] = std::min(first[r], k);
        }
    }
    for (size_t k = 0; k < shapes_.size(); ++k) {
        const uint64_t meets = meets_[k];
        if (!meets) continue;
        bool clipped = false;
        for (uint64_t m = meets; m; m &= m - 1) clipped |= first[size_t(std::countr_zero(m))] <= k;
        if (cut_[k]) {
            for (uint64_t m = meets; m; m &= m - 1) {
                const size_t r = size_t(std::countr_zero(m));
                SDL_FRect piece;
                if (first[r] > k && Piece(shapes_[k], damage_[r], &piece)) BatchPiece(renderer, shapes_[k], piece);
            }
        } else if (clipped) {
            for (uint64_t m = meets; m; m &= m - 1)
                first[size_t(std::countr_zero(m))] = std::min(first[size_t(std::countr_zero(m))], k);
        } else {
            Batch(renderer, shapes_[k]);
        }
    }
    Flush(renderer);
    for (size_t r = 0; r < rects; ++r) {
        if (first[r] == kNone) continue;
        SDL_RenderSetClipRect(renderer, &damage_[r]);
        for (size_t k = first[r]; k < shapes_.size(); ++k)
            if (meets_[k] >> r & 1) Batch(renderer, shapes_[k]);
        Flush(renderer);
    }
}

// A plain upright rectangle, one colour at every corner.
bool KeptFrame::Upright(const Shape& shape) const {
    if (shape.count != 4) return false;
    const SDL_Vertex* v = corners_.data() + shape.first;
    for (int i = 1; i < 4; ++i)
        if (std::memcmp(&v[i].color, &v[0].color, sizeof v[0].color) != 0 || v[i].tex_coord.x != v[0].tex_coord.x ||
            v[i].tex_coord.y != v[0].tex_coord.y)
            return false;
    const bool across = v[0].position.y == v[1].position.y && v[1].position.x == v[2].position.x &&
                        v[2].position.y == v[3].position.y && v[3].position.x == v[0].position.x;
    const bool down = v[0].position.x == v[1].position.x && v[1].position.y == v[2].position.y &&
                      v[2].position.x == v[3].position.x && v[3].position.y == v[0].position.y;
    return across || down;
}

// The part of an upright shape inside `area`, if its edges all fall between pixels: then it covers
// exactly the pixels the shape covers there, in the same colour, on any renderer.
bool KeptFrame::Piece(const Shape& shape, const SDL_Rect& area, SDL_FRect* piece) const {
    const SDL_Vertex* v = corners_.data() + shape.first;
    const float x0 = std::max(std::min(v[0].position.x, v[2].position.x), float(area.x));
    const float x1 = std::min(std::max(v[0].position.x, v[2].position.x), float(area.x + area.w));
    const float y0 = std::max(std::min(v[0].position.y, v[2].position.y), float(area.y));
    const float y1 = std::min(std::max(v[0].position.y, v[2].position.y), float(area.y + area.h));
    for (float edge : {x0, x1, y0, y1})
        if (edge != std::floor(edge)) return false;
    if (piece) *piece = SDL_FRect{x0, y0, x1 - x0, y1 - y0};
    return true;
}

// Adds a piece of an upright shape to the batch.
void KeptFrame::BatchPiece(SDL_Renderer* renderer, const Shape& shape, const SDL_FRect& piece) {
    if (piece.w <= 0.0f || piece.h <= 0.0f) return;
    if (shape.texture != batchTexture_) Flush(renderer), batchTexture_ = shape.texture;
    const SDL_Vertex& v = corners_[size_t(shape.first)];
    const float x0 = piece.x, y0 = piece.y, x1 = piece.x + piece.w, y1 = piece.y + piece.h;
    const int base = int(vertices_.size());
    for (const SDL_FPoint p : {SDL_FPoint{x0, y0}, SDL_FPoint{x1, y0}, SDL_FPoint{x1, y1}, SDL_FPoint{x0, y1}})
        vertices_.push_back(SDL_Vertex{p, v.color, v.tex_coord});
    for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
}

// The shapes that reach `clip` (all of them without one).
void KeptFrame::DrawShapes(SDL_Renderer* renderer, const SDL_Rect* clip) {
    for (const Shape& shape : shapes_)
        if (!clip || Meet(shape.box, *clip)) Batch(renderer, shape);
    Flush(renderer);
}

// Adds a shape to the batch, which is drawn first if the shape has another texture.
void KeptFrame::Batch(SDL_Renderer* renderer, const Shape& shape) {
    if (shape.texture != batchTexture_) Flush(renderer), batchTexture_ = shape.texture;
    const int base = int(vertices_.size());
    vertices_.insert(vertices_.end(), corners_.begin() + shape.first, corners_.begin() + shape.first + shape.count);
    for (int i = 1; i + 1 < shape.count; ++i) {
        indices_.push_back(base);
        indices_.push_back(base + i);
        indices_.push_back(base + i + 1);
    }
}

void KeptFrame::Flush(SDL_Renderer* renderer) {
    if (!indices_.empty())
        SDL_RenderGeometry(renderer, batchTexture_, vertices_.data(), int(vertices_.size()), indices_.data(),
                           int(indices_.size()));
    vertices_.clear();
    indices_.clear();
}

void KeptFrame::EndFrame() {
    if (valid_) {
        last_.swap(shapes_);
        lastCorners_.swap(corners_);
    } else {
        last_.clear();
        lastCorners_.clear();
    }
    shapes_.clear();
    corners_.clear();
    batchTexture_ = nullptr;
    behind_ = Behind::Black;
    picture_ = nullptr;
    pictureChanged_ = false;
}

}  // namespace engine
