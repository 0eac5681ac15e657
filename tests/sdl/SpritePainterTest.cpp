// Sprites painted from names: stable pictures, the family chosen by prefix, the grey look,
// heroes following the level (class, material, decorations), every figure and icon with
// its art, and the size buckets of the texture cache.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sdl/SpritePainter.h"
#include "support/Golden.h"

namespace quox {
namespace {

// Painting needs no renderer; only textures do.
SpritePainter& Painter() {
    // Built on first use and then shared by the tests here, so no test may add a family to it: the
    // change would stay for whichever test runs next.
    static SpritePainter painter(nullptr);
    return painter;
}

int OpaquePixels(const RgbaImage& img) {
    int n = 0;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x)
            n += img.At(x, y).a > 128 ? 1 : 0;
    return n;
}

TEST(SpritePainter, SameNameSamePixelsOtherNamesOtherPixels) {
    SpritePainter other(nullptr);
    for (std::string name : {"hero_3", "enemy_2", "boss_1", "ui_icon_hb_1", "box_1", "icon_head_4",
                             "ui_btn_gksp", "ui_bg_main"}) {
        // The second painter shares no object with the first, so equal bytes mean that the look
        // comes from the name and size, not from what was painted before.
        RgbaImage a = Painter().Paint(name, 96, 80, false);
        EXPECT_EQ(a.Bytes(), other.Paint(name, 96, 80, false).Bytes()) << name;
        EXPECT_GT(OpaquePixels(a), 96 * 80 / 5) << name << " is nearly empty";
    }
    // Compared pair by pair: a std::set of the pixel vectors trips GCC 12's -O3 overread check.
    const std::vector<std::string> names = {"hero_3",     "hero_4",     "enemy_2",     "enemy_3",
                                            "ui_bg_main", "ui_bg_shop", "icon_head_1", "icon_head_2"};
    std::vector<std::vector<uint8_t>> looks;
    for (const std::string& name : names) {
        looks.push_back(Painter().Paint(name, 64, 64, false).Bytes());
    }
    for (size_t i = 0; i < looks.size(); ++i)
        for (size_t j = i + 1; j < looks.size(); ++j)
            EXPECT_NE(looks[i], looks[j]) << names[i] << " looks like " << names[j];
}

TEST(SpritePainter, FamilyIsTheLongestMatchingPrefixIgnoringCase) {
    struct Case {
        const char* name;
        const char* family;
    };
    // ui_icon_hb_1 also starts with ui_icon_, yet the longer prefix wins; ui_icon_mf has no longer
    // one and falls back to it. A name that matches nothing, such as ui_bg_main or the empty one,
    // gives an empty family.
    for (auto [name, family] :
         {Case{"hero_12", "hero"}, Case{"Hero12", "hero"}, Case{"ui_icon_hb_1", "ui_icon_hb"},
          Case{"ui_icon_hua_1", "ui_icon_hua"}, Case{"ui_icon_mf", "ui_icon_"},
          Case{"icon_head_3", "icon_head_"}, Case{"ui_btn_gksp", "ui_btn_"},
          Case{"btn_close", "btn_"}, Case{"Boss_2", "boss"}, Case{"enemy_5", "enemy"},
          Case{"redPacket", "red"}, Case{"box_2", "box"}, Case{"ui_bg_main", ""}, Case{"", ""}}) {
        EXPECT_EQ(Painter().FamilyOf(name), family) << name;
    }
}

TEST(SpritePainter, AddedFamiliesPaintTheirNamesAndReplaceBuiltIns) {
    // A painter of its own takes the changes; the shared one keeps its built-in hero for the
    // comparison at the end.
    SpritePainter painter(nullptr);
    painter.AddFamily("cake", [](Canvas& c, std::string_view) {
        c.Fill(RoundedBox(c.Center(), {c.Width() / 2.0f, c.Height() / 2.0f}, 0),
               Color{1, 2, 3, 255});
    });
    RgbaImage cake = painter.Paint("cake_3", 8, 8, false);
    EXPECT_EQ(cake.At(4, 4), (Color{1, 2, 3, 255}));
    EXPECT_EQ(painter.FamilyOf("Cake_big"), "cake");
    painter.AddFamily(
        "hero", [](Canvas& c, std::string_view) { c.Fill(Circle(c.Center(), 1), Color::White()); });
    EXPECT_NE(painter.Paint("hero_1", 32, 32, false).Bytes(),
              Painter().Paint("hero_1", 32, 32, false).Bytes());
}

TEST(SpritePainter, GreyLookKeepsShapeAndDropsColour) {
    for (std::string name : {"hero_9", "ui_btn_gksp", "ui_icon_hb_1", ""}) {
        RgbaImage colour = Painter().Paint(name, 48, 48, false);
        RgbaImage grey = Painter().Paint(name, 48, 48, true);
        bool anyColour = false;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                Color c = colour.At(x, y), g = grey.At(x, y);
                ASSERT_EQ(c.a, g.a) << name;
                ASSERT_TRUE(g.r == g.g && g.g == g.b) << name << " at " << x << "," << y;
                anyColour = anyColour || (c.a > 0 && (c.r != c.g || c.g != c.b));
            }
        // Without this check a named picture that had no colour to begin with would pass the grey
        // test for nothing. The empty name is the opposite case: it is grey in both looks.
        EXPECT_EQ(anyColour, !name.empty()) << name;
    }
}

