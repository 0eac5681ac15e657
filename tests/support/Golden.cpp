/*
 * Checks drawn pictures against stored reference images, pixel by pixel, letting a small share of
 * pixels stray. ExpectWorldMatches renders the world to an image and hands it to ExpectMatches,
 * which either writes the reference and fails, or loads it, requires the same size and counts the
 * pixels that are out of tolerance. The drawn picture is saved to disk only when that count is too
 * high.
 */
#include "support/Golden.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/World.h"
#include "platform/sdl/OffscreenCapture.h"
#include "platform/sdl/RgbaImage.h"

namespace quox::golden {

namespace fs = std::filesystem;

void ExpectMatches(const RgbaImage& actual, const std::string& name, Tolerance tolerance) {
    const fs::path golden = fs::path(QUOX_SOURCE_DIR) / "tests" / "golden" / (name + ".png");
    const char* update = std::getenv("QUOX_UPDATE_GOLDEN");
    // Only the exact text "1" forces a rewrite; with any other value an existing reference is
    // compared as usual.
    if ((update != nullptr && std::string(update) == "1") || !fs::exists(golden)) {
        ASSERT_TRUE(actual.SavePng(golden.string()));
        FAIL() << "wrote the reference " << golden
               << "; look at it, then run the test again without QUOX_UPDATE_GOLDEN";
    }
    auto expected = RgbaImage::LoadPng(golden.string());
    ASSERT_TRUE(expected) << "cannot read " << golden;
    ASSERT_EQ(expected->Width(), actual.Width());
    ASSERT_EQ(expected->Height(), actual.Height());
    long differing = 0;
    int worst = 0;
    for (int y = 0; y < actual.Height(); ++y) {
        for (int x = 0; x < actual.Width(); ++x) {
            const Color a = actual.At(x, y);
            const Color e = expected->At(x, y);
            // The worst of the four channels decides, alpha included: gaps of 0, 45, 0 and 5 give
            // 45, which is over the default 40, while exactly 40 still matches.
            const int d = std::max({std::abs(a.r - e.r), std::abs(a.g - e.g), std::abs(a.b - e.b),
                                    std::abs(a.a - e.a)});
            worst = std::max(worst, d);
            if (d > tolerance.channel) {
                ++differing;
            }
        }
    }
    // With the default 0.001, a 720 × 1280 picture (921600 pixels) passes with 921 differing
    // pixels and fails with 922.
    const double fraction = static_cast<double>(differing) / (actual.Width() * actual.Height());
    if (fraction > tolerance.differingFraction) {
        const fs::path drawn = fs::path(QUOX_BINARY_DIR) / "golden-actual" / (name + ".png");
        fs::create_directories(drawn.parent_path());
        actual.SavePng(drawn.string());
        FAIL() << differing << " pixels (" << fraction * 100 << "%) differ from " << golden
               << " (worst channel difference " << worst << "); the picture drawn now is " << drawn;
    }
}

void ExpectWorldMatches(const World& world, int width, int height, const std::string& name,
                        Tolerance tolerance) {
    ASSERT_TRUE(fs::exists(kFont)) << "the CJK font is missing: install fonts-wqy-microhei";
    auto actual = RenderToImage(world, width, height, kFont);
    ASSERT_TRUE(actual);
    ExpectMatches(*actual, name, tolerance);
}

}  // namespace quox::golden
