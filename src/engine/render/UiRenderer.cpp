/*
 * Draws the UI's widgets as coloured, textured polygons in one pass per frame. Render walks the
 * widgets in their order, sends each to the drawing method for its type, then adds particles and
 * an optional overlay, and hands the result to KeptFrame. Most shapes end in Quad, which trims
 * clear margins and applies the roll; uneven shapes give their points straight to the batch. The
 * drawing methods share one Frame, which lives for a single Render call and carries the batch and
 * the canvas-to-pixel scale. PrepareTexts cuts and styles texts by the same helpers as DrawText,
 * so both ask the text cache for the same pieces.
 */
#include "engine/render/UiRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <glm/trigonometric.hpp>

#include "engine/GameObject.h"
#include "engine/Window.h"
#include "engine/render/GeometryBatch.h"
#include "engine/render/KeptFrame.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RichText.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Ui.h"

namespace engine {

struct UiRenderer::Frame {
    SDL_Renderer* renderer;
    GeometryBatch batch;
    TextureCache& textures;
    float scale;  // pixels per canvas unit

    // Position and size scale alike: at scale 1.5 the canvas rectangle {10, 20, 100, 40} becomes
    // {15, 30, 150, 60}.
    Rect ToPixels(Rect r) const { return Rect{r.x * scale, r.y * scale, r.w * scale, r.h * scale}; }
    // An empty name stands for a plain shape: it gets the white patch, which the vertex colour
    // then tints.
    TextureRegion Texture(const std::string& file) { return file.empty() ? textures.White() : textures.Region(file); }
};

namespace {

constexpr const char* kSliderTrack = "ui/slider_track.png";
constexpr const char* kSliderFill = "ui/slider_fill.png";
constexpr const char* kSliderKnob = "ui/slider_knob.png";
constexpr const char* kJoystickBase = "ui/joystick_base.png";
constexpr const char* kJoystickKnob = "ui/joystick_knob.png";
constexpr glm::vec4 kWholeTexture{0.0f, 0.0f, 1.0f, 1.0f};

// The object's roll in degrees: its own and its parents' turns about the forward axis.
float Roll(const Widget& w) { return w.transform().eulerAngles().z; }

// Accumulated scale of the object and its parents (text grows with a pulsing button).
float ObjectScale(const Widget& w) {
    // The y scale alone counts, without its sign, so a mirrored object still gives a positive
    // factor. A label at scale 1 in a button at 1.2 under a parent at 0.5 gives 0.6.
    float s = 1.0f;
    for (const Transform* t = &w.transform(); t; t = t->parent()) s *= std::abs(t->localScale().y);
    return s;
}

// Turns p about c by `degrees` counter-clockwise as seen on screen (y down).
glm::vec2 Turn(glm::vec2 p, glm::vec2 c, float degrees) {
    // Leaves unrolled points exactly as they are, so rounding in the sine and cosine cannot shift
    // them off their pixels.
    if (degrees == 0.0f) return p;
    const float a = glm::radians(degrees);
    const float cs = std::cos(a), sn = std::sin(a);
    const glm::vec2 d = p - c;
    // The signs are those for y pointing down: a point 10 to the right of c, turned by 90 degrees,
    // lands 10 above it.
    return {c.x + d.x * cs + d.y * sn, c.y - d.x * sn + d.y * cs};
}

// Numbers change often (counters, distances): each digit is a run of its own, so that a new value
// is made of pieces already rendered. The font's digits are all one width, so nothing moves.
std::vector<TextRun> SplitDigits(const std::vector<TextRun>& runs) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::vector<TextRun> split;
    for (const TextRun& run : runs) {
        const std::string& t = run.text;
        // The end starts one past the start, so each pass takes at least one character and the
        // loop ends. An empty run yields no pieces.
        for (size_t start = 0, end = 0; start < t.size(); start = end) {
            end = start + 1;
            // Text other than digits stays together up to the next digit: "x12 m" becomes "x",
            // "1", "2" and " m".
            if (!digit(t[start]))
                while (end < t.size() && !digit(t[end])) ++end;
            split.push_back(TextRun{t.substr(start, end - start), run.size, run.color});
        }
    }
    return split;
}

// How a run of a text is rendered: the text cache's key besides the run's own text.
struct PieceStyle {
    // Alpha is left out on purpose: DrawText applies it when drawing, so a fading text goes on
    // using the same pieces.
    int px, outline;
    uint32_t rgb;
};
PieceStyle StyleOf(const Text& text, const TextRun& run, float scale) {
    // The size is rounded to whole pixels and kept at 1 or more: 24 units at scale 1.5 give 36
    // pixels.
    const int px = std::max(1, int(std::lround(run.size * scale)));
    const SDL_Color c = GeometryBatch::ToColor(run.color);
    // The outline grows with the text but stays at least one pixel: 36 / 14 gives 2, and sizes
    // under 28 give 1. The colour is packed with red highest, so (255, 128, 0) becomes 0xFF8000.
    return {px, text.outline ? std::max(1, px / 14) : 0, uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b};
}

bool IsDigit(const std::string& s) { return s.size() == 1 && s[0] >= '0' && s[0] <= '9'; }

// The component alone counts, even when its texture name is empty, so a plain coloured image also
// replaces the standard art.
bool HasPicture(const GameObject& o, bool orChildren) {
    if (o.GetComponent<Image>() || o.GetComponent<RawImage>()) return true;
    if (orChildren)
        for (const GameObject* child : o.children())
            if (HasPicture(*child, true)) return true;
    return false;
}

bool Dimmed(const GameObject& o) {
    const auto* button = o.GetComponent<Button>();
    if (button && !button->interactable) return true;
    const auto* slider = o.GetComponent<Slider>();
    return slider && !slider->interactable;
}

// How a button shows on the image it wears.
void ButtonLook(const GameObject& o, Rect& r, glm::vec4& color) {
    // Changes the rectangle and colour in place, so it has to run before any shape is worked out
    // from them. A disabled button looks disabled even while pressed.
    const auto* button = o.GetComponent<Button>();
    if (!button) return;
    if (!button->interactable) {
        // The weights give the colour's brightness, darkened to 60 percent; the next step blends
        // it with the halved colour. Opaque red (1, 0, 0) has grey 0.18 and ends as about (0.31,
        // 0.11, 0.11) with alpha 0.85.
        const float grey = (color.r * 0.3f + color.g * 0.59f + color.b * 0.11f) * 0.6f;
        color = glm::vec4(glm::mix(glm::vec3(color) * 0.5f, glm::vec3(grey), 0.6f), color.a * 0.85f);
    } else if (button->pressed()) {
        color = glm::vec4(glm::vec3(color) * 0.78f, color.a);
        const float shrink = 0.06f;
        // Shrinks by 6 percent about the middle: x 10 and width 100 become x 13 and width 94.
        r = Rect{r.x + r.w * shrink * 0.5f, r.y + r.h * shrink * 0.5f, r.w * (1 - shrink), r.h * (1 - shrink)};
    }
}

// A plain see-through image over the whole canvas: how a dialog dims what lies behind it.
bool IsVeil(const Image& image, const Rect& canvas) {
    if (!image.texture.empty() || image.rounded || image.fill != Image::Fill::None) return false;
    // An opaque image hides what lies behind it and a clear one dims nothing, so neither counts.
    // An image that is also a button stays out too, and so is never skipped as a lower veil.
    if (image.color.a <= 0.0f || image.color.a >= 1.0f || image.gameObject().GetComponent<Button>()) return false;
    const Rect r = image.CanvasRect();
    // Half a canvas unit of slack on each side lets a veil that misses the edge by rounding still
    // count.
    return r.x <= canvas.x + 0.5f && r.y <= canvas.y + 0.5f && r.x + r.w >= canvas.x + canvas.w - 0.5f &&
           r.y + r.h >= canvas.y + canvas.h - 0.5f;
}

// Dialogs stacked on each other dim the screen once: only the topmost veil is drawn.
const Image* TopVeil(const std::vector<Widget*>& widgets, const Rect& canvas) {
    // Widgets are drawn from first to last, so the search from the back meets the topmost veil
    // first.
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
        if (auto* image = dynamic_cast<const Image*>(*it); image && IsVeil(*image, canvas)) return image;
    return nullptr;
}

}  // namespace

