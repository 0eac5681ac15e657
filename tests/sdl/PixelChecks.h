/*
 * Finds and counts pixels in a rendered picture by a colour test that the caller passes in. Near
 * can serve as that test where blending or scaling shifts a colour slightly, and the counting and
 * bounding functions scan the picture with it.
 */
#pragma once
// Small readers of rendered pictures for the SDL backend's tests.

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>

#include "platform/sdl/RgbaImage.h"

namespace quox::test {

// Alpha is not compared. The limit is inclusive: at the default of 8, 250 matches 242 but not 241.
inline bool Near(Color a, Color b, int tolerance = 8) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

struct PixelBox {
    // Since both edges belong to the box, left 3 and right 5 give a width of 3 and a centre of 4.
    int left = 0, top = 0, right = 0, bottom = 0;  // inclusive
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
    float CenterX() const { return (left + right) / 2.0f; }
    float CenterY() const { return (top + bottom) / 2.0f; }
};

// Pixels matching pred in [x0, x1) × [y0, y1).
inline int CountPixels(const RgbaImage& img, int x0, int y0, int x1, int y1,
                       const std::function<bool(Color)>& pred) {
    int n = 0;
    // The range is clipped to the picture, so an area partly or wholly outside is allowed and
    // counts only what lies inside.
    for (int y = std::max(0, y0); y < std::min(img.Height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(img.Width(), x1); ++x)
            if (pred(img.At(x, y)))
                ++n;
    return n;
}

// The bounding box of the pixels matching pred, or none.
inline std::optional<PixelBox> BoundsOf(const RgbaImage& img,
                                        const std::function<bool(Color)>& pred) {
    std::optional<PixelBox> box;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            if (!pred(img.At(x, y)))
                continue;
            if (!box) {
                // Starts from the first match, because a box starting at zero would keep left and
                // top at 0 whatever was found.
                box = PixelBox{x, y, x, y};
            } else {
                box->left = std::min(box->left, x);
                box->right = std::max(box->right, x);
                box->top = std::min(box->top, y);
                box->bottom = std::max(box->bottom, y);
            }
        }
    return box;
}

}  // namespace quox::test
