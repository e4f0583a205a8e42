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
constexpr int kLeft = 90, kRight = 30, kTop = 60, kBottom = 70;

void SetColor(SDL_Renderer* r, uint32_t rgb) {
    SDL_SetRenderDrawColor(r, Uint8(rgb >> 16), Uint8(rgb >> 8), Uint8(rgb), 255);
}

// A round step for the grid: 1, 2 or 5 times a power of ten, about five lines over the range.
double NiceStep(double range) {
    const double raw = range / 5.0;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (raw <= m * power) return m * power;
    return 10.0 * power;
}

std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, std::abs(v) >= 100 || v == std::floor(v) ? "%.0f" : "%.2g", v);
    return text;
}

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
        const SDL_Rect at{x - (align * s->w) / 2, y - s->h / 2, s->w, s->h};
        SDL_RenderCopy(r_, t, nullptr, &at);
        SDL_DestroyTexture(t);
        SDL_FreeSurface(s);
    }
    void VerticalText(const std::string& text, int x, int y) {
        if (!font_) return;
        SDL_Surface* s = TTF_RenderUTF8_Blended(font_, text.c_str(), SDL_Color{48, 48, 48, 255});
        if (!s) return;
        SDL_Texture* t = SDL_CreateTextureFromSurface(r_, s);
        const SDL_Rect at{x - s->w / 2, y - s->h / 2, s->w, s->h};
        SDL_RenderCopyEx(r_, t, nullptr, &at, -90.0, nullptr, SDL_FLIP_NONE);
        SDL_DestroyTexture(t);
        SDL_FreeSurface(s);
    }

private:
    SDL_Renderer* r_;
    TTF_Font* font_;
};
}  // namespace

bool Chart::SavePng(const std::string& path, std::string* error) const {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        *error = std::string("Charts: no text (") + TTF_GetError() + ")";
        return false;
    }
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

    double xMin = 1e300, xMax = -1e300, top = yMax;
    for (const Series& s : series)
        for (size_t i = 0; i < s.x.size(); ++i) {
            xMin = std::min(xMin, s.x[i]);
            xMax = std::max(xMax, s.x[i]);
            if (yMax <= 0.0) top = std::max(top, s.y[i]);
        }
    if (xMin > xMax) xMin = 0.0, xMax = 1.0;
    if (kind == Kind::Bars) xMin -= 0.5, xMax += 0.5;
    if (xMax <= xMin) xMax = xMin + 1.0;
    if (top <= 0.0) top = 1.0;
    const double yStep = NiceStep(top);
    top = std::ceil(top / yStep) * yStep;
    const int plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
    auto px = [&](double x) { return kLeft + int(std::lround((x - xMin) / (xMax - xMin) * plotW)); };
    auto py = [&](double y) { return kTop + plotH - int(std::lround(y / top * plotH)); };

    // Grid and axes.
    for (double y = 0.0; y <= top + yStep * 0.01; y += yStep) {
        SetColor(r, y == 0.0 ? 0x303030 : 0xdddddd);
        SDL_RenderDrawLine(r, kLeft, py(y), kLeft + plotW, py(y));
        paint.Text(Number(y), kLeft - 8, py(y), 2);
    }
    const double xStep = kind == Kind::Bars ? std::max(1.0, std::ceil(NiceStep(xMax - xMin))) : NiceStep(xMax - xMin);
    for (double x = std::ceil(xMin / xStep) * xStep; x <= xMax; x += xStep) paint.Text(Number(x), px(x), py(0) + 14, 1);
    SetColor(r, 0x303030);
    SDL_RenderDrawLine(r, kLeft, kTop, kLeft, kTop + plotH);

    // The data.
    const double barWidth = double(plotW) / (xMax - xMin) * 0.8 / double(std::max<size_t>(1, series.size()));
    for (size_t k = 0; k < series.size(); ++k) {
        const Series& s = series[k];
        SetColor(r, s.color);
        for (size_t i = 0; i < s.x.size(); ++i) {
            if (kind == Kind::Bars) {
                const int left = px(s.x[i]) - int(barWidth * series.size() / 2) + int(barWidth * k);
                const SDL_Rect bar{left, py(s.y[i]), std::max(1, int(barWidth) - 1), py(0) - py(s.y[i])};
                SDL_RenderFillRect(r, &bar);
            } else if (i > 0) {
                for (int w = -1; w <= 1; ++w)  // three pixels wide
                    SDL_RenderDrawLine(r, px(s.x[i - 1]), py(s.y[i - 1]) + w, px(s.x[i]), py(s.y[i]) + w);
            }
        }
    }
    // The key, top left on a card of its own so that no bar runs through it; one series needs none (the
    // axis names it).
    if (series.size() > 1) {
        const SDL_Rect card{kLeft + 8, kTop + 4, 430, 16 + int(series.size()) * 24};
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
    }
    paint.Text(title, kWidth / 2, 28, 1, 0x101010);
    paint.Text(xLabel, kLeft + plotW / 2, kHeight - 24, 1);
    paint.VerticalText(yLabel, 22, kTop + plotH / 2);
    SDL_RenderPresent(r);
    if (IMG_SavePNG(surface.get(), path.c_str()) != 0) {
        *error = "Cannot write the chart '" + path + "': " + SDL_GetError();
        return false;
    }
    return true;
}

}  // namespace playtest
