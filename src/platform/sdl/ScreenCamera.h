#pragma once
// How the reference layout lands on a screen of pixels: world (0, 0) at origin, y up,
// `scale` pixels per reference unit. Fit is the world's own camera (the 720 × 1280
// layout scaled to fit, aspect kept, centred), so a picture of any size can be drawn
// without changing the world.

#include "platform/Geometry.h"

namespace quox {

class World;

struct ScreenCamera {
    float scale = 1;  // pixels per reference unit
    Vec2 origin;      // pixel position of world (0, 0), origin top left

    // The pixel position of a world point.
    Vec2 ToScreen(Vec2 world) const {
        return {origin.x + world.x * scale, origin.y - world.y * scale};
    }
    // The camera the world uses now (its screen size as set by SetScreenSize).
    static ScreenCamera Of(const World& world);
    // The camera of a width × height screen.
    static ScreenCamera Fit(int width, int height);
};

}  // namespace quox
