// Plain rectangles filled straight into a surface give the software renderer's own fills:
// turned ones its triangles' pixels (ties on an edge aside), upright ones its rectangles',
// with the same blend in the pixel formats the game draws into, and nothing outside the clip.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "platform/sdl/SurfaceFill.h"

namespace quox {
namespace {

// The gradient in Background stores twice the coordinate in a byte, so the side must not pass 128;
// at 96 the largest value is 190.
constexpr int kSide = 96;

// An alpha of 255 selects plain overwriting and a lower one blending; the upright test leaves
// degrees unused.
struct FillCase {
    uint32_t format;
    float degrees;
    Color color;
};

class SurfaceFill : public testing::TestWithParam<FillCase> {};

// The corners of a 24 × 60 rectangle about (47.3, 46.8) turned by degrees.
void Corners(float degrees, Vec2 (&out)[4]) {
    const float a = degrees * std::numbers::pi_v<float> / 180;
    const float cs = std::cos(a), sn = std::sin(a);
    const Vec2 centre{47.3f, 46.8f};
    // Listed in order around the rectangle, which the split into triangles 0-1-2 and 0-2-3 in the
    // test relies on.
    const Vec2 half[4] = {{-12, -30}, {12, -30}, {12, 30}, {-12, 30}};
    for (int i = 0; i < 4; ++i) {
        out[i] = {centre.x + half[i].x * cs - half[i].y * sn,
                  centre.y + half[i].x * sn + half[i].y * cs};
    }
}

// The caller owns the surface and must free it.
SDL_Surface* Background(uint32_t format) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, format);
    // A gradient, so that a blend that ignored the pixel below would show.
    for (int y = 0; y < kSide; ++y) {
        // pitch counts bytes and may include padding, so the row is found on a byte pointer before
        // the cast to whole 32-bit pixels.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < kSide; ++x)
            row[x] = SDL_MapRGBA(s->format, static_cast<uint8_t>(x * 2), 40,
                                 static_cast<uint8_t>(y * 2), 255);
    }
    return s;
}

Color PixelAt(SDL_Surface* s, int x, int y) {
    uint32_t p = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x];
    Color c;
    SDL_GetRGBA(p, s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

TEST_P(SurfaceFill, MatchesTheRenderersTriangles) {
    const FillCase& c = GetParam();
    Vec2 corners[4];
    Corners(c.degrees, corners);

    SDL_Surface* expected = Background(c.format);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(expected);
    ASSERT_NE(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, c.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = {{corners[i].x, corners[i].y}, {c.color.r, c.color.g, c.color.b, c.color.a}, {0, 0}};
    const SDL_Vertex quad[6] = {v[0], v[1], v[2], v[0], v[2], v[3]};
    SDL_RenderGeometry(renderer, nullptr, quad, 6, nullptr, 0);
    // SDL may queue draw calls; the flush runs them, and without it expected could still show the
    // bare gradient.
    SDL_RenderFlush(renderer);

    SDL_Surface* actual = Background(c.format);
    ASSERT_TRUE(FillQuad(actual, {0, 0, kSide, kSide}, corners, c.color));

    int filled = 0, differing = 0;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            Color e = PixelAt(expected, x, y), a = PixelAt(actual, x, y);
            // A pixel that left the background's values (2x, 40, 2y) counts as filled. The count
            // must come to 1440 give or take 144, so a renderer that drew nothing cannot make the
            // comparison pass.
            if (e.r != x * 2 || e.b != y * 2 || e.g != 40)
                ++filled;
            if (std::abs(e.r - a.r) > 2 || std::abs(e.g - a.g) > 2 || std::abs(e.b - a.b) > 2)
                ++differing;
        }
    }
    EXPECT_NEAR(filled, 24 * 60, 24 * 60 / 10);
    // Centres exactly on an edge may fall either way; nothing else differs.
    EXPECT_LE(differing, 12) << "of " << filled << " filled pixels";
    // The renderer draws into expected, so it goes before the surface does.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(expected);
    SDL_FreeSurface(actual);
}

