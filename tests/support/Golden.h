#pragma once
// The golden-image check of the drawing tests: a world drawn headless is compared with the
// committed reference tests/golden/NAME.png; a picture that differs is written to
// golden-actual/NAME.png in the build folder. A missing reference, or QUOX_UPDATE_GOLDEN=1,
// writes the reference and fails on purpose, so that an update is never mistaken for a pass.

#include <string>

namespace quox {

class World;
class RgbaImage;

namespace golden {

// The CJK font every golden picture is drawn with.
inline constexpr const char* kFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// How far a picture may stray from its reference and still match.
struct Tolerance {
    // A pixel differs when a channel is further off than this (font hinting moves edges)...
    int channel = 40;
    // ...and the picture matches while at most this fraction of pixels differs.
    double differingFraction = 0.001;
};

// Fails the running test unless actual matches tests/golden/name.png within tolerance.
void ExpectMatches(const RgbaImage& actual, const std::string& name, Tolerance tolerance = {});

// Draws world at width × height with kFont and checks it as ExpectMatches does; fails when the
// font is missing or the picture cannot be drawn.
void ExpectWorldMatches(const World& world, int width, int height, const std::string& name,
                        Tolerance tolerance = {});

}  // namespace golden
}  // namespace quox
