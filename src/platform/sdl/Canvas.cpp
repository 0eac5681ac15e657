/*
 * Paints anti-aliased vector shapes into an RGBA image in software. A shape is a function giving
 * the signed distance from a point to its outline, negative inside, together with a bounding box;
 * a paint is a function from a point to a colour. The shape builders and combinators only wrap
 * such functions, and nothing is drawn until Fill samples them at the pixel centres inside the
 * box. Coverage and colour then meet in Blend, which composites over what the image already holds,
 * so the order of the fills decides what lies on top.
 */
#include "platform/sdl/Canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace quox {

namespace {

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Rounds half away from zero, as lround does, without its library call: in double, v + 0.5 is
// exact for every float in 0..255.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(static_cast<double>(std::clamp(v, 0.0f, 255.0f)) + 0.5);
}

Box Around(Vec2 center, Vec2 half) {
    return {center.x - half.x, center.y - half.y, center.x + half.x, center.y + half.y};
}

Box Grow(Box b, float by) {
    return {b.minX - by, b.minY - by, b.maxX + by, b.maxY + by};
}

Box Join(Box a, Box b) {
    return {std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX),
            std::max(a.maxY, b.maxY)};
}

// Boxes that don't overlap give a minimum above the maximum; the loops in Fill then run zero
// times.
Box Meet(Box a, Box b) {
    return {std::max(a.minX, b.minX), std::max(a.minY, b.minY), std::min(a.maxX, b.maxX),
            std::min(a.maxY, b.maxY)};
}

// 3×5 digit glyphs, one row per 3 bits (top row first).
constexpr std::array<std::array<uint8_t, 5>, 10> kDigits = {{
    {7, 5, 5, 5, 7},  // 0
    {2, 6, 2, 2, 7},  // 1
    {7, 1, 7, 4, 7},  // 2
    {7, 1, 7, 1, 7},  // 3
    {5, 5, 7, 1, 1},  // 4
    {7, 4, 7, 1, 7},  // 5
    {7, 4, 7, 5, 7},  // 6
    {7, 1, 2, 2, 2},  // 7
    {7, 5, 7, 5, 7},  // 8
    {7, 5, 7, 1, 7},  // 9
}};

}  // namespace

Canvas::Canvas(int width, int height) : _image(width, height) {}

float Canvas::Unit() const {
    return static_cast<float>(std::min(Width(), Height()));
}

// For an even size this falls on the border between two pixels (64 of 128), since pixel centres
// lie at x + 0.5.
Vec2 Canvas::Center() const {
    return {Width() / 2.0f, Height() / 2.0f};
}

void Canvas::Fill(const Shape& shape, const Paint& paint) {
    // The margin takes in the soft edge, which reaches past the shape's own box; meeting the
    // canvas keeps every x and y given to Blend inside the image.
    Box b = Meet(Grow(shape.bounds, 1.5f),
                 {0, 0, static_cast<float>(Width()), static_cast<float>(Height())});
    int x0 = static_cast<int>(std::floor(b.minX));
    int y0 = static_cast<int>(std::floor(b.minY));
    int x1 = static_cast<int>(std::ceil(b.maxX));
    int y1 = static_cast<int>(std::ceil(b.maxY));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            Vec2 p{x + 0.5f, y + 0.5f};
            // The edge ramps over one pixel: a centre on the outline gets 0.5, one 0.2 outside
            // gets 0.3, and from half a pixel outside nothing is painted.
            float coverage = Clamp01(0.5f - shape.distance(p));
            if (coverage <= 0)
                continue;
            Blend(x, y, paint(p), coverage);
        }
    }
}

// The offset is rounded to whole pixels, so the mask is copied without resampling. Only its alpha
// counts, and paint receives canvas coordinates, not positions within the mask.
void Canvas::FillMask(const RgbaImage& mask, Vec2 topLeft, const Paint& paint) {
    int left = static_cast<int>(std::lround(topLeft.x));
    int top = static_cast<int>(std::lround(topLeft.y));
    int x0 = std::max(0, left), y0 = std::max(0, top);
    int x1 = std::min(Width(), left + mask.Width());
    int y1 = std::min(Height(), top + mask.Height());
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            float coverage = mask.At(x - left, y - top).a / 255.0f;
            if (coverage > 0)
                Blend(x, y, paint({x + 0.5f, y + 0.5f}), coverage);
        }
    }
}

// Source-over with colours not premultiplied by alpha, hence the division by outA. White at
// coverage 0.5 on a clear pixel stays 255 in each channel with alpha 128, instead of darkening at
// the edge.
void Canvas::Blend(int x, int y, Color src, float coverage) {
    float sa = src.a / 255.0f * coverage;
    // Also keeps outA above zero for the division below.
    if (sa <= 0)
        return;
    Color dst = _image.At(x, y);
    float da = dst.a / 255.0f;
    float outA = sa + da * (1 - sa);
    auto channel = [&](uint8_t s, uint8_t d) {
        return ToByte((s * sa + d * da * (1 - sa)) / outA);
    };
    _image.Set(x, y,
               {channel(src.r, dst.r), channel(src.g, dst.g), channel(src.b, dst.b),
                ToByte(outA * 255)});
}

