/*
 * Draws short effects as a function of one clock: Play sets the time to zero, Update advances it
 * to the run's length, and Draw works out each sprite's place, size and opacity from Progress. No
 * spark keeps state between frames; Scatter returns the same number for the same index and salt,
 * which holds a spark to one path through the run. Sparkle and EdgeFlash share the clock in
 * TimedFx, and their Draw returns at once when it has run out.
 */
#include "ui/Sparkle.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/Renderer.h"

namespace quox {

namespace {

constexpr float kPi = 3.14159265f;

uint8_t Faded(uint8_t alpha, float left) {
    return static_cast<uint8_t>(std::lround(alpha * std::clamp(left, 0.0f, 1.0f)));
}

// A fixed scatter in 0..1 for spark i (the same burst every time, so pictures repeat).
float Scatter(int i, int salt) {
    // Unsigned products wrap, so any index is fine. The salt gives one spark several unrelated
    // values; i = 0 with salt 1 gives 40503, then 158 after the shift, so 0.158.
    const uint32_t h = (static_cast<uint32_t>(i) * 2654435761u) ^ (static_cast<uint32_t>(salt) * 40503u);
    return static_cast<float>((h >> 8) % 1000) / 1000.0f;
}

}  // namespace

// The 0.01 floor keeps Progress from dividing by zero. _time starts at the end of the run, so
// nothing is drawn before Play.
TimedFx::TimedFx(std::string name, float seconds)
    : Node(std::move(name)), _seconds(std::max(seconds, 0.01f)), _time(_seconds) {}

// A copy starts idle even when the source is in the middle of its run.
TimedFx::TimedFx(const TimedFx& other, CloneTag tag)
    : Node(other, tag), _seconds(other._seconds), _time(other._seconds) {}

void TimedFx::Update(float dt) {
    // Stopping exactly at _seconds makes Playing false and keeps Progress from passing 1.
    if (Playing())
        _time = std::min(_seconds, _time + dt);
}

Sparkle::Style Sparkle::MergeBurst() {
    return Style{};
}

Sparkle::Style Sparkle::CoinShower() {
    Style s;
    s.spark = "ui_icon_coin";
    s.count = 18;
    s.sparkSize = {44, 44};
    s.speed = 80;
    s.gravity = 900;
    s.seconds = 1.4f;
    s.rain = true;
    s.glow.clear();
    return s;
}

// The base is initialised before _style, so style.seconds is read before the style is moved from.
Sparkle::Sparkle(std::string name, Style style)
    : TimedFx(std::move(name), style.seconds), _style(std::move(style)) {}

Sparkle::Sparkle(const Sparkle& other, CloneTag tag) : TimedFx(other, tag), _style(other._style) {}

void Sparkle::Draw(IRenderer& renderer) const {
    if (!Playing())
        return;
    const float p = Progress();
    const Rect area = WorldRect();
    const Vec2 scale = WorldScale();
    if (!_style.glow.empty()) {
        SpriteDraw glow;
        glow.sprite = _style.glow;
        // The square root makes the glow swell early: at a quarter of the run it has done half its
        // growth, 1.3 times the size for a glowScale of 1.6.
        const float grow = 1 + (_style.glowScale - 1) * std::sqrt(p);
        glow.rect = {area.center, area.size * grow};
        glow.color = _style.glowColor;
        glow.color.a = Faded(_style.glowColor.a, 1 - p);
        renderer.DrawSprite(glow);
    }
    SpriteDraw spark;
    spark.sprite = _style.spark;
    spark.color = _style.sparkColor;
    for (int i = 0; i < _style.count; ++i) {
        Vec2 at;
        float left = 1 - p;
        if (_style.rain) {
            // Each coin starts at its own moment above the area and falls through it.
            const float start = Scatter(i, 1) * 0.35f;
            // Seconds since this coin's own start, negative while it still waits. With start 0.2,
            // p 0.5 and a 1.4 s run, t is 0.42.
            const float t = (p - start) * _style.seconds;
            if (t < 0)
                continue;
            // Rescaled to the coin's own share of the run, so a late coin also fades out fully by
            // the end; the same numbers give 1 - 0.3 / 0.8 = 0.625.
            left = 1 - (p - start) / (1 - start);
            at = {area.center.x + (Scatter(i, 2) - 0.5f) * area.size.x,
                  area.center.y + area.size.y / 2 - _style.speed * t -
                      _style.gravity * t * t / 2};
            spark.rotation = 360 * Scatter(i, 3) + 240 * t;
        } else {
            // Each spark stays in the first 60% of its own slice of the circle, so the ring looks
            // uneven without sparks swapping places. Twelve sparks have 30 degree slices and under
            // 18 degrees of jitter.
            const float angle = 2 * kPi * (static_cast<float>(i) + Scatter(i, 4) * 0.6f) /
                                static_cast<float>(_style.count);
            const float t = p * _style.seconds;
            const float speed = _style.speed * (0.7f + 0.6f * Scatter(i, 5));
            // Sparks slow as they fly: distance eases out.
            const float travel = speed * t * (1 - 0.5f * p);
            at = {area.center.x + std::cos(angle) * travel * scale.x,
                  area.center.y + std::sin(angle) * travel * scale.y - _style.gravity * t * t / 2};
            spark.rotation = angle * 180 / kPi;
        }
        const float shrink = 0.5f + 0.5f * std::clamp(left, 0.0f, 1.0f);
        spark.rect = {at, {_style.sparkSize.x * scale.x * shrink, _style.sparkSize.y * scale.y * shrink}};
        // The factor 1.5 holds full opacity until left drops below two thirds.
        spark.color.a = Faded(_style.sparkColor.a, left * 1.5f);
        renderer.DrawSprite(spark);
    }
}

std::unique_ptr<Node> Sparkle::CloneSelf() const {
    return std::make_unique<Sparkle>(*this, CloneTag{});
}

EdgeFlash::EdgeFlash(std::string name, Vec2 area, Color color)
    : TimedFx(std::move(name), Seconds), _area(area), _color(color) {}

EdgeFlash::EdgeFlash(const EdgeFlash& other, CloneTag tag)
    : TimedFx(other, tag), _area(other._area), _color(other._color) {}

void EdgeFlash::Draw(IRenderer& renderer) const {
    if (!Playing())
        return;
    // Two quick pulses that die away.
    const float p = Progress();
    // The cosine makes two cycles over the run and swings its factor between 1 and 0.5, while the
    // power term brings the whole to zero. The pulse is 1 at the start, about 0.32 at p = 0.25 and
    // 0.35 at p = 0.5.
    const float pulse = std::pow(1 - p, 1.5f) * (0.75f + 0.25f * std::cos(4 * kPi * p));
    const Vec2 c{};
    const Vec2 half = _area * 0.5f;
    SpriteDraw band;
    band.color = _color;
    for (int layer = 0; layer < 3; ++layer) {
        // Three nested bands, fainter inwards, read as a soft edge.
        const float w = Band * static_cast<float>(3 - layer) / 3;
        // All three layers touch the outer edge, so their overlap is densest there: widths 46,
        // 30.7 and 15.3 at 0.35, 0.6 and 0.85 of the pulse.
        band.color.a = Faded(_color.a, pulse * (0.35f + 0.25f * static_cast<float>(layer)));
        band.rect = {{c.x, c.y + half.y - w / 2}, {_area.x, w}};
        renderer.DrawSprite(band);
        band.rect = {{c.x, c.y - half.y + w / 2}, {_area.x, w}};
        renderer.DrawSprite(band);
        // The side bands are shorter by both horizontal bands, or the corners would be blended
        // twice within a layer.
        band.rect = {{c.x - half.x + w / 2, c.y}, {w, _area.y - 2 * w}};
        renderer.DrawSprite(band);
        band.rect = {{c.x + half.x - w / 2, c.y}, {w, _area.y - 2 * w}};
        renderer.DrawSprite(band);
    }
}

std::unique_ptr<Node> EdgeFlash::CloneSelf() const {
    return std::make_unique<EdgeFlash>(*this, CloneTag{});
}

}  // namespace quox
