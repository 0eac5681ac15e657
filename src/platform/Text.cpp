/*
 * Hands its text, style and world rectangle to the renderer, unless nothing would be visible.
 */
#include "platform/Text.h"

#include <cmath>

namespace quox {

Text::Text(std::string name, std::string content)
    : Node(std::move(name)), text(std::move(content)) {}

Text::Text(const Text& other, CloneTag tag)
    : Node(other, tag),
      text(other.text),
      fontSize(other.fontSize),
      color(other.color),
      align(other.align),
      bold(other.bold) {}

void Text::Draw(IRenderer& renderer) const {
    if (text.empty() || color.a == 0) {
        return;
    }
    TextDraw d;
    d.text = text;
    d.rect = WorldRect();
    // The font follows the vertical scale: 28 at scale 0.5 is drawn at 14. fabs keeps a mirrored
    // node's size positive, and a size that rounds to 0 is not drawn.
    d.fontSize = static_cast<int>(std::lround(fontSize * std::fabs(WorldScale().y)));
    d.color = color;
    d.align = align;
    d.bold = bold;
    if (d.fontSize > 0) {
        renderer.DrawText(d);
    }
}

std::unique_ptr<Node> Text::CloneSelf() const {
    return std::make_unique<Text>(*this, CloneTag{});
}

}  // namespace quox
