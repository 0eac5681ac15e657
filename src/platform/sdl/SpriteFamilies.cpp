/*
 * Paints sprites from nothing but their names: digits in a name, a table row or a hash of the name
 * choose the colours and the silhouette, so no state is kept between calls. Each painter works
 * from back to front on the canvas it is given, so the order of its fills decides what covers
 * what. Lengths are mostly fractions of the canvas size, with minimum pixel widths for lines that
 * would vanish on small sprites. PaintArt and FillShaded do the shared work of outlined pictures
 * and shaded shapes, and the table at the end ties the painters to name keys.
 */
#include "platform/sdl/SpriteFamilies.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/sdl/Art.h"

namespace quox {

namespace {

// Serves as an outline colour and, with its alpha replaced, as the colour of drop shadows.
constexpr Color kOutline{40, 30, 30, 255};
constexpr Color kGold{250, 200, 60, 255};
constexpr Color kDarkGold{190, 130, 20, 255};
constexpr Color kWhite{255, 255, 255, 255};

Color WithAlpha(Color c, uint8_t a) {
    return {c.r, c.g, c.b, a};
}

float Rad(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180;
}

// The basic shape n (0..5) of an emblem: circle, triangle, diamond, pentagon, hexagon, star.
Shape EmblemShape(int n, Vec2 c, float r) {
    // Both callers pass a hash taken modulo 6, so the default case is the star, number 5. The
    // factors on r differ by shape, and the triangle is also moved down by 0.12 r.
    switch (n % 6) {
        case 0:
            return Circle(c, r * 0.92f);
        case 1:
            return RegularPolygon({c.x, c.y + r * 0.12f}, r * 1.08f, 3);
        case 2:
            return RegularPolygon(c, r, 4);
        case 3:
            return RegularPolygon(c, r, 5);
        case 4:
            return RegularPolygon(c, r, 6, 30);
        default:
            return Star(c, r * 1.05f, r * 0.52f, 5);
    }
}

// A shape filled with a top-light gradient and a dark outline.
void FillShaded(Canvas& canvas, const Shape& shape, Color base, float outline) {
    // The gradient spans the shape's own bounds, so a small lock shows the same full range from
    // light to dark as a large panel.
    canvas.Fill(shape, VerticalGradient(Lighter(base, 0.35f), Darker(base, 0.25f),
                                        shape.bounds.minY, shape.bounds.maxY));
    // The outline goes on after the fill and would be hidden by it otherwise. A width of 0 leaves
    // it out for callers that draw a rim of their own.
    if (outline > 0)
        canvas.Fill(Stroke(shape, outline), Darker(base, 0.55f));
}

// The art called art fitted in a square of side centred at center, painted with fill over
// an outline of width pixels (none when 0) and a soft drop shadow.
void PaintArt(Canvas& canvas, std::string_view art, Vec2 center, float side, const Paint& fill,
              Color outline, int width) {
    // The mask is a pixel image, so the side is cut to whole pixels and kept at 1 or more: 37.9
    // becomes 37.
    const int pixels = std::max(1, static_cast<int>(side));
    RgbaImage mask = ArtMask(art, pixels, pixels);
    if (mask.Empty())
        return;
    // Centring uses the rounded size, not side: a 37 pixel mask around x = 32 starts at 13.5.
    const Vec2 topLeft{center.x - pixels / 2.0f, center.y - pixels / 2.0f};
    if (width > 0) {
        // The grown mask is painted twice, first shifted right and down as the shadow, then in
        // place as the outline. With a width of 4 the shadow lies 2.4 pixels right and 3.6 down.
        // Both use the mask's own top left corner, so the band has to share the mask's origin.
        RgbaImage band = GrowMask(mask, width);
        canvas.FillMask(band, {topLeft.x + width * 0.6f, topLeft.y + width * 0.9f},
                        Solid(WithAlpha(kOutline, 90)));
        canvas.FillMask(band, topLeft, Solid(outline));
    }
    // The fill comes last and leaves just the grown edge of the outline visible. Callers give
    // their gradients in canvas coordinates, not relative to the mask.
    canvas.FillMask(mask, topLeft, fill);
}

// An enemy or a boss: its silhouette (by the number in the name), shaded in its own colour
// over a dark edge; a boss is red, larger and crowned.
void Creature(Canvas& canvas, std::string_view name, bool boss) {
    static constexpr std::array<std::string_view, 5> kEnemies = {
        {"enemy_goblin", "enemy_orc", "enemy_imp", "enemy_troll", "enemy_bat"}};
    static constexpr std::array<std::string_view, 3> kBosses = {
        {"boss_dragon", "boss_minotaur", "boss_spiked"}};
    const uint32_t h = StableHash(name);
    // A name without digits takes a number from its hash, and 0 is raised to 1, so the n - 1 used
    // as an index below is never negative.
    const int n = std::max(1, NumberInName(name, static_cast<int>(h % 97)));
    const float u = canvas.Unit();
    const Vec2 c = canvas.Center();
    // Enemy hues stay within 80 to 279 and boss hues are 355, 341 or 327, so the two groups never
    // share one. Enemy 7 gets 80 + 469 % 200 = 149, and enemy 8 gets 216.
    const float hue =
        boss ? 355.0f - static_cast<float>(n % 3) * 14 : 80.0f + static_cast<float>((n * 67) % 200);
    const Color body = boss ? Hsv(hue, 0.8f, 0.75f) : Hsv(hue, 0.6f, 0.8f);
    // Numbers beyond the list start over: enemy 7 takes index 6 % 5 = 1, the orc. Boss hues also
    // repeat every three numbers, so a given boss silhouette keeps one hue.
    const std::string_view art = boss ? kBosses[static_cast<size_t>(n - 1) % kBosses.size()]
                                      : kEnemies[static_cast<size_t>(n - 1) % kEnemies.size()];
    const float side = (boss ? 0.84f : 0.9f) * u;
    // A boss sits 0.07 units lower to make room for the crown, which is painted afterwards and
    // overlaps its top.
    const Vec2 at{c.x, c.y + (boss ? 0.07f : 0.0f) * u};
    PaintArt(canvas, art, at, side,
             VerticalGradient(Lighter(body, 0.35f), Darker(body, 0.3f), at.y - side / 2,
                              at.y + side / 2),
             Darker(body, 0.75f), std::max(1, static_cast<int>(0.03f * u)));
    if (boss) {
        PaintArt(canvas, "crown", {c.x, c.y - 0.38f * u}, 0.28f * u, Solid(kGold), kOutline,
                 std::max(1, static_cast<int>(0.015f * u)));
    }
}

}  // namespace

// Reads the last run of digits in the name, wherever it stands: "a3_b05x" gives 5. The first loop
// drops what follows the run, the second finds where it begins. A name without digits gives
// fallback unchanged, so callers that need at least 1 clamp the result themselves.
int NumberInName(std::string_view name, int fallback) {
    size_t end = name.size();
    // The cast matters because isdigit is undefined for negative char values, which bytes outside
    // ASCII can have.
    while (end > 0 && !std::isdigit(static_cast<unsigned char>(name[end - 1])))
        --end;
    if (end == 0)
        return fallback;
    size_t begin = end;
    while (begin > 0 && std::isdigit(static_cast<unsigned char>(name[begin - 1])))
        --begin;
    // Longer runs keep their last six digits, so "12345678" reads as 345678. With digits alone and
    // at most six of them, stoi cannot throw.
    if (end - begin > 6)
        begin = end - 6;  // keeps it in int range
    return std::stoi(std::string(name.substr(begin, end - begin)));
}

// Derives the whole look from one hash of the name, so different names usually differ in colour or
// emblem without a table entry.
void PaintGeneric(Canvas& canvas, std::string_view name) {
    uint32_t h = StableHash(name);
    float u = canvas.Unit();
    Vec2 c = canvas.Center();
    // Hue, saturation and emblem are taken from the hash at different shifts, so they vary largely
    // independently. Saturation runs from 0.35 to 0.54 in steps of 0.01.
    Color base = Hsv(static_cast<float>(h % 360), 0.35f + (h >> 9) % 20 / 100.0f, 0.86f);
    Shape panel = RoundedBox(c, {canvas.Width() / 2.0f - 1, canvas.Height() / 2.0f - 1}, 0.18f * u);
    FillShaded(canvas, panel, base, std::max(1.5f, 0.04f * u));
    // Square-ish sprites (icons, tiles) get an emblem; long panels and bars stay plain.
    float aspect = static_cast<float>(canvas.Width()) / static_cast<float>(canvas.Height());
    // A 64 by 64 sprite has aspect 1 and gets an emblem; a 200 by 50 bar has aspect 4 and does
    // not.
    if (aspect > 0.67f && aspect < 1.5f) {
        canvas.Fill(EmblemShape(static_cast<int>((h >> 13) % 6), c, 0.26f * u),
                    WithAlpha(Lighter(base, 0.6f), 210));
    }
}

// Turns the number in the name into a medal, painted in the order glow, ground, frame, class
// picture, crown, stars. Level 40, for example, has tier 39 / 6 = 6: the seventh material, a gold
// frame, a crown and one star, with class index 39 % 6 = 3, the knight.
void PaintHero(Canvas& canvas, std::string_view name) {
    // Six classes climb twelve materials: the class picks the silhouette, the material its
    // colour; one to three stars count the steps inside a band of three materials, a frame
    // comes from the third material on, a crown from the seventh, a glow from the tenth.
    static constexpr std::array<std::string_view, 6> kClasses = {
        {"hero_sentinel", "hero_archer", "hero_mage", "hero_knight", "hero_monk", "hero_guard"}};
    static constexpr std::array<Color, 12> kMaterials = {{{176, 124, 72, 255},
                                                          {160, 160, 150, 255},
                                                          {222, 134, 74, 255},
                                                          {130, 150, 172, 255},
                                                          {226, 230, 240, 255},
                                                          {250, 200, 60, 255},
                                                          {96, 204, 144, 255},
                                                          {140, 222, 255, 255},
                                                          {255, 112, 52, 255},
                                                          {186, 124, 255, 255},
                                                          {96, 130, 255, 255},
                                                          {255, 244, 190, 255}}};
    const int level = std::max(1, NumberInName(name, 1));
    // Six levels, one for each class, share a tier: 1 to 6 give tier 0, 7 to 12 give tier 1. From
    // level 67 on the tier stays at 11 while the classes keep cycling.
    const int tier = std::min((level - 1) / 6, static_cast<int>(kMaterials.size()) - 1);
    const Color metal = kMaterials[static_cast<size_t>(tier)];
    const float u = canvas.Unit();
    const Vec2 c = canvas.Center();
    // Tiers count from 0, so 9 means the tenth material; the tests for the frame and the crown are
    // offset in the same way.
    if (tier >= 9) {
        // The glow: a soft sunburst behind the medal.
        canvas.Fill(Star(c, 0.5f * u, 0.4f * u, 12), WithAlpha(Lighter(metal, 0.5f), 150));
        canvas.Fill(Circle(c, 0.47f * u), WithAlpha(kWhite, 110));
    }
    // The ground is a darkened form of the material's colour, so the lighter class picture stands
    // out on it.
    const Color ground = Darker(metal, 0.55f);
    canvas.Fill(Circle(c, 0.43f * u),
                VerticalGradient(Lighter(ground, 0.25f), Darker(ground, 0.35f), c.y - 0.43f * u,
                                 c.y + 0.43f * u));
    if (tier >= 2) {
        // Tiers 2 to 4 have a silver frame, later ones gold. The thin dark ring at 0.455 units
        // lies where a stroke 0.05 wide and centred on 0.43 ends.
        const Color frame = tier >= 5 ? kGold : Color{210, 214, 224, 255};
        canvas.Fill(Stroke(Circle(c, 0.43f * u), 0.05f * u), frame);
        canvas.Fill(Stroke(Circle(c, 0.455f * u), 0.012f * u), Darker(frame, 0.45f));
    }
    const bool crowned = tier >= 6;
    const float side = 0.66f * u;
    // The picture moves down by 0.06 units under a crown and stays centred without one.
    const Vec2 artCenter{c.x, c.y + (crowned ? 0.06f : 0.0f) * u};
    PaintArt(canvas, kClasses[static_cast<size_t>(level - 1) % kClasses.size()], artCenter, side,
             VerticalGradient(Lighter(metal, 0.55f), metal, artCenter.y - side / 2,
                              artCenter.y + side / 2),
             Darker(metal, 0.7f), std::max(1, static_cast<int>(0.025f * u)));
    if (crowned) {
        PaintArt(canvas, "crown", {c.x, c.y - 0.36f * u}, 0.3f * u, Solid(kGold), kOutline,
                 std::max(1, static_cast<int>(0.015f * u)));
    }
    const int stars = tier % 3 + 1;
    for (int i = 0; i < stars; ++i) {
        // Subtracting (stars - 1) / 2 centres the row: three stars stand at -0.16, 0 and 0.16
        // units, two at -0.08 and 0.08. The larger dark star painted first becomes the outline of
        // the gold one.
        Vec2 at{c.x + (static_cast<float>(i) - (stars - 1) / 2.0f) * 0.16f * u, c.y + 0.4f * u};
        canvas.Fill(Star(at, 0.085f * u, 0.04f * u, 5), kOutline);
        canvas.Fill(Star(at, 0.065f * u, 0.03f * u, 5), kGold);
    }
}

void PaintEnemy(Canvas& canvas, std::string_view name) {
    Creature(canvas, name, false);
}

void PaintBoss(Canvas& canvas, std::string_view name) {
    Creature(canvas, name, true);
}

void PaintRedPacket(Canvas& canvas, std::string_view name) {
    (void)name;
    float u = canvas.Unit();
    float w = static_cast<float>(canvas.Width());
    float hgt = static_cast<float>(canvas.Height());
    Vec2 c = canvas.Center();
    // Keep a portrait envelope whatever the canvas shape.
    Vec2 half{std::min(w * 0.42f, hgt * 0.34f), std::min(hgt * 0.46f, w * 0.58f)};
    // The half sizes in half come from both canvas sides: a 200 by 100 canvas gives 34 by 46, a
    // 100 by 200 canvas 42 by 58, both taller than wide.
    Shape body = RoundedBox(c, half, 0.08f * u);
    Color red{226, 48, 38, 255};
    canvas.Fill(body, VerticalGradient(Color{240, 70, 55, 255}, Color{180, 20, 20, 255},
                                       c.y - half.y, c.y + half.y));
    float flapBottom = c.y - half.y * 0.2f;
    // The ellipse is wider than the envelope and its lowest point falls exactly on flapBottom,
    // where the seal is centred. Intersecting it with the body cuts off what would stick out at
    // the sides and the top.
    Shape flap = Intersect(
        Ellipse({c.x, flapBottom - half.y * 0.55f}, {half.x * 1.25f, half.y * 0.55f}), body);
    canvas.Fill(flap, Darker(red, 0.2f));
    // Stroked after the flap, so the dark edge also runs over the flap's sides.
    canvas.Fill(Stroke(body, std::max(1.0f, 0.025f * u)), Darker(red, 0.5f));
    Vec2 seal{c.x, flapBottom};
    float r = std::min(half.x, half.y) * 0.36f;
    FillShaded(canvas, Circle(seal, r), kGold, std::max(1.0f, 0.02f * u));
    canvas.Fill(RoundedBox(seal, {r * 0.32f, r * 0.32f}, r * 0.08f), kDarkGold);
}

// Builds a chest from overlapping parts, with w and hh as half sizes limited by both canvas sides.
// The parts are painted body, lid, bands, lock, and each hides the seams of those before it.
void PaintBox(Canvas& canvas, std::string_view name) {
    uint32_t h = StableHash(name);
    float u = canvas.Unit();
    Vec2 c = canvas.Center();
    float w = std::min(canvas.Width() * 0.46f, canvas.Height() * 0.5f);
    float hh = std::min(canvas.Height() * 0.4f, canvas.Width() * 0.4f);
    Color wood = Hsv(25 + static_cast<float>(h % 15), 0.65f, 0.62f);
    // The lid reaches from -1.0 to -0.1 hh around the centre and the body from -0.27 to 0.97 hh.
    // The overlap leaves no gap, and as the lid is painted later its lower edge is the visible
    // seam.
    Shape lid = RoundedBox({c.x, c.y - hh * 0.55f}, {w, hh * 0.45f}, 0.1f * u);
    Shape body = RoundedBox({c.x, c.y + hh * 0.35f}, {w, hh * 0.62f}, 0.05f * u);
    FillShaded(canvas, body, wood, 0.03f * u);
    FillShaded(canvas, lid, Lighter(wood, 0.12f), 0.03f * u);
    // The bands run over both lid and body, 0.6 of the half width to either side of the centre.
    for (float side : {-0.6f, 0.6f}) {
        Shape band =
            RoundedBox({c.x + side * w, c.y - hh * 0.05f}, {0.05f * u, hh * 0.98f}, 0.01f * u);
        FillShaded(canvas, band, kGold, 0.012f * u);
    }
    // Centred at -0.1 hh, right on the lower edge of the lid, so it appears to hold lid and body
    // together.
    Shape lock = RoundedBox({c.x, c.y - hh * 0.1f}, {0.09f * u, 0.11f * u}, 0.03f * u);
    FillShaded(canvas, lock, kGold, 0.015f * u);
    canvas.Fill(Circle({c.x, c.y - hh * 0.12f}, 0.025f * u), kOutline);
}

// Looks the name up in a table and paints one of three forms: the picture alone in gold, the
// picture on a coloured badge, or, for a name not in the table, a badge with an emblem chosen by
// hash.
void PaintIcon(Canvas& canvas, std::string_view name) {
    // Icons with a picture of their own: the art on a badge of the given hue (a negative
    // hue: the art alone, in gold).
    struct IconArt {
        // Has to be written in lower case, as the search lowers the letters of the requested name
        // but not these.
        std::string_view sprite;
        std::string_view art;
        float hue;
    };
    static constexpr std::array<IconArt, 16> kIcons = {{
        {"ui_icon_sign", "sign", 200},
        {"ui_icon_zp", "roulette", 30},
        {"ui_icon_task", "task", 120},
        {"ui_icon_qrmb", "seven", 330},
        {"ui_icon_tj", "book", 265},
        {"ui_icon_yj", "research", 185},
        {"ui_icon_fl", "benefit", 5},
        {"ui_icon_winphone", "phone", 215},
        {"ui_icon_yxjl", "levelup", 45},
        {"ui_icon_dj", "levelup", 45},
        {"ui_icon_fh", "bonus", 15},
        {"ui_icon_energy", "energy", -1},
        {"ui_icon_mf", "energy", -1},
        {"ui_icon_fail", "defeat", 0},
        {"ui_icon_win", "victory", 48},
        {"ui_icon_coin", "coin", -1},
    }};
    const float u = canvas.Unit();
    const Vec2 c = canvas.Center();
    const IconArt* icon = nullptr;
    for (const IconArt& row : kIcons) {
        // The sizes are compared first because this form of std::equal reads as many characters
        // from the row as name has. Whole names must match, so "ui_icon_winphone" does not find
        // the row of "ui_icon_win".
        if (row.sprite.size() == name.size() &&
            std::equal(name.begin(), name.end(), row.sprite.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == b;
            })) {
            icon = &row;
        }
    }
    if (icon != nullptr && icon->hue < 0) {
        PaintArt(canvas, icon->art, c, 0.94f * u,
                 VerticalGradient(Color{255, 240, 120, 255}, Color{255, 170, 20, 255},
                                  c.y - 0.47f * u, c.y + 0.47f * u),
                 Color{120, 60, 10, 255}, std::max(1, static_cast<int>(0.04f * u)));
        return;
    }
    // A hue of exactly 0 selects a darker, more saturated red, which gives the defeat badge a
    // sombre look. Names without a row take their hue from the hash.
    const Color base = icon != nullptr ? Hsv(icon->hue, icon->hue == 0 ? 0.7f : 0.62f,
                                             icon->hue == 0 ? 0.55f : 0.88f)
                                       : Hsv(static_cast<float>(StableHash(name) % 360), 0.6f, 0.9f);
    FillShaded(canvas, Circle(c, 0.45f * u), base, 0.04f * u);
    canvas.Fill(Stroke(Circle(c, 0.38f * u), 0.02f * u), WithAlpha(kWhite, 120));
    if (icon == nullptr) {
        // The shift by 11 keeps the emblem from simply following the hue, which uses the same hash
        // unshifted.
        canvas.Fill(EmblemShape(static_cast<int>((StableHash(name) >> 11) % 6), c, 0.22f * u),
                    kWhite);
        return;
    }
    PaintArt(canvas, icon->art, c, 0.6f * u,
             VerticalGradient(kWhite, Color{255, 236, 200, 255}, c.y - 0.3f * u, c.y + 0.3f * u),
             Darker(base, 0.6f), std::max(1, static_cast<int>(0.02f * u)));
}

