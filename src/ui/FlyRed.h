#pragma once
// One small red packet flying to the money counter: it flies for half a second, calls its
// callback on arrival, then fades out; 1.5 s after its start it may be reused.

#include <functional>
#include <memory>
#include <string>

#include "platform/Image.h"

namespace quox {

class FlyRed : public Image {
public:
    // Seconds from the start until the widget may be reused.
    static constexpr float PlayTime = 1.5f;

    explicit FlyRed(std::string name = "FlyRed");
    // A copy does not take over a flight in progress.
    FlyRed(const FlyRed& other, CloneTag tag);

    // Places the packet at the world point start and flies it to target in half a second;
    // onFinished (may be empty) runs once on arrival.
    void Init(Vec2 start, Vec2 target, std::function<void()> onFinished);
    // True from Init until PlayTime has passed.
    bool Playing() const { return _playing; }
    // True from Init until the packet has arrived.
    bool Flying() const { return _flying; }

protected:
    std::unique_ptr<Node> CloneSelf() const override;
    void Update(float dt) override;

private:
    Vec2 _target;
    float _speed = 0;
    std::function<void()> _onFinished;
    bool _playing = false;
    bool _flying = false;
    float _playingTime = 0;
};

}  // namespace quox
