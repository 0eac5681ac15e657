#pragma once
// A small anti-aliased painter onto an RgbaImage, used to paint sprites from their names.
// Shapes are signed distance functions in canvas pixels (x right, y down, negative
// inside); a paint gives the colour at a point. Filling blends "over" with straight alpha.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/Geometry.h"
#include "platform/sdl/RgbaImage.h"

namespace quox {

// Bounds of a shape in canvas pixels; painting only visits pixels inside.
struct Box {
    float minX = 0;
    float minY = 0;
    float maxX = 0;
    float maxY = 0;
};

struct Shape {
    std::function<float(Vec2)> distance;  // signed distance in pixels, negative inside
    Box bounds;
};

using Paint = std::function<Color(Vec2)>;

class Canvas {
public:
    // A transparent width × height canvas.
    Canvas(int width, int height);

    int Width() const { return _image.Width(); }
    int Height() const { return _image.Height(); }
    // The smaller side, the unit most painters size their shapes by.
    float Unit() const;
    Vec2 Center() const;
    const RgbaImage& Image() const { return _image; }
    RgbaImage TakeImage() { return std::move(_image); }

    // Blends paint over the inside of shape, edges anti-aliased over about one pixel.
    void Fill(const Shape& shape, const Paint& paint);
    void Fill(const Shape& shape, Color color);
    // Blends paint over the canvas through mask (its alpha is the coverage), the mask's
    // top-left corner at topLeft.
    void FillMask(const RgbaImage& mask, Vec2 topLeft, const Paint& paint);
    // Draws decimal digits (0-9 only) of a 3×5 block font centred at center, height tall.
    void DrawDigits(std::string_view digits, Vec2 center, float height, Color color);
    // Turns every pixel into its grey value (alpha kept).
    void Desaturate();

private:
    // Blends src over the pixel (x, y) with the given coverage (0..1).
    void Blend(int x, int y, Color src, float coverage);

    RgbaImage _image;
};

// --- shapes
Shape Circle(Vec2 center, float radius);
Shape Ellipse(Vec2 center, Vec2 radii);
Shape RoundedBox(Vec2 center, Vec2 halfSize, float radius);
// A convex or concave polygon (points in order).
Shape Polygon(std::vector<Vec2> points);
// A regular polygon with n corners, the first at angle degrees (0 = up, clockwise).
Shape RegularPolygon(Vec2 center, float radius, int corners, float angle = 0);
// A star of n points, outer and inner radii, the first point up.
Shape Star(Vec2 center, float outer, float inner, int points);
// The band of a shape's outline, width wide, centred on its edge.
Shape Stroke(Shape shape, float width);
Shape Union(Shape a, Shape b);
Shape Subtract(Shape a, Shape b);
Shape Intersect(Shape a, Shape b);

// --- paints
Paint Solid(Color c);
// Colour top at y0 going to bottom at y1 (clamped outside).
Paint VerticalGradient(Color top, Color bottom, float y0, float y1);

// --- colours
// Hue in degrees, saturation and value in 0..1.
Color Hsv(float hue, float saturation, float value, uint8_t alpha = 255);
// Mixes a towards b by t (0..1).
Color Mix(Color a, Color b, float t);
Color Lighter(Color c, float t);
Color Darker(Color c, float t);
// A stable 32-bit FNV-1a hash of a name (the same on every run and machine).
uint32_t StableHash(std::string_view text);

}  // namespace quox
