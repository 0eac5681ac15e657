/*
 * Times the light's run and leaves the drawing to the caller, who calls Start once and then Step
 * each frame.
 */
#include "features/phone/WinPhoneSpin.h"

#include <algorithm>

namespace quox {

void WinPhoneSpin::Start(int target) {
    _target = std::clamp(target, 0, Slots - 1);
    _running = true;
    _landed = false;
    _lit = 0;
    _steps = 1;
    _delay = StepDelay;
    _elapsed = 0;
}

void WinPhoneSpin::Advance() {
    // Read before _steps grows, so slot 0 of the second lap keeps 0.1 s. For target 2 slot 1 gets
    // 0.15 s, then slot 2 lands.
    const bool secondLap = _steps > Slots;
    if (secondLap && _target > 0) {
        _delay += StepDelay / static_cast<float>(_target);
    }
    _lit = (_lit + 1) % Slots;
    ++_steps;
    _elapsed = 0;
    if (_steps > Slots && _lit == _target) {
        _landed = true;
        _delay = AnnounceDelay;
    }
}

bool WinPhoneSpin::Step(float dt) {
    if (!_running) {
        return false;
    }
    _elapsed += dt;
    while (_running && _elapsed >= _delay) {
        if (_landed) {
            _running = false;
            return true;
        }
        // Advance resets _elapsed, so the surplus is put back; one long frame can pass several
        // slots.
        const float over = _elapsed - _delay;
        Advance();
        _elapsed = over;
    }
    return false;
}

float WinPhoneSpin::PointerAngle() const {
    if (_steps <= 1) {
        return 0;
    }
    const float at = static_cast<float>(_steps - 1) * SlotAngle;
    // Ease out of the previous slot into the lit one within the first part of the step.
    const float t = std::clamp(_elapsed / std::min(_delay, StepDelay), 0.0f, 1.0f);
    const float eased = 1 - (1 - t) * (1 - t) * (1 - t);
    return at - SlotAngle + SlotAngle * eased;
}

}  // namespace quox
