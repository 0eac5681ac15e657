#pragma once
// A red packet image that flies to a point, calls its callback on arrival, then plays on
// until its play time is over and hides itself. Subclasses choose how it moves and looks.

#include <functional>
#include <string>

#include "platform/Image.h"

namespace quox {

class FlyingPacket : public Image {
public:
    // True from the launch until the play time has passed.
    bool Playing() const { return _playing; }
    // True from the launch until the packet has arrived.
    bool Flying() const { return _flying; }

protected:
    // A packet named name drawn with sprite at size, done playTime seconds after its launch.
    FlyingPacket(std::string name, std::string sprite, Vec2 size, float playTime);
    // A copy does not take over a flight in progress.
    FlyingPacket(const FlyingPacket& other, CloneTag tag);

    // Places the packet at the world point start, shown afresh, and flies it to target at
    // speed units a second; onFinished (may be empty) runs once on arrival.
    void Launch(Vec2 start, Vec2 target, float speed, std::function<void()> onFinished);
    // Moves step units towards the target; within step of it, lands and runs the callback.
    void StepTowardsTarget(float step);
    // One frame of dt seconds of the flight (called while flying): straight at the speed.
    virtual void Fly(float dt);
    // Sets the look for the playing time reached (called each frame while playing).
    virtual void Animate() = 0;

    // Seconds since the launch.
    float PlayingTime() const { return _playingTime; }
    // Where the packet lands.
    Vec2 Target() const { return _target; }
    // Units a second of the flight.
    float Speed() const { return _speed; }

    void Update(float dt) override;

private:
    float _playTime;
    Vec2 _target;
    float _speed = 0;
    std::function<void()> _onFinished;
    bool _playing = false;
    bool _flying = false;
    float _playingTime = 0;
};

}  // namespace quox
