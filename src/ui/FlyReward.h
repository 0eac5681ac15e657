#pragma once
// The flying reward of the main screen: a red packet that circles a path of points over
// the battle lane until the player taps it (the tap is the main screen's FlyButton).

#include <memory>
#include <string>
#include <vector>

#include "platform/Node.h"

namespace quox {

class FlyReward : public Node {
public:
    // Where the flight is: set off (start), circling (loop), hidden (end).
    enum class EState : int { Start = 0, Loop = 1, End = 2 };

    explicit FlyReward(std::string name = "FlyReward");
    // A copy starts hidden in state end (Points are not copied).
    FlyReward(const FlyReward& other, CloneTag tag);

    // The path, circled from the first point to the last and back to the first.
    std::vector<Node*> Points;
    // Reference units per second.
    float Speed = 160;
    // The point the flight last reached.
    int index = 0;

    // Shows it at the first point of the path and sets it off.
    void ShowFly();
    // Hides it (state end).
    void Hide();
    EState State() const { return _state; }
    // True while it faces right (mirrored about the vertical axis).
    bool Mirrored() const { return scale.x < 0; }

protected:
    std::unique_ptr<Node> CloneSelf() const override;
    void Update(float dt) override;

private:
    // Reserved for a reward taken by video; nothing sets it.
    bool _isADing = false;
    Node* _next = nullptr;
    Vec2 _nextPos;
    int _currentType = 0;
    EState _state = EState::End;
};

}  // namespace quox
