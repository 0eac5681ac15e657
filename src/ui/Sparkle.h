#pragma once
// Short effects a player feels, drawn by the node itself on the frame thread (no child nodes,
// a handful of sprites a frame while playing, nothing once done):
// - Sparkle: a burst of sparks flying out of (or raining over) the node with a glow that
//   swells and fades behind them: the merge burst and level-up glow on a cell, the coin
//   shower over a big reward;
// - EdgeFlash: the window's edges flash red and fade, when an enemy breaks through.

#include <memory>
#include <string>

#include "platform/Geometry.h"
#include "platform/Node.h"

namespace quox {

// What the effects share: a run of a fixed number of seconds, started by Play.
class TimedFx : public Node {
public:
    // Starts (or restarts) the effect.
    void Play() { _time = 0; }
    bool Playing() const { return _time < _seconds; }

protected:
    TimedFx(std::string name, float seconds);
    TimedFx(const TimedFx& other, CloneTag tag);
    void Update(float dt) override;
    // How far the run is, 0 at Play to 1 at its end.
    float Progress() const { return _time / _seconds; }

private:
    float _seconds;
    float _time;  // _seconds when not playing
};

class Sparkle : public TimedFx {
public:
    struct Style {
        std::string spark = "fx_spark";  // the sprite of one spark
        Color sparkColor{255, 240, 170, 255};
        int count = 12;
        Vec2 sparkSize{34, 34};
        float speed = 300;   // world units per second at the start
        float gravity = 0;   // world units per second², pulling down
        float seconds = 0.6f;
        bool rain = false;   // sparks fall from above the node instead of flying out
        std::string glow = "fx_glow";  // empty: no glow
        Color glowColor{255, 230, 120, 220};
        float glowScale = 1.6f;  // the glow grows from the node's size to this many times it
    };

    // The merge burst with the level-up glow, the gold coin shower.
    static Style MergeBurst();
    static Style CoinShower();

    Sparkle(std::string name, Style style);
    Sparkle(const Sparkle& other, CloneTag tag);

protected:
    void Draw(IRenderer& renderer) const override;
    std::unique_ptr<Node> CloneSelf() const override;

private:
    Style _style;
};

class EdgeFlash : public TimedFx {
public:
    // How long a flash lasts, and the band's width in world units.
    static constexpr float Seconds = 0.7f;
    static constexpr float Band = 46;

    // Bands along the edges of an area of size (world units) centred on the world's origin
    // (the game's screen, wherever the node sits); it plays each time it is shown.
    EdgeFlash(std::string name, Vec2 area, Color color);
    EdgeFlash(const EdgeFlash& other, CloneTag tag);

protected:
    void OnEnable() override { Play(); }
    void Draw(IRenderer& renderer) const override;
    std::unique_ptr<Node> CloneSelf() const override;

private:
    Vec2 _area;
    Color _color;
};

}  // namespace quox