// The hue-bearing average of the opaque pixels.
Color AverageColour(const RgbaImage& img) {
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            Color c = img.At(x, y);
            // Half-clear pixels are left out, since blended edges would pull the average away from
            // the colour of the solid parts.
            if (c.a < 200)
                continue;
            r += c.r, g += c.g, b += c.b, ++n;
        }
    if (n == 0)
        return Color::Clear();
    return {static_cast<uint8_t>(r / n), static_cast<uint8_t>(g / n), static_cast<uint8_t>(b / n),
            255};
}

// Pixels of a that differ from b by more than a small amount, in the box x0..x1 × y0..y1.
int DifferingPixels(const RgbaImage& a, const RgbaImage& b, int x0, int y0, int x1, int y1) {
    // x1 and y1 are excluded, and the box has to lie within both images. The four channel
    // differences are summed: 15 on each makes 60 and does not count, 16 on each makes 64 and
    // does.
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Color p = a.At(x, y), q = b.At(x, y);
            n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) +
                             std::abs(p.a - q.a) >
                         60
                     ? 1
                     : 0;
        }
    return n;
}

TEST(SpritePainter, HeroClassFollowsTheLevelInTierAndMaterialFollowsTheTier) {
    // Levels 1 and 7 are the same class in another material; 1 and 2 are other classes.
    RgbaImage one = Painter().Paint("hero_1", 96, 96, false);
    RgbaImage two = Painter().Paint("hero_2", 96, 96, false);
    RgbaImage seven = Painter().Paint("hero_7", 96, 96, false);
    EXPECT_GT(DifferingPixels(one, two, 20, 20, 76, 76), 600) << "classes look alike";
    Color a = AverageColour(one), b = AverageColour(seven);
    EXPECT_GT(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 40);
}

TEST(SpritePainter, HighTiersGainAFrameACrownAndAGlow) {
    // The levels of a pair are six apart, one full round of the classes, so the figure stays the
    // same while the material may change. The box confines the check to the left rim for the frame
    // and the glow, and to the top middle for the crown.
    struct Case {
        int lower, higher;  // the same class, one step of decoration apart
        int x0, y0, x1, y1;  // where the new decoration shows
        const char* what;
    };
    for (const Case& c : {Case{7, 13, 0, 40, 8, 56, "frame"},
                          Case{31, 37, 36, 0, 60, 12, "crown"},
                          Case{49, 55, 0, 40, 3, 56, "glow"}}) {
        RgbaImage lower = Painter().Paint("hero_" + std::to_string(c.lower), 96, 96, false);
        RgbaImage higher = Painter().Paint("hero_" + std::to_string(c.higher), 96, 96, false);
        // Changed pixels in the box are added to the higher picture's solid ones, so a picture
        // that is a little less solid still passes if the box changed by more than was lost.
        EXPECT_GT(OpaquePixels(higher) + DifferingPixels(higher, lower, c.x0, c.y0, c.x1, c.y1),
                  OpaquePixels(lower))
            << c.what;
        EXPECT_GT(DifferingPixels(higher, lower, c.x0, c.y0, c.x1, c.y1), 5) << c.what;
    }
}

