/*
 * Draws a chart of bars or lines off screen with SDL's software renderer and saves it as a PNG.
 * SavePng first settles the ranges of both axes, then paints in layers: grid and axes, data, the
 * key on its card, and last the titles. Later layers cover earlier ones, so the order matters.
 * Painter places the text, and ThickLine draws the line segments and carries the dash pattern from
 * one to the next. Without a font the chart still comes out, only with no text.
 */
#include "playtest/Chart.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/render/TextCache.h"

namespace playtest {

namespace {
constexpr int kWidth = 960, kHeight = 540;
// The margins hold the title, the axis numbers and the axis names. They leave a plot of 840 by 410
// pixels.
constexpr int kLeft = 90, kRight = 30, kTop = 60, kBottom = 70;

void SetColor(SDL_Renderer* r, uint32_t rgb) {
    // The colour is 0xRRGGBB, and each cast keeps only the lowest byte: 0xd0702a gives d0, 70 and
    // 2a.
    SDL_SetRenderDrawColor(r, Uint8(rgb >> 16), Uint8(rgb >> 8), Uint8(rgb), 255);
}

// The colour halfway to white: the shade of a projected line.
uint32_t Lighter(uint32_t rgb) {
    // Each channel is averaged with 255 on its own: 0x2a (42) becomes 148.
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) out |= ((((rgb >> shift) & 0xff) + 0xff) / 2) << shift;
    return out;
}

// A round step for the grid: 1, 2 or 5 times a power of ten, about five lines over the range.
double NiceStep(double range) {
    // For a range of 12, raw is 2.4 and power 1, so the step is 5. For 40, raw is 8, past 5, and
    // the step is 10. The range must be above zero for the logarithm; SavePng sees to that before
    // it calls.
    const double raw = range / 5.0;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (raw <= m * power) return m * power;
    return 10.0 * power;
}

std::string Number(double v) {
    char text[32];
    // Whole numbers and those from 100 up print without decimals, the others with two significant
    // digits, such as 2.5 or 0.25.
    std::snprintf(text, sizeof text, std::abs(v) >= 100 || v == std::floor(v) ? "%.0f" : "%.2g", v);
    return text;
}

// Borrows the renderer and the font, so both must outlive it. The font may be null: text is then
// skipped and its width is 0.
class Painter {
public:
    Painter(SDL_Renderer* renderer, TTF_Font* font) : r_(renderer), font_(font) {}
    // Text with its anchor: align 0 left, 1 centre, 2 right of x.
    void Text(const std::string& text, int x, int y, int align, uint32_t rgb = 0x303030) {
        if (!font_ || text.empty()) return;
        const SDL_Color c{Uint8(rgb >> 16), Uint8(rgb >> 8), Uint8(rgb), 255};
        SDL_Surface* s = TTF_RenderUTF8_Blended(font_, text.c_str(), c);
        if (!s) return;
        SDL_Texture* t = SDL_CreateTextureFromSurface(r_, s);
        // Align 0, 1 or 2 moves the text left by none, half or all of its width; y is its middle.
        // Centred text 60 wide at x 100 starts at 70.
        const SDL_Rect at{x - (align * s->w) / 2, y - s->h / 2, s->w, s->h};
        SDL_RenderCopy(r_, t, nullptr, &at);
        SDL_DestroyTexture(t);
        SDL_FreeSurface(s);
    }
    int Width(const std::string& text) const {
        int w = 0, h = 0;
        return font_ && TTF_SizeUTF8(font_, text.c_str(), &w, &h) == 0 ? w : 0;
    }
    void VerticalText(const std::string& text, int x, int y) {
        if (!font_) return;
        SDL_Surface* s = TTF_RenderUTF8_Blended(font_, text.c_str(), SDL_Color{48, 48, 48, 255});
        if (!s) return;
        SDL_Texture* t = SDL_CreateTextureFromSurface(r_, s);
        // The box is that of the unturned text. SDL turns it about its centre, so the upright text
        // stays centred on x, y and reads from bottom to top.
        const SDL_Rect at{x - s->w / 2, y - s->h / 2, s->w, s->h};
        SDL_RenderCopyEx(r_, t, nullptr, &at, -90.0, nullptr, SDL_FLIP_NONE);
        SDL_DestroyTexture(t);
        SDL_FreeSurface(s);
    }

private:
    SDL_Renderer* r_;
    TTF_Font* font_;
};

// A line three pixels wide. A dashed one (dash set) goes in 8-pixel strokes with 6-pixel gaps;
// *dash carries the length drawn so far, so the pattern runs on over a line of many short segments.
void ThickLine(SDL_Renderer* r, double x0, double y0, double x1, double y1, double* dash = nullptr) {
    const double length = std::hypot(x1 - x0, y1 - y0);
    // A dashed line is cut into pieces of about a pixel, each drawn or skipped whole by where it
    // starts in the 14-pixel cycle: one at 9 falls in the gap, one at 14 begins a new stroke.
    const int pieces = dash ? std::max(1, int(std::ceil(length))) : 1;
    for (int p = 0; p < pieces; ++p) {
        const double a = double(p) / pieces, b = double(p + 1) / pieces;
        if (dash && std::fmod(*dash + length * a, 14.0) >= 8.0) continue;
        for (int w = -1; w <= 1; ++w)
            SDL_RenderDrawLine(r, int(std::lround(x0 + (x1 - x0) * a)), int(std::lround(y0 + (y1 - y0) * a)) + w,
                               int(std::lround(x0 + (x1 - x0) * b)), int(std::lround(y0 + (y1 - y0) * b)) + w);
    }
    // The gaps count too, otherwise the pattern would shift at every joint.
    if (dash) *dash += length;
}
}  // namespace