void PaintEffect(Canvas& canvas, std::string_view name) {
    const float u = canvas.Unit();
    const Vec2 c = canvas.Center();
    // Just this exact name gives the four-pointed spark; other names fall through to the glow.
    if (name == "fx_spark") {
        canvas.Fill(Star(c, 0.5f * u, 0.12f * u, 4), WithAlpha(kWhite, 230));
        canvas.Fill(Circle(c, 0.14f * u), kWhite);
        return;
    }
    // fx_glow (and any other effect name): a soft white disc, brightest at the centre.
    for (int ring = 0; ring < 8; ++ring) {
        // The radii shrink from 0.5 to 0.115 units, so the rim is covered by one faint disc and
        // the centre by all eight. With ordinary alpha blending the opacity grows from about 0.13
        // at the edge to about 0.68 in the middle.
        canvas.Fill(Circle(c, (0.5f - ring * 0.055f) * u), WithAlpha(kWhite, 34));
    }
}

// Paints a rim and scale marks but no filling, so the inside of the gauge stays as the canvas had
// it, apart from the marks.
void PaintGauge(Canvas& canvas, std::string_view name) {
    (void)name;
    const float w = static_cast<float>(canvas.Width());
    const float h = static_cast<float>(canvas.Height());
    const float u = canvas.Unit();
    const Vec2 c = canvas.Center();
    const float rim = std::max(2.0f, 0.09f * u);
    // The outline is inset by half the rim and one more pixel, because a stroke centred on it
    // reaches half its width outwards and would otherwise be cut off at the canvas edge.
    const Shape glass = RoundedBox(c, {w / 2 - rim / 2 - 1, h / 2 - rim / 2 - 1}, 0.3f * u);
    canvas.Fill(Stroke(glass, rim), VerticalGradient(Lighter(kGold, 0.3f), kDarkGold, 0, h));
    canvas.Fill(Stroke(glass, std::max(1.0f, rim * 0.25f)), WithAlpha(kOutline, 160));
    for (int mark = 1; mark <= 3; ++mark) {
        // The marks stand at a quarter, half and three quarters of the height, just inside the
        // right rim: from 0.24 to 0.04 units left of it.
        const float y = h * static_cast<float>(mark) / 4;
        canvas.Fill(RoundedBox({w - rim - 0.14f * u, y}, {0.1f * u, std::max(0.6f, 0.02f * u)}, 0),
                    WithAlpha(kWhite, 150));
    }
}

