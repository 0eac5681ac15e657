/*
 * Keeps a picture as one packed byte vector, with no padding between rows, and moves it to and
 * from PNG files through SDL surfaces. Loading converts whatever was decoded to this layout and
 * copies it in; saving lends the vector to a temporary surface. Failures are logged and returned,
 * and each surface is freed on the way out.
 */
#include "platform/sdl/RgbaImage.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/Log.h"

namespace quox {

RgbaImage::RgbaImage(int width, int height, Color fill)
    : _width(width > 0 ? width : 0), _height(height > 0 ? height : 0) {
    // Negative sides were already turned into 0, so the product cannot wrap around through a sign,
    // and a zero side gives no bytes.
    _bytes.resize(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4);
    for (size_t i = 0; i < _bytes.size(); i += 4) {
        _bytes[i] = fill.r;
        _bytes[i + 1] = fill.g;
        _bytes[i + 2] = fill.b;
        _bytes[i + 3] = fill.a;
    }
}

Color RgbaImage::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height)
        return Color::Clear();
    // Widening y first keeps the index out of int arithmetic. With a width of 10, pixel (3, 2)
    // starts at byte (2 * 10 + 3) * 4 = 92.
    const uint8_t* p = &_bytes[(static_cast<size_t>(y) * _width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void RgbaImage::Set(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height)
        return;
    uint8_t* p = &_bytes[(static_cast<size_t>(y) * _width + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

std::optional<RgbaImage> RgbaImage::LoadPng(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded == nullptr) {
        Log::Error("cannot read image " + path + ": " + IMG_GetError());
        return std::nullopt;
    }
    // RGBA32 means R, G, B, A in memory order on any endianness, which is what _bytes holds.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) {
        Log::Error("cannot convert image " + path + ": " + SDL_GetError());
        return std::nullopt;
    }
    RgbaImage image(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Copied row by row because the surface's pitch may exceed width * 4.
        std::memcpy(
            &image._bytes[static_cast<size_t>(y) * rgba->w * 4],
            static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
            static_cast<size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

bool RgbaImage::SavePng(const std::string& path) const {
    if (Empty()) {
        Log::Error("cannot write an empty image to " + path);
        return false;
    }
    std::error_code ec;
    // A bare file name has an empty parent and needs no folder.
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent, ec);
    // The surface borrows the bytes; IMG_SavePNG only reads them.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(_bytes.data()), _width, _height, 32,
                                           _width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        Log::Error("cannot write image " + path + ": " + SDL_GetError());
        return false;
    }
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!ok)
        Log::Error("cannot write image " + path + ": " + IMG_GetError());
    return ok;
}

}  // namespace quox