bool Chart::SavePng(const std::string& path, std::string* error) const {
    // Started only if nothing else has done so, and left running for whoever uses it next.
    if (!TTF_WasInit() && TTF_Init() != 0) {
        *error = std::string("Charts: no text (") + TTF_GetError() + ")";
        return false;
    }
    // The renderer draws into this surface, so the surface is declared first and thereby released
    // after it.
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
    if (!surface) {
        *error = std::string("Charts: ") + SDL_GetError();
        return false;
    }
    std::unique_ptr<SDL_Renderer, void (*)(SDL_Renderer*)> renderer(SDL_CreateSoftwareRenderer(surface.get()),
                                                                    SDL_DestroyRenderer);
    std::unique_ptr<TTF_Font, void (*)(TTF_Font*)> font(TTF_OpenFont(engine::TextCache::kFontFile, 16), TTF_CloseFont);
    SDL_Renderer* r = renderer.get();
    Painter paint(r, font.get());
    SetColor(r, 0xffffff);
    SDL_RenderClear(r);

    // A yMax above zero fixes the top of the axis; otherwise the largest value sets it. The
    // extreme starting values show below whether there was any point at all.
    double xMin = 1e300, xMax = -1e300, top = yMax;
    for (const Series& s : series)
        for (size_t i = 0; i < s.x.size(); ++i) {
            xMin = std::min(xMin, s.x[i]);
            xMax = std::max(xMax, s.x[i]);
            if (yMax <= 0.0) top = std::max(top, s.y[i]);
        }
    if (xMin > xMax) xMin = 0.0, xMax = 1.0;
    // Bars stand centred on their x, so the outer ones need half a unit more: bars at 1 to 5 get
    // an axis from 0.5 to 5.5.
    if (kind == Kind::Bars) xMin -= 0.5, xMax += 0.5;
    // A lone point, or points all at one x, would leave a range of zero to divide by.
    if (xMax <= xMin) xMax = xMin + 1.0;
    if (top <= 0.0) top = 1.0;
    const double yStep = NiceStep(top);
    // Rounded up to a whole step so that the highest grid line is the top of the scale: 12 with a
    // step of 5 becomes 15.
    top = std::ceil(top / yStep) * yStep;
    // Notes above bars get room over the tallest one.
    const bool labelled = std::any_of(series.begin(), series.end(), [](const Series& s) { return !s.labels.empty(); });
    const double headroom = labelled ? 1.1 : 1.0;
    const int plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
    auto px = [&](double x) { return kLeft + int(std::lround((x - xMin) / (xMax - xMin) * plotW)); };
    // Screen y grows downwards, so values are taken off the bottom edge: zero sits at pixel 470.
    auto py = [&](double y) { return kTop + plotH - int(std::lround(y / (top * headroom) * plotH)); };

    // Grid and axes.
    for (double y = 0.0; y <= top + yStep * 0.01; y += yStep) {
        // The loop runs a hundredth of a step past the top, so that rounding errors from the
        // repeated adding do not drop the last line.
        SetColor(r, y == 0.0 ? 0x303030 : 0xdddddd);
        SDL_RenderDrawLine(r, kLeft, py(y), kLeft + plotW, py(y));
        paint.Text(Number(y), kLeft - 8, py(y), 2);
    }
    // Bars are labelled at whole numbers only, so their step is rounded up to at least 1. Forty
    // bars give a step of 10.
    const double xStep = kind == Kind::Bars ? std::max(1.0, std::ceil(NiceStep(xMax - xMin))) : NiceStep(xMax - xMin);
    for (double x = std::ceil(xMin / xStep) * xStep; x <= xMax; x += xStep) paint.Text(Number(x), px(x), py(0) + 14, 1);
    SetColor(r, 0x303030);
    SDL_RenderDrawLine(r, kLeft, kTop, kLeft, kTop + plotH);

    // The data.
    const double barWidth = double(plotW) / (xMax - xMin) * 0.8 / double(std::max<size_t>(1, series.size()));
    for (size_t k = 0; k < series.size(); ++k) {
        const Series& s = series[k];
        SetColor(r, s.color);
        double dash = 0.0;
        for (size_t i = 0; i < s.x.size(); ++i) {
            if (kind == Kind::Bars) {
                // The group starts half its width left of x: at 8.4 pixels and two series, the
                // bars begin at -8 and 0. Each is drawn a pixel narrower to part it from the next.
                const int left = px(s.x[i]) - int(barWidth * series.size() / 2) + int(barWidth * k);
                const SDL_Rect bar{left, py(s.y[i]), std::max(1, int(barWidth) - 1), py(0) - py(s.y[i])};
                SDL_RenderFillRect(r, &bar);
                // A series may have fewer labels than points; the bars beyond them go without.
                if (i < s.labels.size()) {
                    // Turned upright when it is wider than the bar's room.
                    const int centre = left + int(barWidth) / 2, width = paint.Width(s.labels[i]);
                    if (width + 2 <= int(barWidth * series.size()))
                        paint.Text(s.labels[i], centre, py(s.y[i]) - 10, 1);
                    else
                        paint.VerticalText(s.labels[i], centre, py(s.y[i]) - width / 2 - 4);
                    SetColor(r, s.color);
                }
            } else if (i > 0) {
                const double x0 = s.x[i - 1], x1 = s.x[i];
                // A segment across the start of the dashed part is split there.
                const double split = std::clamp(s.dashedFrom, x0, x1);
                const double ySplit = x1 > x0 ? s.y[i - 1] + (s.y[i] - s.y[i - 1]) * (split - x0) / (x1 - x0) : s.y[i];
                if (split > x0) ThickLine(r, px(x0), py(s.y[i - 1]), px(split), py(ySplit));
                if (split < x1) {
                    // The colour is put back afterwards, since the solid part of a segment relies
                    // on the one set at the start of the series.
                    SetColor(r, Lighter(s.color));
                    ThickLine(r, px(split), py(ySplit), px(x1), py(s.y[i]), &dash);
                    SetColor(r, s.color);
                }
            }
        }
    }
    // The key, top left on a card of its own so that no bar runs through it; one series needs none (the
    // axis names it).
    const int rows = int(series.size()) + (dashedNote.empty() ? 0 : 1);
    if (series.size() > 1 || !dashedNote.empty()) {
        // The height follows the rows, 24 pixels each: two series without a note make 64. The
        // width is fixed, whatever the length of the names.
        const SDL_Rect card{kLeft + 8, kTop + 4, 470, 16 + rows * 24};
        SetColor(r, 0xffffff);
        SDL_RenderFillRect(r, &card);
        SetColor(r, 0xbbbbbb);
        SDL_RenderDrawRect(r, &card);
        for (size_t k = 0; k < series.size(); ++k) {
            const SDL_Rect swatch{kLeft + 16, kTop + 12 + int(k) * 24, 18, 12};
            SetColor(r, series[k].color);
            SDL_RenderFillRect(r, &swatch);
            paint.Text(series[k].name, kLeft + 42, kTop + 18 + int(k) * 24, 0);
        }
        if (!dashedNote.empty()) {
            const int y = kTop + 18 + int(series.size()) * 24;
            // Grey, since the note speaks for the dashed part of every series. The sample is 24
            // pixels long, enough for two strokes.
            SetColor(r, Lighter(0x606060));
            double dash = 0.0;
            ThickLine(r, kLeft + 12, y, kLeft + 36, y, &dash);
            paint.Text(dashedNote, kLeft + 42, y, 0);
        }
    }
    paint.Text(title, kWidth / 2, 28, 1, 0x101010);
    paint.Text(xLabel, kLeft + plotW / 2, kHeight - 24, 1);
    paint.VerticalText(yLabel, 22, kTop + plotH / 2);
    // Makes the renderer finish its queued drawing into the surface, so it has to come before the
    // save.
    SDL_RenderPresent(r);
    if (IMG_SavePNG(surface.get(), path.c_str()) != 0) {
        *error = "Cannot write the chart '" + path + "': " + SDL_GetError();
        return false;
    }
    return true;
}

}  // namespace playtest
