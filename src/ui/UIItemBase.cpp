/*
 * Wires the item's buttons at creation; the bridge is looked up through the parents, so the item
 * must already hang under its manager.
 */
#include "ui/UIItemBase.h"

#include "ui/UIManager.h"

namespace quox {

UIItemBase::UIItemBase(std::string name) : Node(std::move(name)) {}

UIItemBase::UIItemBase(const UIItemBase& other, CloneTag tag) : Node(other, tag) {}

void UIItemBase::OnCreate() {
    UIManager::AddEventButton(this, Name(), UIManager::BridgeAbove(*this));
}

std::unique_ptr<Node> UIItemBase::CloneSelf() const {
    return std::make_unique<UIItemBase>(*this, CloneTag{});
}

}  // namespace quox
