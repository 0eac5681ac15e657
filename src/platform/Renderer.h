#pragma once
// What widgets draw with. Rectangles are in world units (reference layout); the backend
// maps them to pixels. The SDL backend paints sprites from their names.

#include <string>

#include "platform/Geometry.h"

namespace quox {

enum class TextAlign { Left, Center, Right };
enum class FillMethod { None, Horizontal, Vertical, Radial360 };

struct SpriteDraw {
    std::string sprite;  // sprite name; empty draws a plain rectangle in color
    Rect rect;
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
    virtual void DrawSprite(const SpriteDraw& d) = 0;
    virtual void DrawText(const TextDraw& d) = 0;
    // Limits drawing to a world rectangle until the matching PopClip.
    virtual void PushClip(const Rect& r) = 0;
    virtual void PopClip() = 0;
};

}  // namespace quox
