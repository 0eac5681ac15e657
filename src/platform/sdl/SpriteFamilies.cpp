#include "platform/sdl/SpriteFamilies.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>
#include <string>

namespace quox {

namespace {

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
    canvas.Fill(shape, VerticalGradient(Lighter(base, 0.35f), Darker(base, 0.25f),
                                        shape.bounds.minY, shape.bounds.maxY));
    if (outline > 0)
        canvas.Fill(Stroke(shape, outline), Darker(base, 0.55f));
}

void Eyes(Canvas& canvas, Vec2 c, float u, float spread, float size, Color pupil) {
    for (float side : {-1.0f, 1.0f}) {
        Vec2 eye{c.x + side * spread * u, c.y};
        canvas.Fill(Circle(eye, size * u), kWhite);
        canvas.Fill(Circle({eye.x + side * -0.01f * u, eye.y + 0.01f * u}, size * 0.55f * u),
                    pupil);
        canvas.Fill(Circle({eye.x - 0.02f * u, eye.y - 0.025f * u}, size * 0.18f * u), kWhite);
        // An angry brow over each eye.
        float bx = eye.x, by = eye.y - size * 1.25f * u;
        canvas.Fill(Polygon({{bx - side * size * 1.1f * u, by - size * 0.35f * u},
                             {bx + side * size * 1.0f * u, by + size * 0.25f * u},
                             {bx + side * size * 0.9f * u, by + size * 0.55f * u},
                             {bx - side * size * 1.1f * u, by - size * 0.05f * u}}),
                    kOutline);
    }
}

void Creature(Canvas& canvas, std::string_view name, bool boss) {
    uint32_t h = StableHash(name);
    int n = NumberInName(name, static_cast<int>(h % 97));
    float u = canvas.Unit();
    Vec2 c = canvas.Center();
    float hue =
        boss ? 350.0f - static_cast<float>(n % 4) * 12 : 70.0f + static_cast<float>((n * 53) % 220);
    Color body = boss ? Hsv(hue, 0.75f, 0.6f) : Hsv(hue, 0.55f, 0.78f);
    float top = boss ? 0.16f : 0.08f;  // room for the crown
    Vec2 bodyCenter{c.x, c.y + (top + 0.04f) * u / 2};
    Vec2 radii{0.44f * u, (0.44f - top / 2) * u};

    // Horns (or spikes) behind the body.
    int horns = n % 3;
    for (int i = 0; i < horns + 1 && !boss; ++i) {
        float side = horns == 0 ? 0 : (i - horns / 2.0f) / std::max(1.0f, horns / 2.0f);
        float x = c.x + side * 0.22f * u;
        float baseY = bodyCenter.y - radii.y * 0.8f;
        canvas.Fill(
            Polygon({{x - 0.08f * u, baseY}, {x + 0.08f * u, baseY}, {x, baseY - 0.2f * u}}),
            Darker(body, 0.3f));
    }
    Shape shell = Ellipse(bodyCenter, radii);
    FillShaded(canvas, shell, body, 0.035f * u);
    // Belly.
    canvas.Fill(
        Ellipse({bodyCenter.x, bodyCenter.y + radii.y * 0.35f}, {radii.x * 0.55f, radii.y * 0.45f}),
        WithAlpha(Lighter(body, 0.45f), 200));
    Vec2 eyes{c.x, bodyCenter.y - radii.y * 0.2f};
    Eyes(canvas, eyes, u, boss ? 0.15f : 0.13f, boss ? 0.095f : 0.08f,
         boss ? Color{220, 20, 20, 255} : kOutline);
    // Mouth with two fangs.
    Vec2 m{c.x, bodyCenter.y + radii.y * 0.32f};
    canvas.Fill(Ellipse(m, {0.14f * u, 0.05f * u}), kOutline);
    for (float side : {-1.0f, 1.0f}) {
        float fx = m.x + side * 0.06f * u;
        canvas.Fill(Polygon({{fx - 0.025f * u, m.y - 0.03f * u},
                             {fx + 0.025f * u, m.y - 0.03f * u},
                             {fx, m.y + 0.03f * u}}),
                    kWhite);
    }
    if (boss) {
        float crownBase = bodyCenter.y - radii.y * 0.86f;
        float w = 0.2f * u;
        Shape crown = Polygon({{c.x - w, crownBase},
                               {c.x - w * 1.1f, crownBase - 0.17f * u},
                               {c.x - w * 0.5f, crownBase - 0.08f * u},
                               {c.x, crownBase - 0.2f * u},
                               {c.x + w * 0.5f, crownBase - 0.08f * u},
                               {c.x + w * 1.1f, crownBase - 0.17f * u},
                               {c.x + w, crownBase}});
        FillShaded(canvas, crown, kGold, 0.02f * u);
        canvas.Fill(Circle({c.x, crownBase - 0.06f * u}, 0.03f * u), Color{220, 30, 60, 255});
    }
}

}  // namespace