UiRenderer::UiRenderer(Engine& engine) : engine_(engine) { engine_.module<KeptFrame>(); }

void UiRenderer::Render() {
    auto* window = engine_.findModule<Window>();
    // Without an open window nothing is drawn, and the overlay is not called either.
    if (!window || !window->open()) return;
    Ui& ui = engine_.module<Ui>();
    KeptFrame& kept = engine_.module<KeptFrame>();
    TextureCache& textures = engine_.module<TextureCache>();
    Frame f{window->renderer(), GeometryBatch(window->renderer(), &kept), textures, ui.CanvasScale()};
    // This order is the painting order: later widgets cover earlier ones.
    const std::vector<Widget*> widgets = ui.WidgetsInOrder();
    const Rect canvas = ui.CanvasBounds();
    const Image* topVeil = TopVeil(widgets, canvas);
    for (Widget* w : widgets) {
        if (auto* image = dynamic_cast<Image*>(w)) {
            // Each veil would darken the screen again: two at alpha 0.5 would leave a quarter of
            // the light instead of half.
            if (image != topVeil && IsVeil(*image, canvas)) continue;
            DrawImage(f, *image);
        } else if (auto* raw = dynamic_cast<RawImage*>(w)) {
            DrawRawImage(f, *raw);
        } else if (auto* text = dynamic_cast<Text*>(w)) {
            DrawText(f, *text);
        } else if (auto* slider = dynamic_cast<Slider*>(w)) {
            DrawSlider(f, *slider);
        } else if (auto* stick = dynamic_cast<Joystick*>(w)) {
            DrawJoystick(f, *stick);
        }
    }
    // Particles come after all widgets and so lie on top of them; the overlay, when set, comes
    // after both.
    DrawUiParticles(f);
    if (overlay_) overlay_(f.batch, window->renderer(), f.scale);
    // Read after the drawing, so that textures freed while this frame was being drawn are counted
    // too.
    const unsigned revision = textures.revision() + engine_.module<TextCache>().texturesFreed();
    kept.Compose(window->renderer(), window->width(), window->height(), revision);
}

