#include "platform/sdl/SurfaceFill.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace quox {

namespace {

constexpr uint32_t kLanes = 0x00ff00ff;

// (x + 127) / 255 in each 16-bit lane of x, rounded down (exact for x up to 65407).
uint32_t DivideLanes(uint32_t x) {
    x += 0x007f007f;
    return (x + (x >> 8 & kLanes) + 0x00010001) >> 8 & kLanes;
}

// Four pixels at once as eight 16-bit lanes (the compiler's vector registers), each lane a
// channel byte times at most 255 plus a rounding: no lane overflows.
using Lanes8 = uint16_t __attribute__((vector_size(16)));

Lanes8 DivideLanes(Lanes8 x) {
    x += 127;
    return (x + (x >> 8) + 1) >> 8;
}

// Blends the colour src (all four bytes, alpha byte 255) at alpha a over n pixels: every
// byte becomes (s · a + d · (255 - a) + 127) / 255, four pixels at a time. A destination alpha
// byte so becomes a + d · (255 - a) / 255, "over".
void BlendSpan(uint32_t* row, int n, uint32_t src, uint32_t a) {
    const uint32_t inverse = 255 - a;
    const uint32_t low = (src & kLanes) * a;
    const uint32_t high = (src >> 8 & kLanes) * a;
    int i = 0;
    if (n >= 4) {
        const uint32_t lows[4] = {low, low, low, low}, highs[4] = {high, high, high, high};
        Lanes8 low8, high8;
        std::memcpy(&low8, lows, sizeof low8);
        std::memcpy(&high8, highs, sizeof high8);
        const auto inverse8 = static_cast<uint16_t>(inverse);
        for (; i + 4 <= n; i += 4) {
            Lanes8 d;
            std::memcpy(&d, row + i, sizeof d);
            d = DivideLanes((d & 0xff) * inverse8 + low8) |
                DivideLanes((d >> 8) * inverse8 + high8) << 8;
            std::memcpy(row + i, &d, sizeof d);
        }
    }
    for (; i < n; ++i) {
        const uint32_t d = row[i];
        row[i] = DivideLanes((d & kLanes) * inverse + low) |
                 DivideLanes((d >> 8 & kLanes) * inverse + high) << 8;
    }
}

bool Fillable(const SDL_Surface* surface) {
    const SDL_PixelFormat* f = surface->format;
    return f->BytesPerPixel == 4 && f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0;
}

// Fills n pixels of row with color (mapped to src with alpha 255).
void FillSpan(uint32_t* row, int n, uint32_t src, uint8_t alpha) {
    if (n <= 0)
        return;
    if (alpha == 255) {
        // Four pixels a store.
        const uint32_t four[4] = {src, src, src, src};
        int i = 0;
        for (; i + 4 <= n; i += 4)
            std::memcpy(row + i, four, sizeof four);
        std::fill(row + i, row + n, src);
    } else {
        BlendSpan(row, n, src, alpha);
    }
}

uint32_t* Row(SDL_Surface* surface, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                       static_cast<ptrdiff_t>(y) * surface->pitch);
}

// The four bytes of color in the surface's format, alpha (or the unused byte) 255.
uint32_t Mapped(const SDL_Surface* surface, Color color) {
    const SDL_PixelFormat* f = surface->format;
    return SDL_MapRGBA(f, color.r, color.g, color.b, 255) | ~(f->Rmask | f->Gmask | f->Bmask);
}

}  // namespace

bool FillQuad(SDL_Surface* surface, const PixelRect& clip, const Vec2 (&corners)[4], Color color) {
    if (!Fillable(surface))
        return false;
    // Whole-pixel corners, cut as the renderer cuts its vertices.
    float px[4], py[4];
    for (int i = 0; i < 4; ++i) {
        px[i] = std::trunc(corners[i].x);
        py[i] = std::trunc(corners[i].y);
    }
    float area = 0;
    for (int i = 0, j = 3; i < 4; j = i++)
        area += px[j] * py[i] - px[i] * py[j];
    if (area == 0)
        return true;
    const float winding = area > 0 ? 1.0f : -1.0f;

    const int left = std::max(clip.x, 0), right = std::min(clip.x + clip.w, surface->w);
    const int top = std::max(clip.y, 0), bottom = std::min(clip.y + clip.h, surface->h);
    const auto [minY, maxY] = std::minmax({py[0], py[1], py[2], py[3]});
    const int y0 = std::max(top, static_cast<int>(std::ceil(minY - 0.5f)));
    const int y1 = std::min(bottom, static_cast<int>(std::ceil(maxY - 0.5f)));

    // Each edge's half-plane, winding · ((b - a) × (p - a)) >= 0, bounds the centre's x on a
    // row from below or above, at slope · y + offset; a level edge keeps or drops the row.
    struct Bound {
        float slope = 0, offset = 0;
    };
    Bound lower[4], upper[4];
    int lowers = 0, uppers = 0;
    float levelTop = -1e9f, levelBottom = 1e9f;  // rows whose centre is inside level edges
    for (int i = 0, j = 3; i < 4; j = i++) {
        float ex = (px[i] - px[j]) * winding, ey = (py[i] - py[j]) * winding;
        // Inside: ex · (y - ay) - ey · (x - ax) >= 0.
        if (ey == 0) {
            if (ex > 0) {
                levelTop = std::max(levelTop, py[j]);
            } else {
                levelBottom = std::min(levelBottom, py[j]);
            }
            continue;
        }
        Bound bound{ex / ey, px[j] - ex / ey * py[j]};
        if (ey < 0) {
            lower[lowers++] = bound;
        } else {
            upper[uppers++] = bound;
        }
    }

    const uint32_t src = Mapped(surface, color);
    for (int y = y0; y < y1; ++y) {
        const float cy = static_cast<float>(y) + 0.5f;
        if (cy < levelTop || cy > levelBottom)
            continue;
        // The centres inside every edge: lo <= x centre < hi.
        float lo = -1e9f, hi = 1e9f;
        for (int i = 0; i < lowers; ++i)
            lo = std::max(lo, lower[i].slope * cy + lower[i].offset);
        for (int i = 0; i < uppers; ++i)
            hi = std::min(hi, upper[i].slope * cy + upper[i].offset);
        const int x0 = std::max(left, static_cast<int>(std::ceil(lo - 0.5f)));
        const int x1 = std::min(right, static_cast<int>(std::ceil(hi - 0.5f)));
        FillSpan(Row(surface, y) + x0, x1 - x0, src, color.a);
    }
    return true;
}

bool FillRect(SDL_Surface* surface, const PixelRect& clip, const PixelRect& rect, Color color) {
    if (!Fillable(surface))
        return false;
    const int x0 = std::max({rect.x, clip.x, 0});
    const int y0 = std::max({rect.y, clip.y, 0});
    const int x1 = std::min({rect.x + std::max(rect.w, 1), clip.x + clip.w, surface->w});
    const int y1 = std::min({rect.y + std::max(rect.h, 1), clip.y + clip.h, surface->h});
    const uint32_t src = Mapped(surface, color);
    for (int y = y0; y < y1; ++y)
        FillSpan(Row(surface, y) + x0, x1 - x0, src, color.a);
    return true;
}

}  // namespace quox
