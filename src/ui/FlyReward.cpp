/*
 * Moves the node along Points, one leg at a time, towards the point after index. ShowFly puts it
 * on the first point and leaves state End, which lets Update move it; reaching a point changes the
 * state to Loop, and Hide stops the flight by going back to End.
 */
#include "ui/FlyReward.h"

#include <cmath>
#include <utility>

namespace quox {

FlyReward::FlyReward(std::string name) : Node(std::move(name)) {}

FlyReward::FlyReward(const FlyReward& other, CloneTag tag) : Node(other, tag), Speed(other.Speed) {}

std::unique_ptr<Node> FlyReward::CloneSelf() const {
    return std::make_unique<FlyReward>(*this, CloneTag{});
}

void FlyReward::ShowFly() {
    SetActive(true);
    index = 0;
    // Without a usable first point the flight starts from wherever the node is.
    if (!Points.empty() && Points.front() != nullptr) {
        SetWorldPosition(Points.front()->WorldPosition());
    }
    _state = EState::Start;
}

void FlyReward::Hide() {
    SetActive(false);
    _state = EState::End;
}

void FlyReward::Update(float dt) {
    (void)_isADing;
    (void)_currentType;
    if (_state == EState::End || Points.size() < 2) {
        return;
    }
    const size_t next = (static_cast<size_t>(index) + 1) % Points.size();
    _next = Points[next];
    // A null point halts the flight in place, as index does not advance.
    if (_next == nullptr) {
        return;
    }
    // Read anew each frame, so the flight follows a point that moves.
    _nextPos = _next->WorldPosition();
    const Vec2 at = WorldPosition();
    const Vec2 direction = _nextPos - at;
    // Faces right to left; mirrored while it flies to the right.
    scale.x = direction.x > 0 ? -std::abs(scale.x) : std::abs(scale.x);
    const float step = Speed * dt;
    const float distance = direction.Length();
    // At speed 160 a frame of 0.05 s gives a step of 8, so a point 6 units away counts as reached.
    // The node is not moved onto it; the next leg starts from where it is.
    if (step > distance) {
        index = next == Points.size() - 1 ? 0 : static_cast<int>(next);
        _state = EState::Loop;
    } else {
        SetWorldPosition(at + direction * (step / distance));
    }
}

}  // namespace quox