TEST_P(SurfaceFill, AnUprightRectangleMatchesTheRenderersFill) {
    const FillCase& c = GetParam();
    // The clip spans 10..80 by 20..80 and the rectangle 4..41 by 15..65, so 31 × 45 pixels are
    // left: the clip cuts the left and top sides, while the rectangle's own edges end the right
    // and bottom.
    const PixelRect clip{10, 20, 70, 60};
    const PixelRect rect{4, 15, 37, 50};

    SDL_Surface* expected = Background(c.format);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(expected);
    ASSERT_NE(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, c.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, c.color.a);
    const SDL_Rect sdlClip{clip.x, clip.y, clip.w, clip.h};
    SDL_RenderSetClipRect(renderer, &sdlClip);
    const SDL_Rect sdlRect{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderFillRect(renderer, &sdlRect);
    SDL_RenderFlush(renderer);

    SDL_Surface* actual = Background(c.format);
    ASSERT_TRUE(FillRect(actual, clip, rect, c.color));
    // The whole surface is compared, so a pixel written outside the clip shows up as well.
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            Color e = PixelAt(expected, x, y), a = PixelAt(actual, x, y);
            // The renderer rounds its blend down; this one to the nearest.
            ASSERT_LE(std::max({std::abs(e.r - a.r), std::abs(e.g - a.g), std::abs(e.b - a.b)}), 2)
                << x << "," << y;
            // RGB888 carries no alpha, so its spare byte is not compared.
            if (SDL_ISPIXELFORMAT_ALPHA(c.format)) {
                ASSERT_LE(std::abs(e.a - a.a), 1) << x << "," << y;
            }
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(expected);
    SDL_FreeSurface(actual);
}

// The six cases run through both tests above. They mix slanted, right-angle and negative turns,
// opaque and see-through colours, and ABGR8888, where red and blue trade places against ARGB8888.
INSTANTIATE_TEST_SUITE_P(
    TurnsAndFormats, SurfaceFill,
    testing::Values(FillCase{SDL_PIXELFORMAT_RGB888, 30, {250, 200, 20, 255}},
                    FillCase{SDL_PIXELFORMAT_RGB888, 45, {250, 200, 20, 120}},
                    FillCase{SDL_PIXELFORMAT_RGB888, -73.5f, {20, 220, 240, 60}},
                    FillCase{SDL_PIXELFORMAT_ARGB8888, 12, {250, 200, 20, 255}},
                    FillCase{SDL_PIXELFORMAT_ARGB8888, 160, {90, 30, 200, 200}},
                    FillCase{SDL_PIXELFORMAT_ABGR8888, 90, {90, 30, 200, 120}}));

TEST(SurfaceFillClip, TouchesNothingOutsideTheClip) {
    SDL_Surface* s = Background(SDL_PIXELFORMAT_RGB888);
    Vec2 corners[4];
    Corners(30, corners);
    // Its farthest corner is (5.3, 8.2) from the rectangle's centre, a distance of about 9.8 and
    // so within the inner circle's radius of 12; the turn therefore leaves the clip fully covered.
    const PixelRect clip{42, 39, 10, 16};
    ASSERT_TRUE(FillQuad(s, clip, corners, {255, 255, 255, 255}));
    int inside = 0;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // The background's green is 40 throughout, so 255 can come from the fill alone.
            bool white = PixelAt(s, x, y).g == 255;
            bool in = x >= clip.x && x < clip.x + clip.w && y >= clip.y && y < clip.y + clip.h;
            EXPECT_FALSE(white && !in) << x << "," << y;
            inside += white ? 1 : 0;
        }
    }
    EXPECT_EQ(inside, clip.w * clip.h) << "the clip lies wholly inside the rectangle (its inner circle)";
    SDL_FreeSurface(s);
}

TEST(SurfaceFillClip, RefusesFormatsNotOf32Bits) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 16, SDL_PIXELFORMAT_RGB565);
    // The corners lie well inside the 8 × 8 surface, so the 16-bit format is what's left to
    // refuse.
    Vec2 corners[4] = {{1, 1}, {6, 1}, {6, 6}, {1, 6}};
    EXPECT_FALSE(FillQuad(s, {0, 0, 8, 8}, corners, Color::White()));
    SDL_FreeSurface(s);
}

}  // namespace
}  // namespace quox
