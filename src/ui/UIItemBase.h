#pragma once
// The base of widgets that screens repeat in lists: every button under the item reports its
// clicks under the item's name ("(Clone)" removed), to the bridge of the view manager above it.

#include <string>

#include "platform/Node.h"

namespace quox {

class UIItemBase : public Node {
public:
    explicit UIItemBase(std::string name = "UIItemBase");
    UIItemBase(const UIItemBase& other, CloneTag tag);

protected:
    // Wires the click reports of the item's buttons; items that add their own creation
    // work call this first.
    void OnCreate() override;
    std::unique_ptr<Node> CloneSelf() const override;
};

}  // namespace quox