// Walks the object and everything below it without asking whether an object is active, so a
// screen's texts can be prepared while it is hidden. The result is true when each piece reported
// ready, or when there is no open window to prepare for.
bool UiRenderer::PrepareTexts(const GameObject& root) {
    auto* window = engine_.findModule<Window>();
    if (!window || !window->open()) return true;
    TextCache& cache = engine_.module<TextCache>();
    const float scale = engine_.module<Ui>().CanvasScale();
    bool ready = true;
    auto prepare = [&](const std::string& piece, const PieceStyle& s) {
        // The call stands before the && so that it runs for each piece; the other way round, the
        // first piece not ready would stop the rest from being asked for.
        ready = cache.Prepare(window->renderer(), piece, s.px, s.outline, s.rgb) && ready;
    };
    std::vector<const GameObject*> open{&root};
    while (!open.empty()) {
        const GameObject* o = open.back();
        open.pop_back();
        for (const GameObject* child : o->children()) open.push_back(child);
        const auto* text = o->GetComponent<Text>();
        if (!text || text->text.empty()) continue;
        for (const auto& runs : ParseRichText(text->text, text->fontSize, text->color))
            for (const TextRun& run : SplitDigits(runs)) {
                // The size depends on the canvas scale, so pieces prepared at one scale do not
                // serve after it changes.
                const PieceStyle style = StyleOf(*text, run, scale);
                if (!IsDigit(run.text)) {
                    prepare(run.text, style);
                    continue;
                }
                // A number shown may change before it shows (a pay counted at the last moment).
                for (char d = '0'; d <= '9'; ++d) prepare(std::string(1, d), style);
            }
    }
    return ready;
}