void PaintCloseButton(Canvas& canvas, std::string_view name) {
    (void)name;
    const float u = canvas.Unit();
    const Vec2 c = canvas.Center();
    const Color red{214, 56, 48, 255};
    canvas.Fill(Circle({c.x, c.y + 0.03f * u}, 0.45f * u), WithAlpha(kOutline, 110));
    // No outline here, since the white ring stroked next takes its place.
    FillShaded(canvas, Circle(c, 0.43f * u), red, 0.0f);
    canvas.Fill(Stroke(Circle(c, 0.43f * u), 0.06f * u), kWhite);
    // The cross: two rounded bars.
    for (float sign : {-1.0f, 1.0f}) {
        const float a = 0.2f * u, t = 0.055f * u;
        // A sign of 1 gives the bar from top left to bottom right, and -1 mirrors it vertically.
        // With a unit of 100, a is 20 and t is 5.5, so the first bar has its corners at (-20,
        // -14.5), (-14.5, -20), (20, 14.5) and (14.5, 20) around the centre.
        canvas.Fill(Polygon({{c.x - a, c.y - sign * (a - t)},
                             {c.x - a + t, c.y - sign * a},
                             {c.x + a, c.y + sign * (a - t)},
                             {c.x + a - t, c.y + sign * a}}),
                    kWhite);
    }
}

