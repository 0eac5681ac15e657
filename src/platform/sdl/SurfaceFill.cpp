#include "platform/sdl/SurfaceFill.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quox {

namespace {

// One channel blended over: d + (s - d) · a / 255.
uint32_t BlendChannel(uint32_t d, uint32_t s, uint32_t a) {
    return (s * a + d * (255 - a) + 127) / 255;
}

}  // namespace

bool FillQuad(SDL_Surface* surface, const PixelRect& clip, const Vec2 (&corners)[4], Color color) {
    const SDL_PixelFormat* f = surface->format;
    if (f->BytesPerPixel != 4 || f->Rloss != 0 || f->Gloss != 0 || f->Bloss != 0)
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

    const uint32_t a = color.a;
    const uint32_t opaque = SDL_MapRGBA(f, color.r, color.g, color.b, 255);
    auto* pixels = static_cast<uint8_t*>(surface->pixels);
    for (int y = y0; y < y1; ++y) {
        const float cy = static_cast<float>(y) + 0.5f;
        // The centres inside every edge's half-plane: lo <= x centre < hi.
        float lo = -1e9f, hi = 1e9f;
        bool empty = false;
        for (int i = 0, j = 3; i < 4; j = i++) {
            // Inside: winding · ((b - a) × (p - a)) >= 0, linear in the centre's x.
            float ex = px[i] - px[j], ey = py[i] - py[j];
            float k = -ey * winding;               // coefficient of x
            float c = (ex * (cy - py[j]) + ey * px[j]) * winding;  // the rest
            if (k > 0) {
                lo = std::max(lo, -c / k);
            } else if (k < 0) {
                hi = std::min(hi, -c / k);
            } else if (c < 0) {
                empty = true;
            }
        }
        if (empty)
            continue;
        const int x0 = std::max(left, static_cast<int>(std::ceil(lo - 0.5f)));
        const int x1 = std::min(right, static_cast<int>(std::ceil(hi - 0.5f)));
        auto* row = reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * surface->pitch);
        if (a == 255) {
            if (x1 > x0)
                std::fill(row + x0, row + x1, opaque);
            continue;
        }
        for (int x = x0; x < x1; ++x) {
            const uint32_t p = row[x];
            const uint32_t da = f->Amask != 0 ? (p & f->Amask) >> f->Ashift : 255;
            const uint32_t outA = a + da * (255 - a) / 255;
            row[x] = BlendChannel(p >> f->Rshift & 0xff, color.r, a) << f->Rshift |
                     BlendChannel(p >> f->Gshift & 0xff, color.g, a) << f->Gshift |
                     BlendChannel(p >> f->Bshift & 0xff, color.b, a) << f->Bshift |
                     (outA << f->Ashift & f->Amask);
        }
    }
    return true;
}

}  // namespace quox
