/*
 * Flies the packet in two phases, a slow start and then the base class's full-speed step, and
 * draws it from two clocks. _waitTime runs only while the packet flies and drives the shrinking;
 * the base's playing time drives the fade. Init resets the first clock and Launch the second.
 */
#include "ui/FlyBigRed.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quox {

namespace {

constexpr Vec2 kSize{150, 190};

}  // namespace

FlyBigRed::FlyBigRed(std::string name)
    : FlyingPacket(std::move(name), "ui_icon_hb_2", kSize, PlayTime) {}

FlyBigRed::FlyBigRed(const FlyBigRed& other, CloneTag tag) : FlyingPacket(other, tag) {}

std::unique_ptr<Node> FlyBigRed::CloneSelf() const {
    return std::make_unique<FlyBigRed>(*this, CloneTag{});
}

void FlyBigRed::Init(std::function<void()> onFinished) {
    const Vec2 start = Start != nullptr ? Start->WorldPosition() : WorldPosition();
    const Vec2 target = End != nullptr ? End->WorldPosition() : start;
    _waitTime = 0;
    // The speed equals the distance, so full speed alone would take one second. The slow start
    // covers 0.4 × 0.3 = 0.12 of the way and the rest takes 0.88 s, so it lands after about 1.28
    // s.
    Launch(start, target, Vec2::Distance(start, target), std::move(onFinished));
}

void FlyBigRed::Fly(float dt) {
    _waitTime += dt;
    const float step = Speed() * dt;
    // Only this branch can land: with start and target equal, the callback still waits for the
    // slow start to pass.
    if (_waitTime > SlowStartTime) {
        StepTowardsTarget(step);
        return;
    }
    // The slow start: a third of the speed, never past the target.
    const Vec2 at = WorldPosition();
    const float distance = Vec2::Distance(at, Target());
    if (distance > 0) {
        SetWorldPosition(at + (Target() - at) * (std::min(0.3f * step, distance) / distance));
    }
}

void FlyBigRed::Animate() {
    // Shrinks towards the counter as it goes, and fades once it has landed.
    const float shrink = 1 - 0.7f * std::clamp((_waitTime - SlowStartTime) / 0.8f, 0.0f, 1.0f);
    // The scale is 1 until 0.4 s, 0.65 at 0.8 s and 0.3 from 1.2 s on.
    scale = {shrink, shrink};
    if (!Flying()) {
        const float faded = std::clamp((PlayingTime() - 1.4f) / 0.2f, 0.0f, 1.0f);
        color.a = static_cast<uint8_t>(std::lround(255 * (1 - faded)));
    }
}

}  // namespace quox