// Layers a translucent gold halo, a night blue disc with a gold ring, the logo picture and a
// crown. The picture sits below the centre to leave room for the crown, and its gradient from
// -0.22 to 0.34 units matches its own top and bottom.
void PaintLogo(Canvas& canvas, std::string_view name) {
    (void)name;
    const float u = canvas.Unit();
    const Vec2 c = canvas.Center();
    const Color night{40, 52, 110, 255};
    canvas.Fill(Circle(c, 0.47f * u), WithAlpha(kGold, 90));
    canvas.Fill(Circle(c, 0.42f * u),
                VerticalGradient(Lighter(night, 0.3f), Darker(night, 0.3f), c.y - 0.42f * u,
                                 c.y + 0.42f * u));
    canvas.Fill(Stroke(Circle(c, 0.42f * u), 0.04f * u), kGold);
    PaintArt(canvas, "logo", {c.x, c.y + 0.06f * u}, 0.56f * u,
             VerticalGradient(kWhite, Color{190, 200, 220, 255}, c.y - 0.22f * u, c.y + 0.34f * u),
             kOutline, std::max(1, static_cast<int>(0.02f * u)));
    PaintArt(canvas, "crown", {c.x, c.y - 0.3f * u}, 0.26f * u, Solid(kGold), kOutline,
             std::max(1, static_cast<int>(0.015f * u)));
}

