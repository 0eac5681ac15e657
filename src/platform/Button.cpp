/*
 * Passes each click on to the onClick listeners and clones through the tagged copy constructor,
 * which starts with no listeners.
 */
#include "platform/Button.h"

namespace quox {

Button::Button(std::string name, std::string sprite)
    : Selectable(std::move(name), std::move(sprite)) {}

Button::Button(const Button& other, CloneTag tag) : Selectable(other, tag) {}

void Button::OnClick() {
    onClick.Invoke();
}

std::unique_ptr<Node> Button::CloneSelf() const {
    return std::make_unique<Button>(*this, CloneTag{});
}

}  // namespace quox