// Draws the part uv of a picture into r, turned by roll degrees about the pivot. Both uv and the
// region's box are fractions of the picture, not of the atlas, which is why they can be compared
// directly.
void UiRenderer::Quad(Frame& f, const TextureRegion& texture, Rect r, glm::vec4 uv, glm::vec4 color, float roll,
                      glm::vec2 pivot) {
    // Taken from the whole rectangle before it is trimmed; otherwise clear margins would move the
    // point the picture turns about.
    const glm::vec2 c{r.x + r.w * pivot.x, r.y + r.h * pivot.y};
    // Only the part of the picture that shows is drawn: the rectangle shrinks with the texture range.
    const glm::vec4 shown(glm::max(glm::vec2(uv), glm::vec2(texture.box)),
                          glm::min(glm::vec2(uv.z, uv.w), glm::vec2(texture.box.z, texture.box.w)));
    // Nothing of the picture shows in this range. An empty uv range ends here as well, which keeps
    // the divisions below from dividing by zero.
    if (shown.z <= shown.x || shown.w <= shown.y) return;
    const glm::vec2 scale(r.w / (uv.z - uv.x), r.h / (uv.w - uv.y));
    // For a rectangle at x 0, 50 wide, with uv 0 to 0.5 and a box from 0.1 to 0.9, the scale is
    // 100 and the visible range 0.1 to 0.5: it becomes x 10, width 40.
    r = Rect{r.x + (shown.x - uv.x) * scale.x, r.y + (shown.y - uv.y) * scale.y, (shown.z - shown.x) * scale.x,
             (shown.w - shown.y) * scale.y};
    const glm::vec2 p[4] = {Turn({r.x, r.y}, c, roll), Turn({r.x + r.w, r.y}, c, roll),
                            Turn({r.x + r.w, r.y + r.h}, c, roll), Turn({r.x, r.y + r.h}, c, roll)};
    // Same corner order as the points above, clockwise from the top left; the two lists must stay
    // in step.
    const glm::vec2 t[4] = {{shown.x, shown.y}, {shown.z, shown.y}, {shown.z, shown.w}, {shown.x, shown.w}};
    const glm::vec4 k[4] = {color, color, color, color};
    f.batch.Polygon(texture, p, t, k, 4);
}

