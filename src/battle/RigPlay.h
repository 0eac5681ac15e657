#pragma once
// A skeletal-animation view that starts its configured animation by itself: when it starts
// it takes the setup pose, clears its tracks and plays its starting animation on track 0
// with its loop flag. Enemies reach their view through it.

#include <memory>
#include <string>

#include "battle/SkeletonView.h"

namespace quox {

class RigPlay : public SkeletonView {
public:
    explicit RigPlay(std::string name = "RigPlay");
    RigPlay(const RigPlay& other, CloneTag tag);

    // The view it drives: its own.
    SkeletonView& Rig() { return *this; }

protected:
    // Setup pose, empty tracks, starting animation.
    void OnStart() override;
    std::unique_ptr<Node> CloneSelf() const override;
};

}  // namespace quox