void Canvas::Fill(const Shape& shape, Color color) {
    Fill(shape, Solid(color));
}

// Height 50 gives cells of 10 and an advance of 40, so "12" is 70 wide, the last gap being left
// off. A character that is not a digit draws nothing but still takes up its place.
void Canvas::DrawDigits(std::string_view digits, Vec2 center, float height, Color color) {
    float cell = height / 5;
    float glyphWidth = cell * 4;  // 3 cells and a gap
    float total = glyphWidth * static_cast<float>(digits.size()) - cell;
    float left = center.x - total / 2;
    float top = center.y - height / 2;
    for (size_t i = 0; i < digits.size(); ++i) {
        char ch = digits[i];
        if (ch < '0' || ch > '9')
            continue;
        const auto& rows = kDigits[static_cast<size_t>(ch - '0')];
        for (int row = 0; row < 5; ++row) {
            for (int col = 0; col < 3; ++col) {
                // The highest of the three bits is the left column: 6 (binary 110) lights the left
                // and middle cells.
                if ((rows[static_cast<size_t>(row)] >> (2 - col) & 1) == 0)
                    continue;
                Vec2 c{left + glyphWidth * static_cast<float>(i) + cell * (col + 0.5f),
                       top + cell * (row + 0.5f)};
                // Half a cell would be 0.5; the extra 0.06 makes neighbouring lit cells overlap,
                // so no seam shows between them.
                Fill(RoundedBox(c, {cell * 0.56f, cell * 0.56f}, cell * 0.15f), color);
            }
        }
    }
}

// The weights add up to 1, so white stays white; pure red becomes 76. Alpha is left alone.
void Canvas::Desaturate() {
    auto& bytes = _image.Bytes();
    for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
        uint8_t grey = ToByte(0.299f * bytes[i] + 0.587f * bytes[i + 1] + 0.114f * bytes[i + 2]);
        bytes[i] = bytes[i + 1] = bytes[i + 2] = grey;
    }
}

Shape Circle(Vec2 center, float radius) {
    return {[=](Vec2 p) { return Vec2::Distance(p, center) - radius; },
            Around(center, {radius, radius})};
}

Shape Ellipse(Vec2 center, Vec2 radii) {
    // Scaled circle distance: exact enough for anti-aliasing of gentle ellipses.
    float k = std::min(radii.x, radii.y);
    // Scaling by the smaller radius underrates distances along the longer axis: with radii 40 and
    // 20, a point 2 beyond the long end measures 1, so the edge is softer there. Both radii must
    // be above zero.
    return {[=](Vec2 p) {
                Vec2 q{(p.x - center.x) / radii.x, (p.y - center.y) / radii.y};
                return (q.Length() - 1) * k;
            },
            Around(center, radii)};
}

Shape RoundedBox(Vec2 center, Vec2 halfSize, float radius) {
    // A larger radius would turn the inner box inside out; capped, it gives a pill, or a circle
    // when the half sizes are equal.
    float r = std::min({radius, halfSize.x, halfSize.y});
    return {[=](Vec2 p) {
                // Measures against the box shrunk by r, then takes r off again. With half size 10
                // × 5 and r = 2, the point 10 right of the centre has qx = 2 and qy = -3, giving 2
                // + 0 - 2 = 0: on the outline.
                float qx = std::abs(p.x - center.x) - halfSize.x + r;
                float qy = std::abs(p.y - center.y) - halfSize.y + r;
                float outside = Vec2{std::max(qx, 0.0f), std::max(qy, 0.0f)}.Length();
                return outside + std::min(std::max(qx, qy), 0.0f) - r;
            },
            Around(center, halfSize)};
}

// The distance is that to the nearest edge, its sign set by the even-odd rule, so the winding
// direction doesn't matter. Without points the box stays inverted and Fill paints nothing.
Shape Polygon(std::vector<Vec2> points) {
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (Vec2 v : points)
        b = Join(b, {v.x, v.y, v.x, v.y});
    return {[pts = std::move(points)](Vec2 p) {
                float best = 1e9f;
                bool inside = false;
                // j trails i and starts at the last point, which closes the outline.
                for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                    Vec2 a = pts[j];
                    Vec2 e = pts[i] - a;
                    Vec2 w = p - a;
                    float len2 = e.x * e.x + e.y * e.y;
                    // Repeated points make an edge of zero length; t = 0 then measures to the
                    // point itself.
                    float t = len2 > 0 ? std::clamp((w.x * e.x + w.y * e.y) / len2, 0.0f, 1.0f) : 0;
                    best = std::min(best, (w - e * t).Length());
                    // Counting only one end as above when p.y equals it keeps a shared corner from
                    // being counted twice, and rules out a zero divisor below.
                    bool crosses = (pts[i].y > p.y) != (a.y > p.y);
                    if (crosses &&
                        p.x < (a.x - pts[i].x) * (p.y - pts[i].y) / (a.y - pts[i].y) + pts[i].x) {
                        inside = !inside;
                    }
                }
                return inside ? -best : best;
            },
            b};
}