void PaintFlower(Canvas& canvas, std::string_view name) {
    (void)name;
    float u = canvas.Unit();
    Vec2 c = canvas.Center();
    Color petal{245, 120, 170, 255};
    for (int i = 0; i < 5; ++i) {
        float a = Rad(72.0f * i);
        // Sine for x and negative cosine for y put the first petal at the top and the others
        // clockwise from it, 72 degrees apart. Neighbouring centres are about 0.28 units apart,
        // less than a petal's width of 0.38, so each petal overlaps the one before.
        Vec2 p{c.x + 0.24f * u * std::sin(a), c.y - 0.24f * u * std::cos(a)};
        FillShaded(canvas, Circle(p, 0.19f * u), petal, 0.02f * u);
    }
    // Painted last, as it has to cover the middle, where the petals end 0.05 units from the
    // centre.
    FillShaded(canvas, Circle(c, 0.14f * u), kGold, 0.02f * u);
}

void PaintAvatar(Canvas& canvas, std::string_view name) {
    static constexpr std::array<std::string_view, 12> kFaces = {
        {"head_baby", "head_doctor", "head_nun", "head_elf", "head_witch", "head_cyborg",
         "head_ninja", "head_viking", "head_officer", "head_pirate", "head_clown", "head_cook"}};
    // A name without digits gets a number from 1 to 15 out of its hash.
    const int n = std::max(1, NumberInName(name, static_cast<int>(StableHash(name) % 15) + 1));
    const float u = canvas.Unit();
    const Vec2 c = canvas.Center();
    // Steps of 168° give the fifteen avatars fifteen hues, neighbours far apart.
    const Color base = Hsv(static_cast<float>(n * 168 % 360), 0.55f, 0.85f);
    FillShaded(canvas, Circle(c, 0.47f * u), base, 0.04f * u);
    canvas.Fill(Stroke(Circle(c, 0.4f * u), 0.02f * u), WithAlpha(kWhite, 120));
    // The twelve faces repeat before the fifteen hues do: avatar 13 has the face of avatar 1, but
    // hue 24 instead of 168.
    PaintArt(canvas, kFaces[static_cast<size_t>(n - 1) % kFaces.size()], c, 0.66f * u,
             VerticalGradient(kWhite, Color{255, 236, 200, 255}, c.y - 0.33f * u, c.y + 0.33f * u),
             Darker(base, 0.6f), std::max(1, static_cast<int>(0.02f * u)));
}

