#pragma once
// A height follower: every frame its height becomes half of its parent's height plus
// ExtraHeight; the width is kept.

#include <string>

#include "platform/Node.h"

namespace quox {

class UIResize : public Node {
public:
    explicit UIResize(std::string name = "UIResize");

    // Added to half of the parent's height.
    float ExtraHeight = 0;

protected:
    void Update(float dt) override;
};

}  // namespace quox
