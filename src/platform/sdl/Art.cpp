#include "platform/sdl/Art.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>

#include "platform/Log.h"

namespace quox {

std::string_view ArtSvg(std::string_view name) {
    for (const auto& [artName, svg] : ArtEntries()) {
        if (artName == name)
            return svg;
    }
    return {};
}

RgbaImage ArtMask(std::string_view name, int width, int height) {
    std::string_view svg = ArtSvg(name);
    if (svg.empty() || width <= 0 || height <= 0)
        return {};
    const int side = std::min(width, height);
    // Pictures are painted on several threads at once (the first frame's), and SDL_image does
    // not promise that its SVG reader may run on several at once: one drawing of art at a
    // time. (The surfaces made meanwhile elsewhere are safe: SDL locks its shared
    // pixel-format records.)
    static std::mutex sdlSurfaces;
    std::lock_guard lock(sdlSurfaces);
    SDL_RWops* source = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> drawn(
        source ? IMG_LoadSizedSVG_RW(source, side, side) : nullptr, SDL_FreeSurface);
    if (source != nullptr)
        SDL_RWclose(source);
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> rgba(
        drawn ? SDL_ConvertSurfaceFormat(drawn.get(), SDL_PIXELFORMAT_RGBA32, 0) : nullptr,
        SDL_FreeSurface);
    if (!rgba) {
        Log::Error("cannot draw art " + std::string(name) + ": " + SDL_GetError());
        return {};
    }
    RgbaImage mask(width, height);
    const int left = (width - rgba->w) / 2;
    const int top = (height - rgba->h) / 2;
    const auto* pixels = static_cast<const uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
        const uint8_t* row = pixels + static_cast<ptrdiff_t>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            const uint8_t* p = row + x * 4;
            mask.Set(left + x, top + y, {p[0], p[1], p[2], p[3]});
        }
    }
    return mask;
}

RgbaImage GrowMask(const RgbaImage& mask, int radius) {
    if (radius <= 0 || mask.Empty())
        return mask;
    const int w = mask.Width(), h = mask.Height();
    // Separable: the largest coverage along rows, then along columns, within a disc-ish
    // square of the radius (close enough for an outline a few pixels wide).
    std::vector<uint8_t> rows(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t best = 0;
            for (int dx = std::max(0, x - radius); dx <= std::min(w - 1, x + radius); ++dx)
                best = std::max(best, mask.At(dx, y).a);
            rows[static_cast<size_t>(y) * w + x] = best;
        }
    }
    RgbaImage grown(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t best = 0;
            for (int dy = std::max(0, y - radius); dy <= std::min(h - 1, y + radius); ++dy)
                best = std::max(best, rows[static_cast<size_t>(dy) * w + x]);
            grown.Set(x, y, {255, 255, 255, best});
        }
    }
    return grown;
}

}  // namespace quox
