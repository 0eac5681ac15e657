/*
 * Gates presses on an image: a tap and a call to Click run the same IsInteractable check before
 * reaching OnClick. Derived widgets put their action in OnClick and need not repeat the check.
 */
#include "platform/Selectable.h"

namespace quox {

Selectable::Selectable(std::string name, std::string sprite)
    : Image(std::move(name), std::move(sprite)) {
    raycastTarget = true;
}

Selectable::Selectable(const Selectable& other, CloneTag tag)
    : Image(other, tag), interactable(other.interactable) {}

bool Selectable::IsInteractable() const {
    return interactable && GetWorld() != nullptr && !IsDestroyed() && ActiveInHierarchy();
}

bool Selectable::Click() {
    if (!IsInteractable()) {
        return false;
    }
    OnClick();
    return true;
}

void Selectable::OnPointerClick(const PointerEvent&) {
    Click();
}

std::unique_ptr<Node> Selectable::CloneSelf() const {
    return std::make_unique<Selectable>(*this, CloneTag{});
}

}  // namespace quox
