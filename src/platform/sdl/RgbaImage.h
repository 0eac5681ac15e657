#pragma once
// A plain 8-bit RGBA picture (straight alpha, rows top to bottom) with PNG load and save,
// so callers and tests can read what the SDL backend drew without SDL headers.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Geometry.h"

namespace quox {

class RgbaImage {
public:
    RgbaImage() = default;
    // A width × height picture filled with fill.
    RgbaImage(int width, int height, Color fill = Color::Clear());

    int Width() const { return _width; }
    int Height() const { return _height; }
    bool Empty() const { return _width <= 0 || _height <= 0; }
    // The pixel at (x, y); Clear outside the picture.
    Color At(int x, int y) const;
    // Sets the pixel at (x, y); ignored outside the picture.
    void Set(int x, int y, Color c);
    // The raw bytes, 4 per pixel in R, G, B, A order.
    const std::vector<uint8_t>& Bytes() const { return _bytes; }
    std::vector<uint8_t>& Bytes() { return _bytes; }

    // Reads a PNG file; none (and a logged error) when it cannot be read.
    static std::optional<RgbaImage> LoadPng(const std::string& path);
    // Writes the picture as a PNG file, creating missing parent folders; false (and a
    // logged error) on failure.
    bool SavePng(const std::string& path) const;

private:
    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _bytes;
};

}  // namespace quox
