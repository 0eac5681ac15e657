#pragma once
// The game's SVG art (silhouettes from the game-icons set, see assets/art/CREDITS), compiled
// into the program: each piece is a white shape on a clear ground, rasterised on demand into
// a coverage mask that the sprite painters tint, outline and decorate.

#include <string_view>
#include <utility>
#include <vector>

#include "platform/sdl/RgbaImage.h"

namespace quox {

// Every piece of art: its name (the file name without ".svg") and its SVG text.
const std::vector<std::pair<std::string_view, std::string_view>>& ArtEntries();

// The SVG text of the art called name; empty when there is none.
std::string_view ArtSvg(std::string_view name);

// The art called name rasterised to width × height pixels (its square view box fitted and
// centred); its alpha is the coverage. An empty picture when the art is unknown or
// unreadable.
RgbaImage ArtMask(std::string_view name, int width, int height);

// The mask grown by radius pixels in every direction (each pixel takes the largest
// coverage within that distance): the band an outline is drawn in.
RgbaImage GrowMask(const RgbaImage& mask, int radius);

}  // namespace quox
