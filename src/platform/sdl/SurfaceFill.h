#pragma once
// Plain rectangles and convex quads filled straight into a 32-bit surface, for the software
// renderer: a turned rectangle costs one pass over its rows instead of two triangle fills
// that each allocate, fill and blit a scratch surface, and a see-through one blends four
// pixels at a time. Quad corners are snapped to whole pixels and a pixel is filled when
// its centre is inside, as the renderer's own triangles are.

#include "platform/Geometry.h"

struct SDL_Surface;

namespace quox {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Fills the quad with corners in order (either winding) inside clip, in color: opaque
// colours replace the pixels, others blend "over". False (nothing drawn) when surface is
// not 32 bits per pixel.
bool FillQuad(SDL_Surface* surface, const PixelRect& clip, const Vec2 (&corners)[4], Color color);

// Fills rect (at least one pixel wide and high, as the renderer's rectangles) inside clip,
// as FillQuad does.
bool FillRect(SDL_Surface* surface, const PixelRect& clip, const PixelRect& rect, Color color);

}  // namespace quox
