// The SDL renderer drawn offscreen: where the layout lands on screens of other shapes,
// clip stacking, fills and rotation, tint and grey look.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/World.h"
#include "platform/sdl/OffscreenCapture.h"
#include "platform/sdl/ScreenCamera.h"
#include "sdl/PixelChecks.h"

namespace quox {
namespace {

using test::CountPixels;
using test::Near;

// Black doubles as the background: a pixel that nothing was drawn on, whether it is a bar beside
// the layout or lies outside a clip, is expected to read back as kBlack.
constexpr Color kRed{255, 0, 0, 255};
constexpr Color kGreen{0, 255, 0, 255};
constexpr Color kBlue{0, 0, 255, 255};
constexpr Color kBlack{0, 0, 0, 255};

// A sprite with no name, which the renderer draws as a flat rectangle in its colour. The other
// fields keep their defaults, so a test sets just the one it is about, such as rotation or grey.
SpriteDraw Plain(Rect r, Color c) {
    SpriteDraw d;
    d.rect = r;
    d.color = c;
    return d;
}

// A Rect holds its centre and its size, not a corner, so the whole layout sits at (0, 0) and runs
// from -360 to 360 and from -640 to 640.
const Rect kFullLayout{{0, 0}, {World::ReferenceWidth, World::ReferenceHeight}};

// The tests unpack this by position as [w, h], so the width has to stay first.
struct ScreenCase {
    int width, height;
};

class ScreenShapes : public ::testing::TestWithParam<ScreenCase> {};

// The camera made from bare pixel sizes and the one made from a World must agree, or drawing and
// tap positions would drift apart. The points are the centre, two opposite corners of the layout
// and one odd position.
TEST_P(ScreenShapes, FitIsTheWorldsCamera) {
    auto [w, h] = GetParam();
    World world;
    world.SetScreenSize(w, h);
    ScreenCamera fit = ScreenCamera::Fit(w, h);
    ScreenCamera of = ScreenCamera::Of(world);
    EXPECT_FLOAT_EQ(fit.scale, of.scale);
    for (Vec2 p : {Vec2{0, 0}, Vec2{360, 640}, Vec2{-360, -640}, Vec2{123.5f, -77}}) {
        Vec2 expected = world.WorldToScreen(p);
        EXPECT_NEAR(fit.ToScreen(p).x, expected.x, 1e-3) << p.x << "," << p.y;
        EXPECT_NEAR(fit.ToScreen(p).y, expected.y, 1e-3) << p.x << "," << p.y;
    }
}

TEST_P(ScreenShapes, LayoutIsLetterboxedAndMarksLandWhereTheCameraSays) {
    auto [w, h] = GetParam();
    ScreenCamera cam = ScreenCamera::Fit(w, h);
    const Vec2 mark{250, 500};  // upper right: catches a flipped axis
    auto img = RenderDrawingToImage(
        [&](IRenderer& r) {
            // The red layout goes first and the green mark over it. Both differ from black, so the
            // count of painted pixels below still covers the whole layout.
            r.DrawSprite(Plain(kFullLayout, kRed));
            r.DrawSprite(Plain({mark, {40, 40}}, kGreen));
        },
        w, h);
    ASSERT_TRUE(img);
    // The bars share the leftover space equally. At 1000 × 1000 the scale is 1000 / 1280 =
    // 0.78125, so the layout is 562.5 × 1000 with left = 218.75 and top = 0.
    float layoutW = World::ReferenceWidth * cam.scale;
    float layoutH = World::ReferenceHeight * cam.scale;
    float left = (w - layoutW) / 2, top = (h - layoutH) / 2;
    // Inside the layout's edges: red; outside: the black bars.
    EXPECT_TRUE(Near(img->At(static_cast<int>(left + 2), h / 2), kRed));
    // The probes keep two whole pixels between themselves and the edge, since an edge such as
    // 218.75 falls inside a pixel. The last column inside is layoutW - 1, hence - 3 here against +
    // 2 on the left.
    EXPECT_TRUE(Near(img->At(static_cast<int>(left + layoutW - 3), h / 2), kRed));
    EXPECT_TRUE(Near(img->At(w / 2, static_cast<int>(top + 2)), kRed));
    EXPECT_TRUE(Near(img->At(w / 2, static_cast<int>(top + layoutH - 3)), kRed));
    // Bars narrower than three pixels are not probed: left - 3 would be a negative column, and the
    // matching probe on the right would run past the image. Screens of the layout's own shape skip
    // both this block and the next.
    if (left >= 3) {
        EXPECT_TRUE(Near(img->At(static_cast<int>(left - 3), h / 2), kBlack));
        EXPECT_TRUE(Near(img->At(static_cast<int>(left + layoutW + 2), h / 2), kBlack));
    }
    if (top >= 3) {
        EXPECT_TRUE(Near(img->At(w / 2, static_cast<int>(top - 3)), kBlack));
        EXPECT_TRUE(Near(img->At(w / 2, static_cast<int>(top + layoutH + 2)), kBlack));
    }
    int painted = CountPixels(*img, 0, 0, w, h, [](Color c) { return !Near(c, kBlack); });
    // The tolerance is the layout's perimeter, one pixel all the way round, for edges that fall
    // between pixels.
    EXPECT_NEAR(painted, layoutW * layoutH, (layoutW + layoutH) * 2);
    Vec2 at = cam.ToScreen(mark);
    EXPECT_TRUE(Near(img->At(static_cast<int>(at.x), static_cast<int>(at.y)), kGreen));
}

// The first two have the layout's own shape, at scales 1 and 0.75. 1000 × 1000 and 1280 × 720 get
// bars left and right, 720 × 2000 and 333 × 777 above and below; 333 / 720 = 0.4625 also gives
// fractional edges.
INSTANTIATE_TEST_SUITE_P(Sizes, ScreenShapes,
                         ::testing::Values(ScreenCase{720, 1280}, ScreenCase{540, 960},
                                           ScreenCase{1000, 1000}, ScreenCase{720, 2000},
                                           ScreenCase{1280, 720}, ScreenCase{333, 777}));

// At 720 × 1280 a world point (x, y) is pixel (360 + x, 640 - y).
Color PixelAtWorld(const RgbaImage& img, Vec2 p) {
    // This holds for 720 × 1280 images alone, where the scale is 1 and there are no bars. The
    // casts drop fractions, so probes should stay a pixel or more away from an edge.
    return img.At(static_cast<int>(360 + p.x), static_cast<int>(640 - p.y));
}

TEST(SdlRendererClip, NestedClipsIntersectAndPopsRestoreTheOuterClip) {
    const Rect a{{0, 0}, {400, 400}};      // -200..200 both ways
    const Rect b{{150, 150}, {200, 200}};  // 50..250: partly outside a
    auto img = RenderDrawingToImage(
        [&](IRenderer& r) {
            r.PushClip(a);
            r.PushClip(b);
            // Red covers the whole layout, so its visible shape is decided by the clips alone. If
            // b replaced a, (225, 225) would be red; if b were ignored, (0, 0) would be.
            r.DrawSprite(Plain(kFullLayout, kRed));
            r.PopClip();
            // This spans -250 to -50 both ways, so it misses b entirely: it shows up only if the
            // pop removed b, and is cut at -200 only if a is still in force.
            r.DrawSprite(Plain({{-150, -150}, {200, 200}}, kGreen));  // half outside a
            r.PopClip();
            r.DrawSprite(Plain({{300, -500}, {50, 50}}, kBlue));  // outside a: no clip now
        },
        720, 1280);
    ASSERT_TRUE(img);
    EXPECT_TRUE(Near(PixelAtWorld(*img, {100, 100}), kRed));    // in a and b
    EXPECT_TRUE(Near(PixelAtWorld(*img, {225, 225}), kBlack));  // in b only
    EXPECT_TRUE(Near(PixelAtWorld(*img, {0, 0}), kBlack));      // in a only
    EXPECT_TRUE(Near(PixelAtWorld(*img, {-150, -150}), kGreen));
    EXPECT_TRUE(Near(PixelAtWorld(*img, {-225, -150}), kBlack));  // green cut at a's edge
    EXPECT_TRUE(Near(PixelAtWorld(*img, {300, -500}), kBlue));
    // The red area is exactly a ∩ b: 150 × 150.
    int red = CountPixels(*img, 0, 0, 720, 1280, [](Color c) { return Near(c, kRed); });
    // Both ways the overlap runs from 50 to 200. The tolerance allows one extra row and column:
    // 151 × 151 - 150 × 150 = 301.
    EXPECT_NEAR(red, 150 * 150, 2 * 150 + 1);
}

TEST(SdlRendererClip, DisjointClipsDrawNothingAndAStrayPopIsLogged) {
    // The capture has to exist before the drawing runs, or the message about the stray pop would
    // be missed.
    LogCapture log;
    auto img = RenderDrawingToImage(
        [&](IRenderer& r) {
            r.PushClip({{-200, 0}, {100, 100}});
            // The clips span x from -250 to -150 and from 150 to 250, so nothing is common to
            // both. An empty overlap must hide everything rather than count as no clip, for text
            // as well as sprites.
            r.PushClip({{200, 0}, {100, 100}});
            r.DrawSprite(Plain(kFullLayout, kRed));
            TextDraw t;
            t.text = "合成";
            t.rect = kFullLayout;
            t.fontSize = 200;
            t.color = kGreen;
            r.DrawText(t);
            r.PopClip();
            r.PopClip();
            r.PopClip();  // one too many
            // Drawn after the surplus pop, outside both former clips, to show that the pop leaves
            // drawing unclipped and working.
            r.DrawSprite(Plain({{0, -500}, {50, 50}}, kBlue));
        },
        720, 1280);
    ASSERT_TRUE(img);
    EXPECT_EQ(CountPixels(*img, 0, 0, 720, 1280,
                          [](Color c) { return !Near(c, kBlack) && !Near(c, kBlue); }),
              0);
    EXPECT_TRUE(Near(PixelAtWorld(*img, {0, -500}), kBlue));
    EXPECT_TRUE(log.Contains("PopClip without a PushClip"));
}

// One way of filling a rectangle. The amount is a fraction from 0 to 1 and the rotation is in
// degrees; the label names the test and appears in its failures.
struct FillCase {
    const char* label;
    std::string sprite;
    FillMethod fill;
    float amount;
    float rotation;
    // Which of the probe points (local fractions of the rectangle) are painted.
    std::vector<std::pair<Vec2, bool>> probes;
};

class Fills : public ::testing::TestWithParam<FillCase> {};

TEST_P(Fills, PaintOnlyTheFilledPart) {
    const FillCase& c = GetParam();
    const Rect r{{0, 0}, {400, 400}};
    auto img = RenderDrawingToImage(
        [&](IRenderer& out) {
            SpriteDraw d = Plain(r, Color::White());
            d.sprite = c.sprite;
            d.fill = c.fill;
            d.fillAmount = c.amount;
            d.rotation = c.rotation;
            out.DrawSprite(d);
        },
        720, 1280);
    ASSERT_TRUE(img);
    for (auto [frac, painted] : c.probes) {
        // The probes do not turn with the sprite: (0.3, 0.3) is world (120, 120), pixel (480,
        // 520), at any rotation. That is why the cases turned by 180 expect the opposite side
        // painted.
        Vec2 p{frac.x * 400, frac.y * 400};
        // Painted means clearly different from black, not a given colour, so the same check serves
        // flat rectangles and sprites with artwork of their own.
        EXPECT_EQ(!Near(PixelAtWorld(*img, p), kBlack, 20), painted)
            << c.label << " at local " << frac.x << "," << frac.y;
    }
}

// Probe points well inside each quadrant (y up).
const Vec2 kTopRight{0.3f, 0.3f}, kTopLeft{-0.3f, 0.3f}, kBottomLeft{-0.3f, -0.3f},
    kBottomRight{0.3f, -0.3f};

// Horizontal fills from the left, Vertical from the bottom, and Radial360 clockwise from the top.
// Half of 400 ends at x = 0, between the probes at -8 and 12; a vertical quarter ends at y = -100,
// between -160 and -80. A radial quarter is the top right quadrant, and turning it by 180 degrees
// moves it to the bottom left.
INSTANTIATE_TEST_SUITE_P(
    Methods, Fills,
    ::testing::Values(
        FillCase{"horizontal half",
                 "",
                 FillMethod::Horizontal,
                 0.5f,
                 0,
                 {{kTopLeft, true},
                  {kBottomLeft, true},
                  {kTopRight, false},
                  {{-0.02f, 0}, true},
                  {{0.03f, 0}, false}}},
        FillCase{"horizontal half of a sprite",
                 "ui_panel",
                 FillMethod::Horizontal,
                 0.5f,
                 0,
                 {{kTopLeft, true}, {kBottomLeft, true}, {kTopRight, false}, {{0.03f, 0}, false}}},
        FillCase{
            "horizontal half turned over",
            "ui_panel",
            FillMethod::Horizontal,
            0.5f,
            180,
            {{kTopRight, true}, {kBottomRight, true}, {kTopLeft, false}, {kBottomLeft, false}}},
        FillCase{"vertical quarter",
                 "",
                 FillMethod::Vertical,
                 0.25f,
                 0,
                 {{{0, -0.4f}, true}, {{0, -0.2f}, false}, {kTopLeft, false}}},
        FillCase{"vertical quarter of a sprite",
                 "ui_panel",
                 FillMethod::Vertical,
                 0.25f,
                 0,
                 {{{0, -0.4f}, true}, {{0, -0.2f}, false}, {kTopLeft, false}}},
        FillCase{
            "radial quarter",
            "ui_panel",
            FillMethod::Radial360,
            0.25f,
            0,
            {{kTopRight, true}, {kBottomRight, false}, {kBottomLeft, false}, {kTopLeft, false}}},
        FillCase{"radial three quarters",
                 "",
                 FillMethod::Radial360,
                 0.75f,
                 0,
                 {{kTopRight, true}, {kBottomRight, true}, {kBottomLeft, true}, {kTopLeft, false}}},
        FillCase{
            "radial quarter turned over",
            "ui_panel",
            FillMethod::Radial360,
            0.25f,
            180,
            {{kBottomLeft, true}, {kTopRight, false}, {kTopLeft, false}, {kBottomRight, false}}},
        FillCase{"empty fill",
                 "ui_panel",
                 FillMethod::Horizontal,
                 0,
                 0,
                 {{kTopLeft, false}, {kTopRight, false}}},
        FillCase{"full radial",
                 "",
                 FillMethod::Radial360,
                 1,
                 0,
                 {{kTopLeft, true}, {kBottomRight, true}}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names and wants them
        // unique, so labels may hold letters, digits and spaces and must differ from one another.
        std::string s = info.param.label;
        for (char& ch : s)
            if (ch == ' ')
                ch = '_';
        return s;
    });

TEST(SdlRenderer, RotationTurnsAboutTheCentreCounterClockwise) {
    // A wide bar turned by 90 degrees stands upright; at 30 degrees its right end rises.
    auto img = RenderDrawingToImage(
        [&](IRenderer& r) {
            // Upright, the bar covers x from -220 to -180 and y from -150 to 150. The probe at
            // (-330, 0) would be red had it stayed flat.
            SpriteDraw upright = Plain({{-200, 0}, {300, 40}}, kRed);
            upright.rotation = 90;
            r.DrawSprite(upright);
            SpriteDraw tilted = Plain({{150, -300}, {300, 20}}, kGreen);
            tilted.rotation = 30;
            r.DrawSprite(tilted);
        },
        720, 1280);
    ASSERT_TRUE(img);
    EXPECT_TRUE(Near(PixelAtWorld(*img, {-200, 130}), kRed));
    EXPECT_TRUE(Near(PixelAtWorld(*img, {-200, -130}), kRed));
    EXPECT_TRUE(Near(PixelAtWorld(*img, {-330, 0}), kBlack));
    float s = std::sin(30 * 3.14159265f / 180), co = std::cos(30 * 3.14159265f / 180);
    // 120 units along the bar from its centre, within its half length of 150, is about (254,
    // -240). A clockwise turn would put the bar at (254, -360) instead, which is the last probe
    // and must be black.
    EXPECT_TRUE(Near(PixelAtWorld(*img, {150 + 120 * co, -300 + 120 * s}), kGreen));
    EXPECT_TRUE(Near(PixelAtWorld(*img, {150 - 120 * co, -300 - 120 * s}), kGreen));
    EXPECT_TRUE(Near(PixelAtWorld(*img, {150 + 120 * co, -300 - 120 * s}), kBlack));
}

TEST(SdlRenderer, TintAlphaAndGreyLook) {
    auto img = RenderDrawingToImage(
        [&](IRenderer& r) {
            r.DrawSprite(Plain({{-200, 0}, {100, 100}}, {255, 0, 0, 255}));
            r.DrawSprite(Plain({{0, 0}, {100, 100}}, {255, 0, 0, 128}));
            SpriteDraw grey = Plain({{200, 0}, {100, 100}}, {255, 0, 0, 255});
            grey.grey = true;
            r.DrawSprite(grey);
            SpriteDraw greySprite = Plain({{0, 300}, {200, 200}}, Color::White());
            greySprite.sprite = "hero_7";
            greySprite.grey = true;
            r.DrawSprite(greySprite);
            r.DrawSprite(Plain({{0, -300}, {100, 100}}, Color::Clear()));
        },
        720, 1280);
    ASSERT_TRUE(img);
    EXPECT_TRUE(Near(PixelAtWorld(*img, {-200, 0}), kRed));
    // Half alpha over black: 255 × 128 / 255 = 128.
    EXPECT_TRUE(Near(PixelAtWorld(*img, {0, 0}), {128, 0, 0, 255}, 3));
    Color g = PixelAtWorld(*img, {200, 0});
    EXPECT_EQ(g.r, g.g);
    EXPECT_EQ(g.g, g.b);
    // 0.299 × 255 is about 76.
    EXPECT_NEAR(g.r, 76, 3);  // the luma of pure red
    // The 200 × 200 sprite centred on (0, 300) covers pixels 260 to 460 across and 240 to 440
    // down.
    int coloured =
        CountPixels(*img, 260, 240, 460, 440, [](Color c) { return c.r != c.g || c.g != c.b; });
    int inked = CountPixels(*img, 260, 240, 460, 440, [](Color c) { return !Near(c, kBlack); });
    // At least a quarter of the 40000 pixels must show something; otherwise a sprite that drew
    // nothing would pass as having no colour.
    EXPECT_GT(inked, 10000);
    EXPECT_EQ(coloured, 0);
    EXPECT_TRUE(Near(PixelAtWorld(*img, {0, -300}), kBlack));
}

}  // namespace
}  // namespace quox