TEST(SpritePainter, AvatarsAreTwelveFacesOnRoundBadgesOfTheirOwnHue) {
    // The light pixels of an avatar: the face drawn on its badge.
    auto face = [](const RgbaImage& img) {
        // One flag per pixel, row by row, so the same index means the same place in two avatars of
        // equal size; the comparison below relies on that.
        std::vector<bool> light;
        for (int y = 0; y < img.Height(); ++y)
            for (int x = 0; x < img.Width(); ++x) {
                Color p = img.At(x, y);
                light.push_back(p.a > 200 && p.r > 220 && p.g > 210 && p.b > 180);
            }
        return light;
    };
    auto differing = [](const std::vector<bool>& a, const std::vector<bool>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size(); ++i)
            n += a[i] != b[i] ? 1 : 0;
        return n;
    };
    std::vector<RgbaImage> heads;
    std::vector<std::vector<bool>> faces;
    for (int n = 1; n <= 15; ++n) {
        const std::string name = "icon_head_" + std::to_string(n);
        heads.push_back(Painter().Paint(name, 96, 96, false));
        faces.push_back(face(heads.back()));
        // This pixel is about 64 from the centre, and a round badge that fits the picture reaches
        // 48 at most, so it must be fully clear.
        EXPECT_EQ(heads.back().At(2, 2).a, 0) << name << " is not round";
        EXPECT_EQ(heads.back().At(93, 93).a, 0) << name << " is not round";
        EXPECT_GT(std::count(faces.back().begin(), faces.back().end(), true), 800)
            << name << " shows no face";
    }
    // Starts at the pixel count, the largest difference two avatars can have, and ends as the
    // difference of the most similar pair among the first twelve.
    int closest = 96 * 96;
    for (size_t i = 0; i < 12; ++i)
        for (size_t j = i + 1; j < 12; ++j) {
            closest = std::min(closest, differing(faces[i], faces[j]));
            EXPECT_GT(differing(faces[i], faces[j]), 300)
                << "icon_head_" << i + 1 << " has the face of icon_head_" << j + 1;
        }
    // Past twelve the faces come round again (the edges shaded a little otherwise), on
    // badges of other hues.
    for (size_t i = 12; i < 15; ++i) {
        // Number 13 is held against number 1, 14 against 2 and 15 against 3. If the closest pair
        // of distinct faces differs by 330 pixels, a repeat must stay below 110.
        EXPECT_LT(differing(faces[i], faces[i - 12]), closest / 3) << "icon_head_" << i + 1;
        Color a = AverageColour(heads[i]), b = AverageColour(heads[i - 12]);
        EXPECT_GT(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 40)
            << "icon_head_" << i + 1;
    }
}