int NumberInName(std::string_view name, int fallback) {
    size_t end = name.size();
    while (end > 0 && !std::isdigit(static_cast<unsigned char>(name[end - 1])))
        --end;
    if (end == 0)
        return fallback;
    size_t begin = end;
    while (begin > 0 && std::isdigit(static_cast<unsigned char>(name[begin - 1])))
        --begin;
    if (end - begin > 6)
        begin = end - 6;  // keeps it in int range
    return std::stoi(std::string(name.substr(begin, end - begin)));
}

void PaintGeneric(Canvas& canvas, std::string_view name) {
    uint32_t h = StableHash(name);
    float u = canvas.Unit();
    Vec2 c = canvas.Center();
    Color base = Hsv(static_cast<float>(h % 360), 0.35f + (h >> 9) % 20 / 100.0f, 0.86f);
    Shape panel = RoundedBox(c, {canvas.Width() / 2.0f - 1, canvas.Height() / 2.0f - 1}, 0.18f * u);
    FillShaded(canvas, panel, base, std::max(1.5f, 0.04f * u));
    // Square-ish sprites (icons, tiles) get an emblem; long panels and bars stay plain.
    float aspect = static_cast<float>(canvas.Width()) / static_cast<float>(canvas.Height());
    if (aspect > 0.67f && aspect < 1.5f) {
        canvas.Fill(EmblemShape(static_cast<int>((h >> 13) % 6), c, 0.26f * u),
                    WithAlpha(Lighter(base, 0.6f), 210));
    }
}

void PaintHero(Canvas& canvas, std::string_view name) {
    int level = std::max(1, NumberInName(name, 1));
    int shape = (level - 1) % 6;
    int tier = (level - 1) / 6;
    float u = canvas.Unit();
    Vec2 c = canvas.Center();
    Color base = Hsv(static_cast<float>(tier) * 137.5f + 10, 0.6f + (tier % 3) * 0.1f, 0.92f);
    if (tier >= 4) {
        // Higher tiers get a gold halo.
        canvas.Fill(Circle(c, 0.48f * u), WithAlpha(kGold, 120));
    }
    Shape outer = EmblemShape(shape, c, 0.42f * u);
    FillShaded(canvas, outer, base, 0.045f * u);
    canvas.Fill(EmblemShape(shape, {c.x, c.y - 0.04f * u}, 0.24f * u), WithAlpha(kWhite, 70));
    if (tier >= 8)
        canvas.Fill(Stroke(Circle(c, 0.47f * u), 0.025f * u), kDarkGold);
    std::string digits = std::to_string(level);
    Vec2 at{c.x, c.y + 0.08f * u};
    float height = 0.24f * u;
    canvas.DrawDigits(digits, {at.x + 0.015f * u, at.y + 0.015f * u}, height,
                      WithAlpha(kOutline, 200));
    canvas.DrawDigits(digits, at, height, kWhite);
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
    Shape body = RoundedBox(c, half, 0.08f * u);
    Color red{226, 48, 38, 255};
    canvas.Fill(body, VerticalGradient(Color{240, 70, 55, 255}, Color{180, 20, 20, 255},
                                       c.y - half.y, c.y + half.y));
    float flapBottom = c.y - half.y * 0.2f;
    Shape flap = Intersect(
        Ellipse({c.x, flapBottom - half.y * 0.55f}, {half.x * 1.25f, half.y * 0.55f}), body);
    canvas.Fill(flap, Darker(red, 0.2f));
    canvas.Fill(Stroke(body, std::max(1.0f, 0.025f * u)), Darker(red, 0.5f));
    Vec2 seal{c.x, flapBottom};
    float r = std::min(half.x, half.y) * 0.36f;
    FillShaded(canvas, Circle(seal, r), kGold, std::max(1.0f, 0.02f * u));
    canvas.Fill(RoundedBox(seal, {r * 0.32f, r * 0.32f}, r * 0.08f), kDarkGold);
}

void PaintBox(Canvas& canvas, std::string_view name) {
    uint32_t h = StableHash(name);
    float u = canvas.Unit();
    Vec2 c = canvas.Center();
    float w = std::min(canvas.Width() * 0.46f, canvas.Height() * 0.5f);
    float hh = std::min(canvas.Height() * 0.4f, canvas.Width() * 0.4f);
    Color wood = Hsv(25 + static_cast<float>(h % 15), 0.65f, 0.62f);
    Shape lid = RoundedBox({c.x, c.y - hh * 0.55f}, {w, hh * 0.45f}, 0.1f * u);
    Shape body = RoundedBox({c.x, c.y + hh * 0.35f}, {w, hh * 0.62f}, 0.05f * u);
    FillShaded(canvas, body, wood, 0.03f * u);
    FillShaded(canvas, lid, Lighter(wood, 0.12f), 0.03f * u);
    for (float side : {-0.6f, 0.6f}) {
        Shape band =
            RoundedBox({c.x + side * w, c.y - hh * 0.05f}, {0.05f * u, hh * 0.98f}, 0.01f * u);
        FillShaded(canvas, band, kGold, 0.012f * u);
    }
    Shape lock = RoundedBox({c.x, c.y - hh * 0.1f}, {0.09f * u, 0.11f * u}, 0.03f * u);
    FillShaded(canvas, lock, kGold, 0.015f * u);
    canvas.Fill(Circle({c.x, c.y - hh * 0.12f}, 0.025f * u), kOutline);
}

