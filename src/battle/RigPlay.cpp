/*
 * Replays the configured starting animation on start, using the inherited track calls. Clearing
 * comes before SetAnimation, which drops tracks a clone copied and keeps the new one.
 */
#include "battle/RigPlay.h"

namespace quox {

RigPlay::RigPlay(std::string name) : SkeletonView(std::move(name)) {}

RigPlay::RigPlay(const RigPlay& other, CloneTag tag) : SkeletonView(other, tag) {}

void RigPlay::OnStart() {
    SkeletonView& view = Rig();
    view.SetToSetupPose();
    view.ClearTracks();
    if (!view.startingAnimation.empty()) {
        view.SetAnimation(0, view.startingAnimation, view.startingLoop);
    }
}

std::unique_ptr<Node> RigPlay::CloneSelf() const {
    return std::make_unique<RigPlay>(*this, CloneTag{});
}

}  // namespace quox