TEST(SpritePainter, EveryHeroEnemyAndIconHasItsArt) {
    // The contact sheet of the game's figures and icons, reviewed as a golden picture: the 72
    // heroes (a row per two materials), then the enemies, the bosses, the interface icons and
    // the fifteen avatars.
    std::vector<std::string> names;
    // Position in this list decides the cell on the sheet, so a name put in the middle shifts the
    // ones after it and changes the golden picture.
    for (int level = 1; level <= 72; ++level)
        names.push_back("hero_" + std::to_string(level));
    for (const char* name :
         {"enemy_1", "enemy_2", "enemy_3", "enemy_4", "enemy_5", "boss_1", "boss_2", "boss_3",
          "ui_icon_logo", "ui_btn_close", "ui_icon_energy", "ui_icon_mf", "ui_icon_fail", "ui_icon_win",
          "ui_icon_sign", "ui_icon_zp", "ui_icon_task", "ui_icon_qrmb", "ui_icon_tj", "ui_icon_yj",
          "ui_icon_fl", "ui_icon_winphone", "ui_icon_dj", "ui_icon_fh", "ui_icon_box_online",
          "ui_icon_yxjl", "ui_icon_coin", "gauge_glass", "fx_spark", "fx_glow"})
        names.push_back(name);
    for (int n = 1; n <= 15; ++n)
        names.push_back("icon_head_" + std::to_string(n));
    constexpr int kCell = 72, kColumns = 12;
    // Rounds up so that a last row that isn't full gets its space: 117 names give (117 + 11) / 12
    // = 10 rows.
    const int rows = (static_cast<int>(names.size()) + kColumns - 1) / kColumns;
    RgbaImage sheet(kCell * kColumns, kCell * rows, {36, 40, 60, 255});
    for (size_t i = 0; i < names.size(); ++i) {
        // A look is 4 pixels smaller than its cell, which leaves a margin of 2 on each side
        // through the offsets below.
        RgbaImage look = Painter().Paint(names[i], kCell - 4, kCell - 4, false);
        EXPECT_GT(OpaquePixels(look), (kCell - 4) * (kCell - 4) / 6) << names[i] << " is empty";
        // Index 13 lands in column 1, row 1: left is 72 + 2 = 74 and top the same.
        const int left = static_cast<int>(i) % kColumns * kCell + 2;
        const int top = static_cast<int>(i) / kColumns * kCell + 2;
        for (int y = 0; y < look.Height(); ++y)
            for (int x = 0; x < look.Width(); ++x) {
                Color p = look.At(x, y), q = sheet.At(left + x, top + y);
                // Lays the picture over the sheet by its alpha: 0 keeps the sheet, 255 takes the
                // picture, and 128 with 200 over 40 gives (25600 + 5080) / 255 = 120. The sum is
                // at most 255 × 255, so the quotient fits a byte.
                auto mix = [&](uint8_t s, uint8_t d) {
                    return static_cast<uint8_t>((s * p.a + d * (255 - p.a)) / 255);
                };
                sheet.Set(left + x, top + y, {mix(p.r, q.r), mix(p.g, q.g), mix(p.b, q.b), 255});
            }
    }
    golden::ExpectMatches(sheet, "look_figures");
}

TEST(SpriteFamilies, NumberInNameIsTheLastRunOfDigits) {
    EXPECT_EQ(NumberInName("hero_12", 0), 12);
    EXPECT_EQ(NumberInName("icon_head_7", 0), 7);
    EXPECT_EQ(NumberInName("a1b22c", 0), 22);
    // The second argument comes back when the name has no digits.
    EXPECT_EQ(NumberInName("boss", 5), 5);
    EXPECT_EQ(NumberInName("x99999999999", 0), 999999);  // long runs stay in range
}

TEST(SpritePainter, SizeBucketsHoldTheSizeWithinOneEighth) {
    int previous = 0;
    // Stops at 2048, the largest bucket: beyond it the bucket is smaller than the size, as the
    // 5000 below shows, and the first check would fail.
    for (int px = 1; px <= 2048; ++px) {
        int b = SpritePainter::Bucket(px);
        ASSERT_GE(b, px);
        // For 103 the bucket may be at most 103 + 12 + 1 = 116; below 8 the eighth rounds to 0 and
        // the 1 is the whole leeway.
        ASSERT_LE(b, px + px / 8 + 1) << px;
        ASSERT_GE(b, previous) << px;
        previous = b;
    }
    EXPECT_EQ(SpritePainter::Bucket(101), SpritePainter::Bucket(103));
    EXPECT_EQ(SpritePainter::Bucket(5000), 2048);
}

}  // namespace
}  // namespace quox
