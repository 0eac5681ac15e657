/*
 * Computes the band's alpha and scale from the seconds since it was enabled. OnEnable resets that
 * clock and Update advances it; both end in Apply, so the starting look is set before the first
 * update.
 */
#include "battle/LaneFx.h"

#include <algorithm>
#include <cmath>

namespace quox {

namespace {

constexpr float kPi = 3.14159265f;
// Seconds of the pop-in and how much larger it starts.
constexpr float kPopSeconds = 0.3f;
constexpr float kPopScale = 0.25f;

}  // namespace

LaneFx::LaneFx(std::string name) : Image(std::move(name)) {}

LaneFx::LaneFx(const LaneFx& other, CloneTag tag)
    : Image(other, tag),
      peakAlpha(other.peakAlpha),
      restAlpha(other.restAlpha),
      pulseSeconds(other.pulseSeconds),
      pulseRate(other.pulseRate) {}

void LaneFx::OnEnable() {
    _time = 0;
    Apply();
}

void LaneFx::Update(float dt) {
    _time += dt;
    Apply();
}

void LaneFx::Apply() {
    float alpha = restAlpha;
    if (_time < pulseSeconds) {
        // The wave is 1 at time 0, so a show opens at peakAlpha; at the default rate of 2 it
        // reaches restAlpha after 0.25 s.
        const float wave = 0.5f + 0.5f * std::cos(2 * kPi * pulseRate * _time);
        alpha = restAlpha + (peakAlpha - restAlpha) * wave;
    }
    color.a = static_cast<uint8_t>(std::clamp(alpha, 0.0f, 255.0f));
    const float pop = 1 + kPopScale * std::max(0.0f, 1 - _time / kPopSeconds);
    scale = {pop, pop};
}

std::unique_ptr<Node> LaneFx::CloneSelf() const {
    return std::make_unique<LaneFx>(*this, CloneTag{});
}

}  // namespace quox
