#include "ui/UIResize.h"

namespace quox {

UIResize::UIResize(std::string name) : Node(std::move(name)) {}

void UIResize::Update(float /*dt*/) {
    // The parent is read each frame rather than cached, so a moved follower never reads a
    // parent that is gone.
    if (const Node* parent = Parent()) {
        size.y = parent->size.y / 2 + ExtraHeight;
    }
}

}  // namespace quox
