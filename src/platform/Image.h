#pragma once
// An image widget: a named sprite (or a plain rectangle) tinted by a colour, optionally
// greyed and cut by a fill amount.

#include <memory>
#include <string>

#include "platform/Node.h"
#include "platform/Renderer.h"

namespace quox {

class Image : public Node {
public:
    explicit Image(std::string name = "Image", std::string sprite = "");
    Image(const Image& other, CloneTag tag);

    std::string sprite;            // sprite name; empty = plain rectangle
    Color color = Color::White();  // tint (alpha 0 draws nothing)
    bool grey = false;             // the grey look of disabled widgets
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;  // 0..1, used with fillMethod

    // Sets fillAmount clamped to 0..1.
    void SetFillAmount(float amount);
    // Draws the sprite over WorldRect (nothing when color is fully transparent).
    void Draw(IRenderer& renderer) const override;

protected:
    std::unique_ptr<Node> CloneSelf() const override;
    // The draw record of this image, for widgets that draw more on top.
    SpriteDraw MakeDraw() const;
};

}  // namespace quox
