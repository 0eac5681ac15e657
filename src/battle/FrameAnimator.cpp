/*
 * Turns the time spent in the current state into one uniform scale factor, which overwrites the
 * target's scale on each Apply.
 */
#include "battle/FrameAnimator.h"

#include <cmath>

#include "platform/Node.h"

namespace quox {

namespace {

constexpr float kPi = 3.14159265f;

}  // namespace

void FrameAnimator::Play(std::string_view state) {
    _state = std::string(state);
    _time = 0;
    Apply();
}

void FrameAnimator::Update(float dt) {
    if (_state.empty()) {
        return;
    }
    _time += dt;
    if (_state == Fire && _time >= Length(Fire)) {
        Play(Stand);
        return;
    }
    Apply();
}

float FrameAnimator::Length(std::string_view state) {
    return state == Fire ? 0.25f : 1.2f;
}

void FrameAnimator::Apply() {
    if (target == nullptr) {
        return;
    }
    float k = 1;
    if (_state == Fire) {
        // Half a sine wave: 1 at the start, 1.18 at 0.125 seconds, 1 again at the end.
        k = 1 + 0.18f * std::sin(kPi * std::fmin(_time / Length(Fire), 1.0f));
    } else if (_state == Stand) {
        // A full wave: 1.025 after 0.3 seconds, 0.975 after 0.9.
        k = 1 + 0.025f * std::sin(2 * kPi * _time / Length(Stand));
    }
    target->scale = {k, k};
}

}  // namespace quox
