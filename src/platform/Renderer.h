#pragma once
// What widgets draw with. Rectangles are in world units (reference layout); the backend
// maps them to pixels. The SDL backend paints sprites from their names.

#include <string>

#include "platform/Geometry.h"

namespace quox {

// Horizontal placement of a text in its rectangle (vertically it is centred).
enum class TextAlign { Left = 0, Center = 1, Right = 2 };
// How an image is cut by its fill amount: Horizontal keeps the left part, Vertical the
// bottom part, Radial360 a clockwise sector from the top.
enum class FillMethod { None = 0, Horizontal = 1, Vertical = 2, Radial360 = 3 };

struct SpriteDraw {
    std::string sprite;  // sprite name; empty draws a plain rectangle in color
    Rect rect;           // world units, before rotation about its centre
    Color color;
    float rotation = 0;  // degrees
    bool grey = false;
    FillMethod fill = FillMethod::None;
    float fillAmount = 1;
};

struct TextDraw {
    std::string text;  // UTF-8
    Rect rect;
    int fontSize = 28;
    Color color = Color::Black();
    TextAlign align = TextAlign::Center;
    bool bold = false;
};

class IRenderer {
public:
    virtual ~IRenderer() = default;
    // Draws a sprite (its colour multiplied by color), or a plain rectangle when unnamed.
    virtual void DrawSprite(const SpriteDraw& d) = 0;
    // Draws one text inside rect (font size in world units).
    virtual void DrawText(const TextDraw& d) = 0;
    // Limits drawing to a world rectangle (intersected with the current clip) until the
    // matching PopClip.
    virtual void PushClip(const Rect& r) = 0;
    virtual void PopClip() = 0;
};

}  // namespace quox