void UiRenderer::DrawImage(Frame& f, const Image& image) {
    Rect r = f.ToPixels(image.CanvasRect());
    glm::vec4 color = image.color;
    ButtonLook(image.gameObject(), r, color);
    // Tested after ButtonLook, which may have changed both alpha and size. Later divisions by the
    // width and height rely on this test.
    if (color.a <= 0.0f || r.w <= 0.0f || r.h <= 0.0f) return;
    const TextureRegion texture = f.Texture(image.texture);
    const float roll = Roll(image);
    const float amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
    const glm::vec2 pivot = image.stretch ? glm::vec2(0.5f) : image.pivot;

    if (image.fill == Image::Fill::Horizontal) {
        // Rectangle and texture range are cut alike, so the picture is uncovered rather than
        // squeezed: amount 0.25 of a 200 pixel bar draws 50 pixels with the left quarter of the
        // picture.
        if (amount > 0.0f) Quad(f, texture, Rect{r.x, r.y, r.w * amount, r.h}, {0, 0, amount, 1}, color, roll, pivot);
        return;
    }
    if (image.fill == Image::Fill::Vertical) {
        // Fills from the bottom up.
        if (amount > 0.0f)
            Quad(f, texture, Rect{r.x, r.y + r.h * (1 - amount), r.w, r.h * amount}, {0, 1 - amount, 1, 1}, color, roll,
                 pivot);
        return;
    }
    if (image.fill == Image::Fill::Radial) {
        // Clockwise from the top, as a timer ring empties.
        if (amount <= 0.0f) return;
        const float end = amount * 360.0f;
        const float hw = r.w * 0.5f, hh = r.h * 0.5f;
        const glm::vec2 c{r.x + hw, r.y + hh};
        // The angle from straight up to the top right corner: 45 degrees for a square, about 63
        // for 200 by 100. Without points at the corners, the straight edge between two
        // neighbouring steps would cut them off.
        const float corner = glm::degrees(std::atan2(hw, hh));
        std::vector<float> angles;
        for (float a = 0.0f; a < end; a += 15.0f) angles.push_back(a);
        for (float a : {corner, 180.0f - corner, 180.0f + corner, 360.0f - corner})
            if (a < end) angles.push_back(a);
        angles.push_back(end);
        // The corners were added after the 15 degree steps, and the outline has to run round in
        // order. A corner that falls on a step merely repeats a point.
        std::sort(angles.begin(), angles.end());
        std::vector<glm::vec2> p{c}, t{{0.5f, 0.5f}};
        for (float a : angles) {
            const glm::vec2 d{std::sin(glm::radians(a)), -std::cos(glm::radians(a))};
            // The distance from the centre to the side met first in this direction. A direction
            // almost parallel to a pair of sides gets a huge distance for it instead of a division
            // by nearly zero.
            const float reach = std::min(std::abs(d.x) > 1e-6f ? hw / std::abs(d.x) : 1e9f,
                                         std::abs(d.y) > 1e-6f ? hh / std::abs(d.y) : 1e9f);
            const glm::vec2 q = c + d * reach;
            p.push_back(Turn(q, c, roll));
            // Texture coordinates come from the point before its turn, so the picture rolls along
            // with the shape.
            t.push_back({(q.x - r.x) / r.w, (q.y - r.y) / r.h});
        }
        std::vector<glm::vec4> k(p.size(), color);
        f.batch.Polygon(texture, p.data(), t.data(), k.data(), int(p.size()));
        return;
    }
    if (image.texture.empty() && image.rounded) {
        // A plain panel with round corners.
        const float radius = std::min({r.w, r.h}) * 0.18f;
        const glm::vec2 c{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
        std::vector<glm::vec2> p;
        const glm::vec2 centres[4] = {{r.x + r.w - radius, r.y + radius},
                                      {r.x + r.w - radius, r.y + r.h - radius},
                                      {r.x + radius, r.y + r.h - radius},
                                      {r.x + radius, r.y + radius}};
        for (int k = 0; k < 4; ++k)
            for (int s = 0; s <= 6; ++s) {
                // Seven points make each quarter circle, from straight up at the top right corner
                // and on clockwise. The centres are listed in that same order, so the 28 points
                // follow the outline without crossing it.
                const float a = glm::radians(-90.0f + 90.0f * float(k) + 15.0f * float(s));
                p.push_back(Turn(centres[k] + radius * glm::vec2(std::cos(a), std::sin(a)), c, roll));
            }
        std::vector<glm::vec4> k(p.size(), color);
        f.batch.Polygon(texture, p.data(), nullptr, k.data(), int(p.size()));
        return;
    }
    // Reached by whole pictures and plain rectangles; a rounded image that has a picture is also
    // drawn here, with square corners.
    Quad(f, texture, r, kWholeTexture, color, roll, pivot);
}

void UiRenderer::DrawRawImage(Frame& f, const RawImage& image) {
    const Rect r = f.ToPixels(image.CanvasRect());
    glm::vec4 color = image.color;
    if (Dimmed(image.gameObject())) color = glm::vec4(glm::vec3(color) * 0.5f, color.a);
    Quad(f, f.Texture(image.texture), r, kWholeTexture, color, Roll(image), image.pivot);
}

void UiRenderer::DrawText(Frame& f, const Text& text) {
    if (text.text.empty() || text.color.a <= 0.0f) return;
    TextCache& cache = engine_.module<TextCache>();
    const Rect r = f.ToPixels(text.CanvasRect());
    // Kept out of the pieces' pixel size: a pulsing button stretches the same pieces instead of
    // having new ones rendered at each step.
    const float objectScale = ObjectScale(text);
    struct Placed {
        TextCache::Piece piece;
        float alpha;
    };
    struct Line {
        std::vector<Placed> pieces;
        float width = 0.0f, height = 0.0f;
    };
    std::vector<Line> lines;
    float totalHeight = 0.0f, widest = 0.0f;
    for (const auto& runs : ParseRichText(text.text, text.fontSize, text.color)) {
        Line line;
        for (const TextRun& run : SplitDigits(runs)) {
            const PieceStyle style = StyleOf(text, run, f.scale);
            Placed placed{cache.Get(f.renderer, run.text, style.px, style.outline, style.rgb), run.color.a};
            // The rim is a border around the glyphs that takes no room in the line: a piece 24
            // wide with a rim of 2 advances by 20, and neighbouring rims overlap.
            line.width += float(placed.piece.width - 2 * placed.piece.rim);
            line.height = std::max(line.height, float(placed.piece.height - 2 * placed.piece.rim));
            line.pieces.push_back(placed);
        }
        // A blank line has no pieces to measure, so the font's line height keeps its space.
        if (runs.empty()) line.height = float(cache.LineHeight(std::max(1, int(text.fontSize * f.scale))));
        totalHeight += line.height;
        widest = std::max(widest, line.width);
        lines.push_back(std::move(line));
    }
    // Too long for its box: shrink to fit rather than spill over the neighbours.
    float s = objectScale;
    if (widest * s > r.w * 1.02f && widest > 0.0f) s = r.w * 1.02f / widest;
    // At its own size, text sits on whole pixels: the atlas is filtered, and half a pixel off blurs it.
    const bool ownSize = std::abs(s - 1.0f) < 1e-3f;
    auto snap = [ownSize](float v) { return ownSize ? std::round(v) : v; };
    // Centres the block of lines; a text taller than its box sticks out equally above and below.
    float y = r.y + (r.h - totalHeight * s) * 0.5f;
    for (const Line& line : lines) {
        float x = r.x + (r.w - line.width * s) * 0.5f;
        if (text.align == Text::Align::Left) x = r.x;
        if (text.align == Text::Align::Right) x = r.x + r.w - line.width * s;
        for (const Placed& p : line.pieces) {
            const float rim = float(p.piece.rim);
            const float glyphs = float(p.piece.height) - 2.0f * rim;
            const float top = y + (line.height - glyphs) * s;  // runs of a line share their bottom
            // A piece without a texture is not drawn but still advances x, so the text after it
            // keeps its place.
            if (p.piece.region.texture) {
                const Rect dst{snap(x - rim * s), snap(top - rim * s), float(p.piece.width) * s,
                               float(p.piece.height) * s};
                // The piece already carries its colour, so it is tinted white and only the alpha
                // of its run is applied.
                Quad(f, p.piece.region, dst, kWholeTexture, glm::vec4(1.0f, 1.0f, 1.0f, p.alpha));
            }
            x += (float(p.piece.width) - 2.0f * rim) * s;
        }
        y += line.height * s;
    }
}

void UiRenderer::DrawSlider(Frame& f, const Slider& slider) {
    const Rect r = f.ToPixels(slider.CanvasRect());
    const float t = std::clamp(slider.normalizedValue(), 0.0f, 1.0f);
    const glm::vec4 color = Dimmed(slider.gameObject()) ? glm::vec4(0.5f, 0.5f, 0.5f, 0.85f) : glm::vec4(1.0f);
    // An image on the slider's own object is its track.
    const bool ownTrack = HasPicture(slider.gameObject(), false);
    if (!slider.vertical) {
        if (!ownTrack) Quad(f, f.Texture(kSliderTrack), r, kWholeTexture, color);
        if (t > 0.0f) Quad(f, f.Texture(kSliderFill), Rect{r.x, r.y, r.w * t, r.h}, {0, 0, t, 1}, color);
        // The knob is a square centred on the end of the fill, so at either end of the range half
        // of it reaches past the track: a track 20 high has a knob of 34, 17 of it outside.
        const float knob = r.h * 1.7f;
        Quad(f, f.Texture(kSliderKnob), Rect{r.x + r.w * t - knob * 0.5f, r.y + r.h * 0.5f - knob * 0.5f, knob, knob},
             kWholeTexture, color);
        return;
    }
    // Vertical: the horizontal art turned a quarter, its length running from the bottom up.
    auto upright = [&](const TextureRegion& texture, Rect q, float u0, float u1) {
        const glm::vec2 p[4] = {{q.x, q.y}, {q.x + q.w, q.y}, {q.x + q.w, q.y + q.h}, {q.x, q.y + q.h}};
        // The picture's length runs along u, so the bottom corners take u0 and the top ones u1,
        // while v runs from left to right. Quad cannot swap the axes, hence the polygon.
        const glm::vec2 uv[4] = {{u1, 0.0f}, {u1, 1.0f}, {u0, 1.0f}, {u0, 0.0f}};
        const glm::vec4 k[4] = {color, color, color, color};
        f.batch.Polygon(texture, p, uv, k, 4);
    };
    if (!ownTrack) upright(f.Texture(kSliderTrack), r, 0.0f, 1.0f);
    // At t 0.25 and a height of 200, the lowest 50 pixels show the first quarter of the picture.
    if (t > 0.0f) upright(f.Texture(kSliderFill), Rect{r.x, r.y + r.h * (1 - t), r.w, r.h * t}, 0.0f, t);
    const float knob = r.w * 1.7f;
    Quad(f, f.Texture(kSliderKnob), Rect{r.x + r.w * 0.5f - knob * 0.5f, r.y + r.h * (1 - t) - knob * 0.5f, knob, knob},
         kWholeTexture, color);
}

void UiRenderer::DrawJoystick(Frame& f, const Joystick& stick) {
    // A stick with a picture of its own shows that; a bare one gets the standard base.
    if (!HasPicture(stick.gameObject(), false))
        Quad(f, f.Texture(kJoystickBase), f.ToPixels(stick.CanvasRect()), kWholeTexture, glm::vec4(1.0f));
    // A knob with no picture of its own gets the standard one.
    GameObject* handle = stick.handle.get();
    // An inactive handle hides the standard knob as well.
    if (!handle || !handle->activeInHierarchy() || HasPicture(*handle, false)) return;
    if (auto* w = handle->GetComponent<Widget>())
        Quad(f, f.Texture(kJoystickKnob), f.ToPixels(w->CanvasRect()), kWholeTexture, glm::vec4(1.0f));
}

void UiRenderer::DrawUiParticles(Frame& f) {
    // The engine's list of systems, rather than a look at every component of every object each frame.
    for (ParticleSystem* system : engine_.ComponentsOf<ParticleSystem>()) {
        if (!system->enabled() || !system->uiSpace || !system->isPlaying()) continue;
        GameObject* object = &system->gameObject();
        // An object draws its first system only.
        if (!object->activeInHierarchy() || object->GetComponent<ParticleSystem>() != system) continue;
        const Widget* anchor = nullptr;
        // Takes the nearest widget, starting with the object itself; its centre is where the
        // particles start from. With no widget above, they are placed from the canvas origin.
        for (GameObject* o = object; o && !anchor; o = o->parent()) anchor = o->GetComponent<Widget>();
        const glm::vec2 origin = anchor ? anchor->CanvasRect().center() : glm::vec2(0.0f);
        for (const ParticleSystem::Particle& p : system->particles()) {
            glm::vec4 color = p.color;
            // Fades evenly over the particle's life: age 0.5 of life 2 leaves 0.75 of the alpha.
            // The lower bound on life avoids a division by zero.
            color.a *= std::clamp(1.0f - p.age / std::max(p.life, 1e-3f), 0.0f, 1.0f);
            // Particle positions count y upwards and the canvas counts it downwards, hence the
            // minus.
            const glm::vec2 at = origin + glm::vec2(p.position.x, -p.position.y);
            const float half = system->size * 0.5f;
            Quad(f, f.textures.White(), f.ToPixels(Rect{at.x - half, at.y - half, half * 2, half * 2}), kWholeTexture,
                 color, p.age * 180.0f);
        }
    }
}

}  // namespace engine
