#pragma once
// Points, rectangles and colours of the 720×1280 reference layout (origin at the centre
// of a parent, y up, units of reference pixels).

#include <cmath>
#include <cstdint>

namespace quox {

struct Vec2 {
    float x = 0;
    float y = 0;
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
    bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
};

// Axis-aligned rectangle: centre and size.
struct Rect {
    Vec2 center;
    Vec2 size;
    float Left() const { return center.x - size.x / 2; }
    float Right() const { return center.x + size.x / 2; }
    float Bottom() const { return center.y - size.y / 2; }
    float Top() const { return center.y + size.y / 2; }
    bool Contains(Vec2 p) const {
        return p.x >= Left() && p.x <= Right() && p.y >= Bottom() && p.y <= Top();
    }
};

struct Color {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;
    bool operator==(const Color&) const = default;
    static constexpr Color White() { return {255, 255, 255, 255}; }
    static constexpr Color Black() { return {0, 0, 0, 255}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

}  // namespace quox