// Angles are in degrees, clockwise from straight up, because y grows downwards. Four corners at
// angle 45 give an upright square.
Shape RegularPolygon(Vec2 center, float radius, int corners, float angle) {
    std::vector<Vec2> pts;
    for (int i = 0; i < corners; ++i) {
        float a = (angle + 360.0f * i / corners) * std::numbers::pi_v<float> / 180;
        pts.push_back({center.x + radius * std::sin(a), center.y - radius * std::cos(a)});
    }
    return Polygon(std::move(pts));
}

// Outer and inner corners alternate, starting with an outer one straight up; 5 points make 10
// corners 36 degrees apart.
Shape Star(Vec2 center, float outer, float inner, int points) {
    std::vector<Vec2> pts;
    for (int i = 0; i < points * 2; ++i) {
        float r = i % 2 == 0 ? outer : inner;
        float a = 180.0f * i / points * std::numbers::pi_v<float> / 180;
        pts.push_back({center.x + r * std::sin(a), center.y - r * std::cos(a)});
    }
    return Polygon(std::move(pts));
}

// The band is centred on the outline: width 4 reaches 2 to either side.
Shape Stroke(Shape shape, float width) {
    Box b = Grow(shape.bounds, width / 2);
    return {
        [s = std::move(shape.distance), half = width / 2](Vec2 p) { return std::abs(s(p)) - half; },
        b};
}

Shape Union(Shape a, Shape b) {
    Box box = Join(a.bounds, b.bounds);
    return {[da = std::move(a.distance), db = std::move(b.distance)](Vec2 p) {
                return std::min(da(p), db(p));
            },
            box};
}

// Negating b's distance swaps its inside and outside. The result can't reach beyond a, so a's box
// is enough.
Shape Subtract(Shape a, Shape b) {
    Box box = a.bounds;
    return {[da = std::move(a.distance), db = std::move(b.distance)](Vec2 p) {
                return std::max(da(p), -db(p));
            },
            box};
}

Shape Intersect(Shape a, Shape b) {
    Box box = Meet(a.bounds, b.bounds);
    return {[da = std::move(a.distance), db = std::move(b.distance)](Vec2 p) {
                return std::max(da(p), db(p));
            },
            box};
}

Paint Solid(Color c) {
    return [c](Vec2) { return c; };
}

Paint VerticalGradient(Color top, Color bottom, float y0, float y1) {
    // An empty or reversed range gives the top colour everywhere and avoids dividing by zero.
    return [=](Vec2 p) { return Mix(top, bottom, y1 > y0 ? Clamp01((p.y - y0) / (y1 - y0)) : 0); };
}

Color Hsv(float hue, float saturation, float value, uint8_t alpha) {
    // The second fmod brings negative hues into range: -30 becomes 330, so h = 5.5.
    float h = std::fmod(std::fmod(hue, 360.0f) + 360.0f, 360.0f) / 60;
    float c = value * saturation;
    // The middle channel rises and falls between sectors: hue 30 at full saturation and value has
    // h = 0.5 and x = 0.5, giving 255, 128, 0.
    float x = c * (1 - std::abs(std::fmod(h, 2.0f) - 1));
    float m = value - c;
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(h)) {
        case 0:
            r = c, g = x;
            break;
        case 1:
            r = x, g = c;
            break;
        case 2:
            g = c, b = x;
            break;
        case 3:
            g = x, b = c;
            break;
        case 4:
            r = x, b = c;
            break;
        default:
            r = c, b = x;
            break;
    }
    return {ToByte((r + m) * 255), ToByte((g + m) * 255), ToByte((b + m) * 255), alpha};
}

Color Mix(Color a, Color b, float t) {
    t = Clamp01(t);
    auto m = [t](uint8_t x, uint8_t y) { return ToByte(x + (y - x) * t); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// The target carries c's own alpha, so mixing changes the colour but not the opacity.
Color Lighter(Color c, float t) {
    return Mix(c, {255, 255, 255, c.a}, t);
}

Color Darker(Color c, float t) {
    return Mix(c, {0, 0, 0, c.a}, t);
}

// 32-bit FNV-1a: unlike std::hash, it gives the same value on every platform and run. The unsigned
// product wraps by design.
uint32_t StableHash(std::string_view text) {
    uint32_t h = 2166136261u;
    for (char ch : text) {
        // Without the cast, bytes above 127 would be sign-extended where char is signed and change
        // the hash.
        h ^= static_cast<uint8_t>(ch);
        h *= 16777619u;
    }
    return h;
}

}  // namespace quox