// Paints a raised button from back to front: a dark copy as its lower edge, the shaded face, a
// gloss and an outline. The name affects nothing but the colour, and the shape follows the canvas.
void PaintButton(Canvas& canvas, std::string_view name) {
    static constexpr std::array<Color, 5> kPalette = {{{76, 175, 80, 255},
                                                       {255, 152, 0, 255},
                                                       {33, 150, 243, 255},
                                                       {255, 193, 7, 255},
                                                       {244, 67, 54, 255}}};
    Color base = kPalette[StableHash(name) % kPalette.size()];
    float w = static_cast<float>(canvas.Width());
    float h = static_cast<float>(canvas.Height());
    Vec2 c = canvas.Center();
    float radius = std::min(w, h) * 0.45f;
    float shadow = std::max(1.0f, h * 0.06f);
    // Half the shadow is taken off the height so that face and shadow both fit. On a canvas 50
    // high the shadow is 3 and half.y is 22.5: the face covers 1 to 46 and the dark copy 4 to 49,
    // which leaves 3 pixels showing below.
    Vec2 half{w / 2 - 1, h / 2 - 1 - shadow / 2};
    canvas.Fill(RoundedBox({c.x, c.y + shadow / 2}, half, radius), Darker(base, 0.4f));
    Shape face = RoundedBox({c.x, c.y - shadow / 2}, half, radius);
    canvas.Fill(face, VerticalGradient(Lighter(base, 0.3f), base, c.y - half.y, c.y + half.y));
    // The gloss stays in the upper half of the face, from 0.88 to 0.12 of half.y above the canvas
    // centre.
    canvas.Fill(RoundedBox({c.x, c.y - half.y * 0.5f}, {half.x - radius * 0.3f, half.y * 0.38f},
                           radius * 0.6f),
                WithAlpha(kWhite, 70));
    canvas.Fill(Stroke(face, std::max(1.0f, h * 0.03f)), Darker(base, 0.3f));
}

// Several keys may share a painter, and some keys begin with another key, as ui_icon_hua does with
// ui_icon_. The shorter key stands first in places, so a lookup that took the first matching
// prefix would send flowers and the logo to PaintIcon. Keep this in mind when changing the lookup
// or adding keys.
std::vector<std::pair<std::string, SpriteFamilyPainter>> BuiltInSpriteFamilies() {
    return {
        {"hero", PaintHero},
        {"role", PaintHero},
        {"enemy", PaintEnemy},
        {"monster", PaintEnemy},
        {"boss", PaintBoss},
        {"red", PaintRedPacket},
        {"ui_icon_hb", PaintRedPacket},
        {"box", PaintBox},
        {"ui_icon_box", PaintBox},
        {"ui_icon_", PaintIcon},
        {"ui_icon_hua", PaintFlower},
        {"icon_head_", PaintAvatar},
        {"btn_", PaintButton},
        {"ui_btn_", PaintButton},
        {"ui_btn_close", PaintCloseButton},
        {"ui_icon_logo", PaintLogo},
        {"fx_", PaintEffect},
        {"gauge_", PaintGauge},
    };
}

}  // namespace quox
