/*
 * Paints the sandbox's ads on top of the UI and turns presses and the back key into calls on the
 * sandbox. The constructor hooks callbacks into the UI, the sandbox and the UI renderer, and the
 * destructor unhooks them. Draw paints the sandbox's present state through a Painter, while
 * PlatformEvents and Covers count only ads that EndOfFrame has recorded as seen. Drawing and hit
 * testing take their rectangles from the same two functions, PlacementRect and CloseButtonRect, so
 * a press lands where the ad is painted.
 */
#include "sandbox/AdOverlay.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Window.h"
#include "engine/render/GeometryBatch.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextureCache.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/Ui.h"

namespace services {

namespace {
using ads::AdFormat;
using ads::AdSandbox;
using engine::Rect;

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kInk = 0x202833;
constexpr glm::vec4 kOpaque{1.0f};

// The file name is built from the format's label, so the art must carry exactly that label.
std::string CreativeFile(AdFormat format) { return std::string("ads/") + ads::FormatLabel(format) + ".png"; }

// Every template id but "small" gets the medium picture; DrawNative chooses the height of its pill
// text by the same test.
std::string NativeFile(const std::string& templateId) {
    return templateId == "small" ? "ads/native_small.png" : "ads/native_medium.png";
}

std::string FormatTitle(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "Interstitial";
        case AdFormat::Rewarded:
            return "Rewarded";
        case AdFormat::RewardedInterstitial:
            return "Rewarded interstitial";
        case AdFormat::AppOpen:
            return "App open";
        case AdFormat::Banner:
            return "Banner";
        case AdFormat::NativeOverlay:
            return "Native";
    }
    return "";
}

// One frame's drawing: canvas rectangles to pixels, pictures and text through one batch.
struct Painter {
    SDL_Renderer* renderer;
    engine::TextureCache& textures;
    engine::TextCache& text;
    // Pixels per canvas unit: callers pass canvas units, and the multiplication happens in Quad.
    float scale;
    engine::GeometryBatch& batch;

