#include "engine/render/KeptFrame.h"

#include <algorithm>
#include <cmath>

#include "engine/Window.h"

namespace engine {

namespace {
uint64_t Mix(uint64_t hash, const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    return hash;
}

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect u;
    SDL_UnionRect(&a, &b, &u);
    return u;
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

// Joins the pair of rectangles that adds the least area until no more than `most` are left.
void Coalesce(std::vector<SDL_Rect>& rects, size_t most) {
    // Each rectangle remembers its cheapest partner, so a join costs a pass over the rectangles
    // rather than one over every pair (which took milliseconds a frame in play).
    const size_t n = rects.size();
    if (n <= most) return;
    std::vector<bool> alive(n, true);
    std::vector<size_t> partner(n, n);
    std::vector<long> cost(n, 0);
    auto grown = [&](size_t a, size_t b) { return Area(Union(rects[a], rects[b])) - Area(rects[a]) - Area(rects[b]); };
    auto refresh = [&](size_t a) {
        partner[a] = n;
        for (size_t b = 0; b < n; ++b) {
            if (b == a || !alive[b]) continue;
            const long g = grown(a, b);
            if (partner[a] == n || g < cost[a]) partner[a] = b, cost[a] = g;
        }
    };
    for (size_t a = 0; a < n; ++a) refresh(a);
    for (size_t left = n; left > most; --left) {
        size_t a = n;
        for (size_t k = 0; k < n; ++k)
            if (alive[k] && partner[k] != n && (a == n || cost[k] < cost[a])) a = k;
        const size_t b = partner[a];
        rects[a] = Union(rects[a], rects[b]);
        alive[b] = false;
        refresh(a);
        for (size_t k = 0; k < n; ++k) {
            if (!alive[k] || k == a) continue;
            if (partner[k] == a || partner[k] == b) {
                refresh(k);
            } else if (const long g = grown(k, a); g < cost[k]) {
                partner[k] = a, cost[k] = g;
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
    auto* window = engine_.findModule<Window>();
    if (behind_ == Behind::OnScreen || !Target(renderer, width, height)) {
        // Nothing to keep: the shapes go straight to the screen.
        if (window) window->Clear();
        DrawShapes(renderer, nullptr);
        valid_ = false;
        redrawnShare_ = 1.0f;
        EndFrame();
        return;
    }
    if (window) window->WillCoverFrame();
    const bool whole = !valid_ || revision != lastRevision_ || behind_ != lastBehind_ ||
                       (behind_ == Behind::Picture && (pictureChanged_ || picture_ != lastPicture_));
    const std::vector<SDL_Rect> damage = whole ? std::vector<SDL_Rect>{{0, 0, width, height}} : Damage(width, height);
    long redrawn = 0;
    if (!damage.empty()) {
        SDL_Texture* screen = SDL_GetRenderTarget(renderer);
        SDL_SetRenderTarget(renderer, kept_);
        for (const SDL_Rect& area : damage) {
            Redraw(renderer, area);
            redrawn += Area(area);
        }
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderTarget(renderer, screen);
    }
    redrawnShare_ = float(double(redrawn) / (double(width) * height));
    SDL_RenderCopy(renderer, kept_, nullptr, nullptr);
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

// Where this frame differs from the last: the shapes of either frame that the other lacks. The two
// lists are matched in order (a shape may be missing or new at any place), so shapes that match draw
// in the same order in both frames and every pixel outside the damage looks as it did.
std::vector<SDL_Rect> KeptFrame::Damage(int width, int height) const {
    const int cols = (width + kTile - 1) / kTile, rows = (height + kTile - 1) / kTile;
    std::vector<unsigned char> dirty(size_t(cols) * rows, 0);
    // The tiles a shape touches, row by row: a thin slanted string marks a band of tiles along it,
    // not its whole box.
    auto mark = [&](const Shape& shape, const std::vector<SDL_Vertex>& corners) {
        const SDL_Rect& box = shape.box;
        const int r0 = std::max(0, box.y / kTile), r1 = std::min(rows - 1, (box.y + box.h) / kTile);
        for (int r = r0; r <= r1; ++r) {
            float x0 = 0.0f, x1 = 0.0f;
            // A pixel more all round, as the box has.
            if (!RowSpan(corners.data() + shape.first, shape.count, float(r * kTile - 1), float((r + 1) * kTile + 1),
                         &x0, &x1))
                continue;
            const int c0 = std::max(0, int(std::floor(x0 - 1.0f)) / kTile);
            const int c1 = std::min(cols - 1, int(std::ceil(x1 + 1.0f)) / kTile);
            for (int c = c0; c <= c1; ++c) dirty[size_t(r) * cols + c] = 1;
        }
    };
    constexpr size_t kLookAhead = 16;
    std::vector<size_t> gone, added;  // shapes of the last frame, of this one, that the other lacks
    std::vector<bool> keptOld(last_.size(), false), keptNew(shapes_.size(), false);
    size_t i = 0, j = 0;
    while (i < last_.size() && j < shapes_.size()) {
        if (last_[i].key == shapes_[j].key) {
            keptOld[i++] = true;
            keptNew[j++] = true;
            continue;
        }
        size_t old = i + 1, now = j + 1;  // where the other list's shape comes next
        while (old < last_.size() && old <= i + kLookAhead && last_[old].key != shapes_[j].key) ++old;
        while (now < shapes_.size() && now <= j + kLookAhead && shapes_[now].key != last_[i].key) ++now;
        const bool oldFound = old < last_.size() && old <= i + kLookAhead;
        const bool nowFound = now < shapes_.size() && now <= j + kLookAhead;
        if (oldFound && (!nowFound || old - i <= now - j)) {
            while (i < old) gone.push_back(i++);
        } else if (nowFound) {
            while (j < now) added.push_back(j++);
        } else {
            gone.push_back(i++);
            added.push_back(j++);
        }
    }
    while (i < last_.size()) gone.push_back(i++);
    while (j < shapes_.size()) added.push_back(j++);
    // A change wholly under an opaque rectangle that is drawn after it in both frames shows nowhere.
    // Few shapes hide anything: look only at those, not at every later shape for every change.
    auto hiders = [](const std::vector<Shape>& list, const std::vector<bool>& kept) {
        std::vector<size_t> out;
        for (size_t k = 0; k < list.size(); ++k)
            if (kept[k] && list[k].cover.w > 0) out.push_back(k);
        return out;
    };
    auto hidden = [](const std::vector<Shape>& list, const std::vector<size_t>& hiding, size_t at) {
        const SDL_Rect& b = list[at].box;
        for (auto k = std::upper_bound(hiding.begin(), hiding.end(), at); k != hiding.end(); ++k) {
            const SDL_Rect& c = list[*k].cover;
            if (b.x >= c.x && b.y >= c.y && b.x + b.w <= c.x + c.w && b.y + b.h <= c.y + c.h) return true;
        }
        return false;
    };
    const std::vector<size_t> hidingOld = hiders(last_, keptOld), hidingNew = hiders(shapes_, keptNew);
    for (size_t k : gone)
        if (!hidden(last_, hidingOld, k)) mark(last_[k], lastCorners_);
    for (size_t k : added)
        if (!hidden(shapes_, hidingNew, k)) mark(shapes_[k], corners_);

    // Runs of dirty tiles in each row, grown downwards while the next row has the same run.
    std::vector<SDL_Rect> rects;
    std::vector<long> dirtyArea;  // of each rectangle: the dirty tiles in it
    std::vector<size_t> open;     // rects that reached the previous row
    for (int r = 0; r < rows; ++r) {
        std::vector<size_t> reached;
        for (int c = 0; c < cols;) {
            if (!dirty[size_t(r) * cols + c]) {
                ++c;
                continue;
            }
            const int start = c;
            while (c < cols && dirty[size_t(r) * cols + c]) ++c;
            const SDL_Rect run{start * kTile, r * kTile, (c - start) * kTile, kTile};
            // A run joins the rectangle above it when that wastes little: a slanted band of tiles
            // becomes a few rectangles, not one per row.
            auto same = std::find_if(open.begin(), open.end(), [&](size_t k) {
                const SDL_Rect grown = Union(rects[k], run);
                return std::find(reached.begin(), reached.end(), k) == reached.end() &&
                       Area(grown) * 4 <= (dirtyArea[k] + Area(run)) * 5;
            });
            if (same != open.end()) {
                rects[*same] = Union(rects[*same], run);
                dirtyArea[*same] += Area(run);
                reached.push_back(*same);
            } else {
                reached.push_back(rects.size());
                rects.push_back(run);
                dirtyArea.push_back(Area(run));
            }
        }
        open = std::move(reached);
    }
    const SDL_Rect window{0, 0, width, height};
    constexpr size_t kMostToJoin = 96;  // beyond this many pieces the frame is better drawn whole
    if (rects.size() > kMostToJoin) return {window};
    Coalesce(rects, kMaxRects);
    long area = 0;
    for (SDL_Rect& rect : rects) {
        SDL_IntersectRect(&rect, &window, &rect);
        area += Area(rect);
    }
    if (area * 10 > Area(window) * 7) return {window};
    return rects;
}

void KeptFrame::Redraw(SDL_Renderer* renderer, const SDL_Rect& area) {
    SDL_RenderSetClipRect(renderer, &area);
    if (behind_ == Behind::Picture && picture_) {
        SDL_RenderCopy(renderer, picture_, &area, &area);
    } else {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderFillRect(renderer, &area);
    }
    DrawShapes(renderer, &area);
}

void KeptFrame::DrawShapes(SDL_Renderer* renderer, const SDL_Rect* clip) {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    SDL_Texture* texture = nullptr;
    auto flush = [&] {
        if (!indices.empty())
            SDL_RenderGeometry(renderer, texture, vertices.data(), int(vertices.size()), indices.data(),
                               int(indices.size()));
        vertices.clear();
        indices.clear();
    };
    for (const Shape& shape : shapes_) {
        if (clip && !SDL_HasIntersection(&shape.box, clip)) continue;
        if (shape.texture != texture) flush(), texture = shape.texture;
        const int base = int(vertices.size());
        vertices.insert(vertices.end(), corners_.begin() + shape.first, corners_.begin() + shape.first + shape.count);
        for (int k = 1; k + 1 < shape.count; ++k) indices.insert(indices.end(), {base, base + k, base + k + 1});
    }
    flush();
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
    behind_ = Behind::Black;
    picture_ = nullptr;
    pictureChanged_ = false;
}

}  // namespace engine
