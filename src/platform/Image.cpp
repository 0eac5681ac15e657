/*
 * Turns an image node's look and its world placement into one draw record, which Draw hands to the
 * renderer and derived widgets can reuse.
 */
#include "platform/Image.h"

#include <algorithm>

namespace quox {

Image::Image(std::string name, std::string spriteName)
    : Node(std::move(name)), sprite(std::move(spriteName)) {}

// Clones are built here through CloneSelf, so a field added to the class must be copied here too.
Image::Image(const Image& other, CloneTag tag)
    : Node(other, tag),
      sprite(other.sprite),
      color(other.color),
      grey(other.grey),
      fillMethod(other.fillMethod),
      fillAmount(other.fillAmount) {}

void Image::SetFillAmount(float amount) {
    fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

SpriteDraw Image::MakeDraw() const {
    SpriteDraw d;
    d.sprite = sprite;
    d.rect = WorldRect();
    d.color = color;
    d.rotation = WorldRotation();
    d.grey = grey;
    d.fill = fillMethod;
    // Clamped again because fillAmount is public and can be set without SetFillAmount.
    d.fillAmount = std::clamp(fillAmount, 0.0f, 1.0f);
    return d;
}

void Image::Draw(IRenderer& renderer) const {
    if (color.a == 0) {
        return;
    }
    renderer.DrawSprite(MakeDraw());
}

std::unique_ptr<Node> Image::CloneSelf() const {
    return std::make_unique<Image>(*this, CloneTag{});
}

}  // namespace quox