    void Quad(const engine::TextureRegion& region, Rect r, glm::vec4 color = kOpaque) {
        // Corners run top left, top right, bottom right, bottom left, and uv follows the same
        // order; changing one list alone would flip or twist the picture.
        const glm::vec2 p[4] = {{r.x * scale, r.y * scale},
                                {(r.x + r.w) * scale, r.y * scale},
                                {(r.x + r.w) * scale, (r.y + r.h) * scale},
                                {r.x * scale, (r.y + r.h) * scale}};
        const glm::vec2 uv[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
        const glm::vec4 c[4] = {color, color, color, color};
        batch.Polygon(region, p, uv, c, 4);
    }
    void Fill(Rect r, glm::vec4 color) { Quad(textures.White(), r, color); }
    void Picture(const std::string& file, Rect r) {
        SDL_Texture* t = textures.Get(file);
        int w = 0, h = 0;
        // The size is asked only of a texture that exists; without one the quad still goes to the
        // batch, with a region of 0 by 0.
        if (t) SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
        Quad(engine::TextureRegion{t, {0.0f, 0.0f, 1.0f, 1.0f}, w, h}, r);
    }
    // Text of a canvas height, placed by its anchor (0 left … 1 right) at a point.
    void Text(const std::string& line, float height, glm::vec2 at, float anchorX, uint32_t rgb = kWhite,
              int outline = 0) {
        // Text is rendered at its final pixel size, not stretched: height 30 at scale 0.5 gives 15
        // px. The floor of 6 px applies to tiny windows, where 24 at scale 0.1 would round to 2.
        const int px = std::max(6, int(std::lround(height * scale)));
        // A new line is rendered on a worker and shows from a later frame: an ad's text, big and
        // outlined, took the frame that first showed it tens of milliseconds.
        if (!text.Prepare(renderer, line, px, outline, rgb)) return;
        // The arguments must match those given to Prepare, or a different piece would be asked for
        // than the one made ready.
        const auto piece = text.Get(renderer, line, px, outline, rgb);
        if (!piece.region.texture) return;
        // Pixels go back to canvas units because Quad scales again. A piece 120 px wide at scale
        // 0.5 is 240 units, so with anchor 0.5 at x 540 its left edge is at 420. Vertically the
        // point is always the middle of the line.
        const float w = float(piece.width) / scale;
        const float h = float(piece.height) / scale;
        Quad(piece.region, Rect{at.x - w * anchorX, at.y - h * 0.5f, w, h});
    }
};

// Dereferences fullScreen() at once, so it may run only while a full-screen ad is up; Draw tests
// that first.
void DrawFullScreen(Painter& paint, const AdSandbox& sandbox, glm::vec2 canvas) {
    const AdSandbox::FullScreen& ad = *sandbox.fullScreen();
    const Rect whole{0.0f, 0.0f, canvas.x, canvas.y};
    paint.Picture(CreativeFile(ad.format), whole);
    paint.Fill(Rect{0.0f, 24.0f, 220.0f, 70.0f}, {1.0f, 0.84f, 0.1f, 1.0f});
    paint.Text("TEST AD", 40.0f, {110.0f, 59.0f}, 0.5f, kInk);
    const glm::vec2 middle{canvas.x * 0.5f, canvas.y * 0.5f};
    paint.Text(ad.networkLabel + " test ad", 96.0f, {middle.x, middle.y - 150.0f}, 0.5f, kWhite, 4);
    paint.Text(FormatTitle(ad.format), 72.0f, {middle.x, middle.y - 40.0f}, 0.5f, kWhite, 3);
    paint.Text("Unit " + (ad.unitId.empty() ? std::string("(empty)") : ad.unitId), 36.0f, {middle.x, middle.y + 50.0f},
               0.5f, kWhite, 2);
    const std::string note = AdOverlay::PersonalisationNote(sandbox, ad.network);
    if (!note.empty()) paint.Text(note, 36.0f, {middle.x, middle.y + 100.0f}, 0.5f, kWhite, 2);
    const char* hint = ads::IsRewarded(ad.format) ? "Watch to the end to earn the reward; closing early skips it"
                                                  : "A sandbox creative: no advertiser, nothing to buy";
    paint.Text(hint, 30.0f, {middle.x, middle.y + 150.0f}, 0.5f, 0xE8E8E8, 2);

    // Rounded up, so 4.2 s reads as 5 and the last fraction of a second still reads as 1. Zero
    // comes only when the time has run out, which keeps "Reward earned" from showing early.
    const int left = int(std::ceil(sandbox.fullScreenSecondsLeft()));
    std::string countdown;
    if (ads::IsRewarded(ad.format))
        countdown = left > 0 ? "Reward in " + std::to_string(left) + " s" : "Reward earned";
    else
        countdown = left > 0 ? "Ad ends in " + std::to_string(left) + " s" : "Ad finished";
    // The bar is 90 high from 170 above the bottom edge, so its middle is 125 above it, where the
    // countdown is centred. Move the two together.
    paint.Fill(Rect{middle.x - 300.0f, canvas.y - 170.0f, 600.0f, 90.0f}, {0.0f, 0.0f, 0.0f, 0.55f});
    paint.Text(countdown, 52.0f, {middle.x, canvas.y - 125.0f}, 0.5f);

    const Rect close = AdOverlay::CloseButtonRect(canvas);
    const bool usable = sandbox.CanClose();
    paint.Fill(close, usable ? glm::vec4(1.0f, 1.0f, 1.0f, 0.95f) : glm::vec4(0.3f, 0.3f, 0.3f, 0.8f));
    // Until the ad may close, the button counts down the wait instead of showing its X, rounded up
    // like the countdown: 2.3 s shows 3.
    const std::string mark = usable ? "X" : std::to_string(int(std::ceil(sandbox.closeUsableIn())));
    paint.Text(mark, 56.0f, close.center(), 0.5f, usable ? kInk : 0xBBBBBB);
}

void DrawBanner(Painter& paint, const AdSandbox& sandbox, const AdSandbox::Placement& p, Rect r) {
    paint.Picture("ads/banner.png", r);
    const float h = r.h * 0.36f;
    // An empty note means the network is still personalised, so the banner's wording follows the
    // same state as the larger ads.
    const bool personalised = AdOverlay::PersonalisationNote(sandbox, p.network).empty();
    paint.Text(personalised ? "Test banner" : "Test banner, non-personalised", h, {r.x + r.h * 0.25f, r.y + r.h * 0.3f},
               0.0f, kInk);
    // Short enough for the longest network name to end before the pill.
    paint.Text(p.networkLabel + " #" + std::to_string(p.creative), h * 0.8f, {r.x + r.h * 0.25f, r.y + r.h * 0.72f},
               0.0f, kInk);
    // The art's call-to-action pill sits 1.3 strip heights from the right end.
    paint.Text("Open", h * 0.9f, {r.x + r.w - r.h * 1.3f, r.y + r.h * 0.5f}, 0.5f);
}

void DrawNative(Painter& paint, const AdSandbox& sandbox, const AdSandbox::Placement& p, Rect r) {
    paint.Picture(NativeFile(p.templateId), r);
    // A panel 384 wide gives u = 0.5, so the 40-unit margin becomes 20 and the 30-unit text 15.
    // The width alone sets the scale, for the small template too.
    const float u = r.w / 768.0f;  // the art is laid out for the medium template's 768 units
    paint.Text("Test Ad", 30.0f * u, {r.x + 40.0f * u, r.y + 40.0f * u}, 0.0f, kInk);
    paint.Text("Sandbox native ad #" + std::to_string(p.creative), 44.0f * u, {r.x + 40.0f * u, r.y + 100.0f * u}, 0.0f,
               kInk);
    paint.Text(p.networkLabel + " " + p.templateId + " template", 30.0f * u, {r.x + 40.0f * u, r.y + 150.0f * u}, 0.0f,
               0x50606E);
    paint.Text(AdOverlay::PersonalisationNote(sandbox, p.network), 30.0f * u, {r.x + 40.0f * u, r.y + 190.0f * u}, 0.0f,
               0x50606E);
    paint.Text(p.unitId.empty() ? "(empty unit)" : p.unitId, 24.0f * u, {r.x + 40.0f * u, r.y + r.h - 40.0f * u}, 0.0f,
               0x50606E);
    // The art's call-to-action pill: centred 608 units across, low on the medium panel, mid-height on the small.
    const float ctaY = p.templateId == "small" ? r.h * 0.5f : 645.0f * u;
    paint.Text("Learn more", 30.0f * u, {r.x + 608.0f * u, r.y + ctaY}, 0.5f);
}

// The pictures an ad of that format may show.
std::vector<std::string> CreativeFiles(AdFormat format) {
    // The fill listener is told only the format, not the template, so a native fill has to name
    // both pictures.
    switch (format) {
        case AdFormat::Banner:
            return {"ads/banner.png"};
        case AdFormat::NativeOverlay:
            return {NativeFile("small"), NativeFile("medium")};
        default:
            return {CreativeFile(format)};
    }
}
}  // namespace

// The callbacks capture this, so none may outlive the overlay. Ui and UiRenderer are fetched with
// module(), so both must be in the engine before the overlay is built. A headless engine gets no
// fill listener, so no pictures are prepared there.
AdOverlay::AdOverlay(engine::Engine& engine) : engine_(engine) {
    engine_.module<engine::Ui>().SetCover([this](glm::vec2 p) { return Covers(p); });
    // Decoding a creative inside the frame that shows it stalls that frame: read it while the ad loads.
    if (AdSandbox* s = sandbox(); s && !engine_.headless())
        s->SetFillListener([this](AdFormat format) {
            for (const std::string& file : CreativeFiles(format)) engine_.module<engine::TextureCache>().Prepare(file);
        });
    // The ads are drawn as the last of the UI, so a still ad costs a still frame nothing more.
    engine_.module<engine::UiRenderer>().SetOverlay(
        [this](engine::GeometryBatch& batch, SDL_Renderer* renderer, float scale) { Draw(batch, renderer, scale); });
}

// Modules are looked up with findModule and tested, so teardown also works when one of them is no
// longer there.
AdOverlay::~AdOverlay() {
    if (auto* ui = engine_.findModule<engine::Ui>()) ui->SetCover(nullptr);
    if (AdSandbox* s = sandbox()) s->SetFillListener(nullptr);
    if (auto* drawing = engine_.findModule<engine::UiRenderer>()) drawing->SetOverlay(nullptr);
}

std::string AdOverlay::PersonalisationNote(const AdSandbox& sandbox, const std::string& network) {
    return sandbox.personalised(network) ? "" : "Non-personalised ad: the player declined personalised ads";
}

// On a canvas 1080 wide the button spans x 950 to 1050 and y 30 to 130.
Rect AdOverlay::CloseButtonRect(glm::vec2 canvas) { return Rect{canvas.x - 130.0f, 30.0f, 100.0f, 100.0f}; }

glm::vec2 AdOverlay::CanvasSize() const {
    const Rect bounds = engine_.module<engine::Ui>().CanvasBounds();
    return {bounds.w, bounds.h};
}

// Visible drops ads hidden since the last recorded frame, and the id list drops ads shown since.
// The result points into the sandbox's own list, so use it at once and do not keep it; null means
// no ad there, or no sandbox.
const AdSandbox::Placement* AdOverlay::PlacementAt(glm::vec2 point) const {
    const AdSandbox* s = sandbox();
    if (!s) return nullptr;
    const auto& placements = s->placements();
    // Later placements are drawn on top: test them first.
    for (auto it = placements.rbegin(); it != placements.rend(); ++it)
        if (it->visible && std::ranges::find(placementsSeen_, it->id) != placementsSeen_.end() &&
            AdSandbox::PlacementRect(*it, CanvasSize()).Contains(point))
            return &*it;
    return nullptr;
}

// A full-screen ad covers every point, but only once it has been seen and while it is still up.
// Before that, the placements already seen go on covering their own rectangles.
bool AdOverlay::Covers(glm::vec2 point) const {
    const AdSandbox* s = sandbox();
    return s && ((fullScreenSeen_ && s->fullScreenUp()) || PlacementAt(point) != nullptr);
}

void AdOverlay::EndOfFrame() {
    const AdSandbox* s = sandbox();
    fullScreenSeen_ = s && s->fullScreenUp();
    // Cleared before the return below, so ids from earlier frames do not linger when there is no
    // sandbox.
    placementsSeen_.clear();
    if (!s) return;
    int banners = 0;
    for (const auto& p : s->placements()) {
        if (p.visible) placementsSeen_.push_back(p.id);
        banners += p.visible && p.format == ads::AdFormat::Banner;
    }
    // A log can be checked for banners standing side by side.
    if (banners != bannersSeen_ && s->logsForChecks())
        engine::Log::Info("Ad overlay: " + std::to_string(banners) + " banner(s) on the screen");
    // Updated even when nothing is logged, so only changes make a line: counts of 1, 1, 2, 2, 0
    // from the start give three lines.
    bannersSeen_ = banners;
}

void AdOverlay::PlatformEvents() {
    AdSandbox* s = sandbox();
    if (!s) return;
    const engine::Input& input = engine_.input();
    const engine::Ui& ui = engine_.module<engine::Ui>();
    if (s->fullScreenUp()) {
        // An ad that is up but not yet seen swallows this frame's input: nothing reaches it, nor
        // the placements beneath it.
        if (!fullScreenSeen_) return;
        // The phone's back key: nothing until the ad may close, then it closes.
        if (input.backPressed()) s->BackKey();
        for (const engine::Pointer& pointer : input.pointers()) {
            // Asked again for each pointer, since the back key or an earlier finger in this same
            // loop may have closed the ad.
            if (!pointer.pressed || !s->fullScreenUp()) continue;
            const glm::vec2 p = ui.ScreenToCanvas(pointer.position);
            if (CloseButtonRect(CanvasSize()).Contains(p))
                s->Close();
            else
                s->ClickFullScreen();
        }
        // Without this return, the press that closed the ad would go on to click a banner lying
        // under it.
        return;
    }
    // The placement is looked up afresh for each press, so no pointer into the list is held across
    // ClickPlacement.
    for (const engine::Pointer& pointer : input.pointers())
        if (pointer.pressed)
            if (const auto* placement = PlacementAt(ui.ScreenToCanvas(pointer.position)))
                s->ClickPlacement(placement->id);
}

// Goes by what is up now, not by the seen flags: a new ad is painted straight away, and touches
// count for it only after EndOfFrame has recorded it.
void AdOverlay::Draw(engine::GeometryBatch& batch, SDL_Renderer* renderer, float scale) {
    AdSandbox* s = sandbox();
    if (!s) return;
    const bool full = s->fullScreenUp();
    const glm::vec2 canvas = CanvasSize();
    Painter paint{renderer, engine_.module<engine::TextureCache>(), engine_.module<engine::TextCache>(), scale, batch};
    // A full-screen ad covers the banners and panels, as the phone's views stack. A banner's colour
    // across the width lies behind every view, so it never hides another network's banner.
    for (const auto& p : s->placements()) {
        if (!p.visible || full || !p.background) continue;
        const Rect r = AdSandbox::PlacementRect(p, canvas);
        paint.Fill(Rect{0.0f, r.y, canvas.x, r.h}, *p.background);
    }
    // List order decides what lies on top, and PlacementAt walks the list backwards to match.
    // Changing one order alone would send a touch to the ad underneath.
    for (const auto& p : s->placements()) {
        if (!p.visible || full) continue;
        const Rect r = AdSandbox::PlacementRect(p, canvas);
        if (p.format == AdFormat::NativeOverlay)
            DrawNative(paint, *s, p, r);
        else
            DrawBanner(paint, *s, p, r);
    }
    if (full) DrawFullScreen(paint, *s, canvas);
}

}  // namespace services
