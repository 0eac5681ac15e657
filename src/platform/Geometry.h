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
    // This vector turned counter-clockwise by degrees (exact for multiples of 90).
    Vec2 Rotated(float degrees) const {
        if (degrees == 0) {
            return *this;
        }
        const float turns = degrees / 90.0f;
        if (turns == std::floor(turns)) {
            switch (((static_cast<int>(turns) % 4) + 4) % 4) {
                case 1:
                    return {-y, x};
                case 2:
                    return {-x, -y};
                case 3:
                    return {y, -x};
                default:
                    return *this;
            }
        }
        const float r = degrees * 3.14159265358979f / 180.0f;
        const float c = std::cos(r);
        const float s = std::sin(r);
        return {x * c - y * s, x * s + y * c};
    }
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

// Space kept free inside a layout rectangle, per side.
struct Padding {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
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
