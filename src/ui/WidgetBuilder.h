#pragma once
// One-call builders of the common widgets: each adds a child to a parent node with its name,
// place, size and look set, and returns it for further set-up.

#include <string>
#include <utility>

#include "platform/Button.h"
#include "platform/Geometry.h"
#include "platform/Image.h"
#include "platform/Renderer.h"
#include "platform/Text.h"

namespace quox {

// Adds a text child named name showing text at pos of size, in fontSize, color, align and weight.
inline Text& AddText(Node& parent, std::string name, std::string text, Vec2 pos, Vec2 size,
                     int fontSize, Color color, TextAlign align = TextAlign::Center,
                     bool bold = false) {
    auto& label = parent.Add<Text>(std::move(name), std::move(text));
    label.position = pos;
    label.size = size;
    label.fontSize = fontSize;
    label.color = color;
    label.align = align;
    label.bold = bold;
    return label;
}

// Adds a child of the image kind T (an Image or a Button) named name showing sprite (empty:
// a plain rectangle) at pos of size, tinted color.
template <class T>
T& AddSpriteWidget(Node& parent, std::string name, std::string sprite, Vec2 pos, Vec2 size,
                   Color color) {
    auto& widget = parent.Add<T>(std::move(name), std::move(sprite));
    widget.position = pos;
    widget.size = size;
    widget.color = color;
    return widget;
}

// Adds an image child named name showing sprite (empty: a plain rectangle) at pos of size,
// tinted color.
inline Image& AddImage(Node& parent, std::string name, std::string sprite, Vec2 pos, Vec2 size,
                       Color color = Color::White()) {
    return AddSpriteWidget<Image>(parent, std::move(name), std::move(sprite), pos, size, color);
}

// Adds a button child named name showing sprite (empty: a plain rectangle) at pos of size,
// tinted color.
inline Button& AddButton(Node& parent, std::string name, std::string sprite, Vec2 pos, Vec2 size,
                         Color color = Color::White()) {
    return AddSpriteWidget<Button>(parent, std::move(name), std::move(sprite), pos, size, color);
}

}  // namespace quox
