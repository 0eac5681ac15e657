/*
 * Wires a screen's buttons in one walk at creation, so buttons added later are not covered;
 * overriding ReportBridge redirects the clicks without changing the walk.
 */
#include "ui/UIBase.h"

#include "ui/UIManager.h"

namespace quox {

UIBase::UIBase(std::string name) : Node(std::move(name)) {}

UIBase::UIBase(const UIBase& other, CloneTag tag) : Node(other, tag) {}

void UIBase::OnCreate() {
    UIManager::AddEventButton(this, Name(), ReportBridge());
}

IUiHostBridge& UIBase::ReportBridge() const {
    return UIManager::BridgeAbove(*this);
}

std::unique_ptr<Node> UIBase::CloneSelf() const {
    return std::make_unique<UIBase>(*this, CloneTag{});
}

}  // namespace quox
