/*
 * Runs a flight and a play time side by side, both started by Launch. Each Update moves the packet
 * first, while it flies, and then lets Animate set the look for the new playing time, so a
 * subclass can test Flying() there to see whether it has landed. Landing ends only the flight; the
 * play time hides the packet.
 */
#include "ui/FlyingPacket.h"

#include <utility>

namespace quox {

FlyingPacket::FlyingPacket(std::string name, std::string sprite, Vec2 size, float playTime)
    : Image(std::move(name), std::move(sprite)), _playTime(playTime) {
    this->size = size;
}

// The flags and the callback keep their defaults, so a copy is idle until its own Launch.
FlyingPacket::FlyingPacket(const FlyingPacket& other, CloneTag tag)
    : Image(other, tag), _playTime(other._playTime) {}

void FlyingPacket::Launch(Vec2 start, Vec2 target, float speed, std::function<void()> onFinished) {
    SetWorldPosition(start);
    _target = target;
    _onFinished = std::move(onFinished);
    _speed = speed;
    // Hidden and shown again so that its look starts over.
    SetActive(false);
    SetActive(true);
    scale = {1, 1};
    color.a = 255;
    _playingTime = 0;
    _playing = true;
    _flying = true;
}

void FlyingPacket::StepTowardsTarget(float step) {
    const Vec2 at = WorldPosition();
    const float distance = Vec2::Distance(at, _target);
    // Including equality makes a zero distance land here, which keeps the division below from
    // dividing by zero.
    if (distance <= step) {
        SetWorldPosition(_target);
        // Cleared before the callback, because a Launch inside it sets the flag again.
        _flying = false;
        // The callback may start another flight of this very widget.
        std::function<void()> onFinished = std::move(_onFinished);
        // A moved-from std::function has an unspecified value, so it is emptied explicitly, and
        // before the call, so that a callback set by a new Launch survives.
        _onFinished = nullptr;
        if (onFinished) {
            onFinished();
        }
    } else {
        SetWorldPosition(at + (_target - at) * (step / distance));
    }
}

void FlyingPacket::Fly(float dt) {
    StepTowardsTarget(_speed * dt);
}

void FlyingPacket::Update(float dt) {
    if (_flying) {
        Fly(dt);
    }
    if (!_playing) {
        return;
    }
    _playingTime += dt;
    Animate();
    if (_playingTime >= _playTime) {
        _playing = false;
        _playingTime = 0;
        SetActive(false);
    }
}

}  // namespace quox
