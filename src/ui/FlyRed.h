#pragma once
// One small red packet flying to the money counter: it flies for half a second, calls its
// callback on arrival, then fades out; 1.5 s after its start it may be reused.

#include <functional>
#include <memory>
#include <string>

#include "ui/FlyingPacket.h"

namespace quox {

class FlyRed : public FlyingPacket {
public:
    // Seconds from the start until the widget may be reused.
    static constexpr float PlayTime = 1.5f;

    explicit FlyRed(std::string name = "FlyRed");
    // A copy does not take over a flight in progress.
    FlyRed(const FlyRed& other, CloneTag tag);

    // Places the packet at the world point start and flies it to target in half a second;
    // onFinished (may be empty) runs once on arrival.
    void Init(Vec2 start, Vec2 target, std::function<void()> onFinished);

protected:
    std::unique_ptr<Node> CloneSelf() const override;
    void Animate() override;
};

}  // namespace quox