void PaintIcon(Canvas& canvas, std::string_view name) {
    uint32_t h = StableHash(name);
    float u = canvas.Unit();
    Vec2 c = canvas.Center();
    Color base = Hsv(static_cast<float>(h % 360), 0.6f, 0.9f);
    FillShaded(canvas, Circle(c, 0.45f * u), base, 0.04f * u);
    canvas.Fill(Stroke(Circle(c, 0.38f * u), 0.02f * u), WithAlpha(kWhite, 120));
    canvas.Fill(EmblemShape(static_cast<int>((h >> 11) % 6), c, 0.22f * u), kWhite);
}

void PaintFlower(Canvas& canvas, std::string_view name) {
    (void)name;
    float u = canvas.Unit();
    Vec2 c = canvas.Center();
    Color petal{245, 120, 170, 255};
    for (int i = 0; i < 5; ++i) {
        float a = Rad(72.0f * i);
        Vec2 p{c.x + 0.24f * u * std::sin(a), c.y - 0.24f * u * std::cos(a)};
        FillShaded(canvas, Circle(p, 0.19f * u), petal, 0.02f * u);
    }
    FillShaded(canvas, Circle(c, 0.14f * u), kGold, 0.02f * u);
}

void PaintAvatar(Canvas& canvas, std::string_view name) {
    int n = NumberInName(name, static_cast<int>(StableHash(name) % 15));
    float u = canvas.Unit();
    Vec2 c = canvas.Center();
    Color tile = Hsv(static_cast<float>(n) * 24, 0.45f, 0.85f);
    Shape frame = RoundedBox(c, {canvas.Width() / 2.0f - 1, canvas.Height() / 2.0f - 1}, 0.16f * u);
    canvas.Fill(
        frame, VerticalGradient(Lighter(tile, 0.3f), tile, 0, static_cast<float>(canvas.Height())));
    std::array<Color, 4> skins = {
        {{255, 219, 172, 255}, {241, 194, 125, 255}, {224, 172, 105, 255}, {198, 134, 66, 255}}};
    std::array<Color, 5> hairs = {{{40, 30, 25, 255},
                                   {90, 56, 37, 255},
                                   {200, 150, 60, 255},
                                   {30, 30, 60, 255},
                                   {150, 40, 40, 255}}};
    Color skin = skins[static_cast<size_t>(n) % skins.size()];
    Color hair = hairs[static_cast<size_t>(n * 7) % hairs.size()];
    Color shirt = Hsv(static_cast<float>(n) * 24 + 180, 0.6f, 0.7f);
    canvas.Fill(Intersect(Ellipse({c.x, c.y + 0.5f * u}, {0.36f * u, 0.3f * u}), frame), shirt);
    Vec2 head{c.x, c.y - 0.06f * u};
    canvas.Fill(Circle({head.x, head.y - 0.03f * u}, 0.23f * u), hair);
    canvas.Fill(Circle(head, 0.2f * u), skin);
    canvas.Fill(Intersect(Circle({head.x, head.y - 0.05f * u}, 0.215f * u),
                          RoundedBox({head.x, head.y - 0.17f * u}, {0.25f * u, 0.09f * u}, 0)),
                hair);
    for (float side : {-1.0f, 1.0f}) {
        canvas.Fill(Circle({head.x + side * 0.075f * u, head.y + 0.02f * u}, 0.025f * u), kOutline);
    }
    canvas.Fill(Stroke(frame, std::max(1.0f, 0.03f * u)), Darker(tile, 0.4f));
}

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
    Vec2 half{w / 2 - 1, h / 2 - 1 - shadow / 2};
    canvas.Fill(RoundedBox({c.x, c.y + shadow / 2}, half, radius), Darker(base, 0.4f));
    Shape face = RoundedBox({c.x, c.y - shadow / 2}, half, radius);
    canvas.Fill(face, VerticalGradient(Lighter(base, 0.3f), base, c.y - half.y, c.y + half.y));
    canvas.Fill(RoundedBox({c.x, c.y - half.y * 0.5f}, {half.x - radius * 0.3f, half.y * 0.38f},
                           radius * 0.6f),
                WithAlpha(kWhite, 70));
    canvas.Fill(Stroke(face, std::max(1.0f, h * 0.03f)), Darker(base, 0.3f));
}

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
    };
}

}  // namespace quox
