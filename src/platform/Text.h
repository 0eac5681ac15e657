#pragma once
// A text widget: UTF-8 text in a font size, colour, alignment and weight. Takes no
// touches by default.

#include <memory>
#include <string>

#include "platform/Node.h"
#include "platform/Renderer.h"

namespace quox {

class Text : public Node {
public:
    explicit Text(std::string name = "Text", std::string text = "");
    Text(const Text& other, CloneTag tag);

    std::string text;   // UTF-8
    int fontSize = 28;  // reference units, scaled by WorldScale().y when drawn
    Color color = Color::Black();
    TextAlign align = TextAlign::Center;
    bool bold = false;

    // Draws the text over WorldRect (nothing when empty).
    void Draw(IRenderer& renderer) const override;

protected:
    std::unique_ptr<Node> CloneSelf() const override;
};

}  // namespace quox
