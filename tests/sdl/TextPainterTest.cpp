// Text in the CJK font: alignment in the rectangle, wrapping, and a missing font.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/Log.h"
#include "platform/sdl/OffscreenCapture.h"
#include "sdl/PixelChecks.h"

namespace quox {
namespace {

using test::BoundsOf;
using test::CountPixels;

constexpr const char* kFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Red alone is tested, which is enough for white text on a dark ground; edge pixels of 128 or less
// don't count as ink.
bool Inked(Color c) {
    return c.r > 128;
}

// Coordinates in the result start again at 0, so bounds taken from it are relative to the crop;
// the box has to lie inside img.
RgbaImage Crop(const RgbaImage& img, int x0, int y0, int w, int h) {
    RgbaImage out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.Set(x, y, img.At(x0 + x, y0 + y));
    return out;
}

class TextTest : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running. The missing-font test doesn't use
    // this fixture and runs without the font.
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(kFont))
            << "the CJK font is missing: install fonts-wqy-microhei";
    }
};

struct AlignCase {
    TextAlign align;
    const char* label;
};

class TextAlignment : public TextTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignment, InkSitsAtTheAlignedSideAndMidHeight) {
    // The origin is the middle of the 720 × 1280 picture with y upwards, so the left side is 360 -
    // 300 = 60 and the centre row 640 - 100 = 540, the value the ink's height is checked against.
    const Rect rect{{0, 100}, {600, 200}};  // pixels 60..660 across, 440..640 down
    auto img = RenderDrawingToImage(
        [&](IRenderer& r) {
            TextDraw t;
            t.text = "合成英雄";
            t.rect = rect;
            t.fontSize = 60;
            t.color = Color::White();
            t.align = GetParam().align;
            r.DrawText(t);
        },
        720, 1280, kFont);
    ASSERT_TRUE(img);
    auto ink = BoundsOf(*img, Inked);
    ASSERT_TRUE(ink) << "no text drawn";
    EXPECT_NEAR(ink->Width(), 4 * 60, 30);  // four square CJK glyphs
    EXPECT_NEAR(ink->CenterY(), 540, 12);
    // Ten pixels of slack leave room for the blank margin inside the glyph boxes.
    switch (GetParam().align) {
        case TextAlign::Left:
            EXPECT_NEAR(ink->left, 60, 10);
            break;
        case TextAlign::Center:
            EXPECT_NEAR(ink->CenterX(), 360, 10);
            break;
        case TextAlign::Right:
            EXPECT_NEAR(ink->right, 660, 10);
            break;
    }
}

// The last argument turns the label into the end of the test's name.
INSTANTIATE_TEST_SUITE_P(Aligns, TextAlignment,
                         ::testing::Values(AlignCase{TextAlign::Left, "Left"},
                                           AlignCase{TextAlign::Center, "Center"},
                                           AlignCase{TextAlign::Right, "Right"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(TextTest, LongTextWrapsInsideTheRectangleWidthAndLineBreaksAreKept) {
    auto img = RenderDrawingToImage(
        [&](IRenderer& r) {
            TextDraw t;
            // Twenty characters of 40 make about 800 pixels; a line of 300 holds seven, so three
            // lines are needed.
            t.text = "每天登录领取金币奖励，合成更高等级的英雄";
            t.rect = {{0, 300}, {300, 400}};
            t.fontSize = 40;
            t.color = Color::White();
            r.DrawText(t);
            TextDraw two;
            two.text = "第一行\n第二行";
            // Its rectangle covers pixel rows 840..1040, while the one above ends at row 540, so
            // the cut at 640 parts the two texts.
            two.rect = {{0, -300}, {600, 200}};
            two.fontSize = 40;
            two.color = Color::White();
            r.DrawText(two);
        },
        720, 1280, kFont);
    ASSERT_TRUE(img);
    // The upper half holds the wrapped text, the lower half the two lines.
    auto up = BoundsOf(Crop(*img, 0, 0, 720, 640), Inked);
    ASSERT_TRUE(up);
    EXPECT_LE(up->Width(), 300);
    EXPECT_GE(up->Height(), 3 * 40);  // at least three lines
    auto low = BoundsOf(Crop(*img, 0, 640, 720, 640), Inked);
    ASSERT_TRUE(low);
    EXPECT_GE(low->Height(), 70);          // two lines of 40
    EXPECT_LE(low->Width(), 3 * 40 + 10);  // three glyphs wide, not six
}

TEST(TextMissingFont, LogsOneLineAndDrawsBoxesInsteadOfText) {
    // Has to exist before the drawing starts, or the font error would be missed.
    LogCapture log;
    const std::string missing = "/nonexistent/quox-font.ttf";
    auto img = RenderDrawingToImage(
        [&](IRenderer& r) {
            // Three texts, so that an error repeated for each draw would show as three lines, not
            // one.
            for (int i = 0; i < 3; ++i) {
                TextDraw t;
                t.text = "合成英雄";
                t.rect = {{0, 300.0f - 300 * i}, {600, 100}};
                t.fontSize = 50;
                t.color = {255, 255, 0, 255};
                r.DrawText(t);
            }
        },
        720, 1280, missing);
    ASSERT_TRUE(img);
    int errors = 0;
    for (const auto& line : log.Lines()) {
        if (line.level == LogLevel::Error && line.text.find(missing) != std::string::npos)
            ++errors;
    }
    EXPECT_EQ(errors, 1) << log.Joined();
    // Boxes in the text colour where each text would be.
    for (int i = 0; i < 3; ++i) {
        // Rectangle i is centred at row 340 + 300i and is 100 high, so its top is 50 less: 290,
        // 590 and 890.
        int top = 640 - 350 + 300 * i;
        EXPECT_GT(CountPixels(*img, 60, top, 660, top + 100,
                              [](Color c) { return c.r > 200 && c.g > 200 && c.b < 50; }),
                  40)
            << "text " << i;
    }
}

}  // namespace
}  // namespace quox
