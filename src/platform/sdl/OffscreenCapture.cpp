/*
 * Runs draw callbacks through SDL's software renderer into a memory surface and copies the result
 * out as RGBA bytes. The constructor builds the surface, renderer, painters and SdlRenderer in
 * that order, each needing earlier ones, and stops at the first failure. The SdlRenderer comes
 * last, so its presence alone tells whether the target is usable. The free functions wrap a target
 * that lives for one frame, chained from world to image to PNG.
 */
#include "platform/sdl/OffscreenCapture.h"

#include <SDL.h>

#include <memory>

#include "platform/Log.h"
#include "platform/World.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SpritePainter.h"
#include "platform/sdl/TextPainter.h"

namespace quox {

struct OffscreenTarget::Impl {
    int width = 0;
    int height = 0;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    // The painters hold textures of the renderer: they go before it.
    std::unique_ptr<SpritePainter> sprites;
    std::unique_ptr<TextPainter> texts;
    std::unique_ptr<SdlRenderer> out;

    // The SdlRenderer was built on both painters, so it goes first; the renderer draws into the
    // surface, so the surface goes last. The null checks cover a constructor that stopped halfway.
    ~Impl() {
        out.reset();
        texts.reset();
        sprites.reset();
        if (renderer != nullptr)
            SDL_DestroyRenderer(renderer);
        if (surface != nullptr)
            SDL_FreeSurface(surface);
    }
};

OffscreenTarget::OffscreenTarget(int width, int height, const std::string& fontPath,
                                 uint32_t pixelFormat)
    : _impl(std::make_unique<Impl>()) {
    // A side of 8192 still passes, 8193 does not. Returning here leaves out null, which makes
    // Valid() false.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        Log::Error("cannot render a picture of " + std::to_string(width) + "x" +
                   std::to_string(height));
        return;
    }
    Impl& m = *_impl;
    m.width = width;
    m.height = height;
    m.surface = SDL_CreateRGBSurfaceWithFormat(
        0, width, height, 32, pixelFormat != 0 ? pixelFormat : uint32_t{SDL_PIXELFORMAT_ARGB8888});
    if (m.surface == nullptr) {
        Log::Error(std::string("cannot make an offscreen surface: ") + SDL_GetError());
        return;
    }
    m.renderer = SDL_CreateSoftwareRenderer(m.surface);
    if (m.renderer == nullptr) {
        Log::Error(std::string("cannot make the software renderer: ") + SDL_GetError());
        return;
    }
    m.sprites = std::make_unique<SpritePainter>(m.renderer);
    m.texts = std::make_unique<TextPainter>(m.renderer, fontPath);
    m.out = std::make_unique<SdlRenderer>(m.renderer, *m.sprites, *m.texts);
    m.out->SetCamera(ScreenCamera::Fit(width, height));
    m.out->SetTargetSurface(m.surface);
}

OffscreenTarget::~OffscreenTarget() = default;

bool OffscreenTarget::Valid() const {
    return _impl->out != nullptr;
}

void OffscreenTarget::Draw(const std::function<void(IRenderer&)>& draw, Color background) {
    if (!Valid())
        return;
    _impl->out->BeginFrame(background);
    draw(*_impl->out);
    // SDL may queue render commands; without the flush, Read could copy a surface that still lacks
    // some of them.
    SDL_RenderFlush(_impl->renderer);
}

RgbaImage OffscreenTarget::Read() const {
    if (!Valid())
        return RgbaImage();
    const Impl& m = *_impl;
    RgbaImage image(m.width, m.height);
    SDL_LockSurface(m.surface);
    // The surface's rows may be padded, so its own pitch is passed for the source, while the
    // image's rows are packed: 720 pixels take 2880 bytes.
    SDL_ConvertPixels(m.width, m.height, m.surface->format->format, m.surface->pixels,
                      m.surface->pitch, SDL_PIXELFORMAT_RGBA32, image.Bytes().data(),
                      m.width * 4);
    SDL_UnlockSurface(m.surface);
    return image;
}

std::optional<RgbaImage> RenderDrawingToImage(const std::function<void(IRenderer&)>& draw,
                                              int width, int height, const std::string& fontPath,
                                              Color background) {
    OffscreenTarget target(width, height, fontPath);
    if (!target.Valid())
        return std::nullopt;
    target.Draw(draw, background);
    return target.Read();
}

std::optional<RgbaImage> RenderToImage(const World& world, int width, int height,
                                       const std::string& fontPath) {
    return RenderDrawingToImage([&](IRenderer& r) { world.Draw(r); }, width, height, fontPath);
}

bool RenderToPng(const World& world, const std::string& path, int width, int height) {
    // A missing image ends the chain here, so SavePng runs only on a picture that was rendered.
    auto image = RenderToImage(world, width, height);
    return image && image->SavePng(path);
}

}  // namespace quox
