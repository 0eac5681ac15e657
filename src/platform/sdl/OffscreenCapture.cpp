#include "platform/sdl/OffscreenCapture.h"

#include <SDL.h>

#include <cstring>

#include "platform/Log.h"
#include "platform/World.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SpritePainter.h"
#include "platform/sdl/TextPainter.h"

namespace quox {

std::optional<RgbaImage> RenderDrawingToImage(const std::function<void(IRenderer&)>& draw,
                                              int width, int height, const std::string& fontPath,
                                              Color background) {
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        Log::Error("cannot render a picture of " + std::to_string(width) + "x" +
                   std::to_string(height));
        return std::nullopt;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        Log::Error(std::string("cannot make an offscreen surface: ") + SDL_GetError());
        return std::nullopt;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer == nullptr) {
        Log::Error(std::string("cannot make the software renderer: ") + SDL_GetError());
        SDL_FreeSurface(surface);
        return std::nullopt;
    }
    {
        // The painters hold textures of this renderer: they go before it.
        SpritePainter sprites(renderer);
        TextPainter texts(renderer, fontPath);
        SdlRenderer out(renderer, sprites, texts);
        out.SetCamera(ScreenCamera::Fit(width, height));
        out.BeginFrame(background);
        draw(out);
        SDL_RenderFlush(renderer);
    }
    SDL_DestroyRenderer(renderer);

    RgbaImage image(width, height);
    SDL_LockSurface(surface);
    for (int y = 0; y < height; ++y) {
        std::memcpy(
            &image.Bytes()[static_cast<size_t>(y) * width * 4],
            static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch,
            static_cast<size_t>(width) * 4);
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    return image;
}

std::optional<RgbaImage> RenderToImage(const World& world, int width, int height,
                                       const std::string& fontPath) {
    return RenderDrawingToImage([&](IRenderer& r) { world.Draw(r); }, width, height, fontPath);
}

bool RenderToPng(const World& world, const std::string& path, int width, int height) {
    auto image = RenderToImage(world, width, height);
    return image && image->SavePng(path);
}

}  // namespace quox
