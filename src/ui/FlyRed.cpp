#include "ui/FlyRed.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quox {

namespace {

// The packet's own size, and how much it grows at the top of its flight.
constexpr Vec2 kSize{44, 56};
constexpr float kFlightGrowth = 0.35f;
// Seconds the landed packet takes to fade out.
constexpr float kFadeTime = 0.25f;

}  // namespace

FlyRed::FlyRed(std::string name) : FlyingPacket(std::move(name), "ui_icon_hb_1", kSize, PlayTime) {}

FlyRed::FlyRed(const FlyRed& other, CloneTag tag) : FlyingPacket(other, tag) {}

std::unique_ptr<Node> FlyRed::CloneSelf() const {
    return std::make_unique<FlyRed>(*this, CloneTag{});
}

void FlyRed::Init(Vec2 start, Vec2 target, std::function<void()> onFinished) {
    Launch(start, target, 2 * Vec2::Distance(start, target), std::move(onFinished));
}

void FlyRed::Animate() {
    if (Flying()) {
        // Swells in the middle of the half-second flight.
        const float t = std::clamp(PlayingTime() * 2, 0.0f, 1.0f);
        const float grow = 1 + kFlightGrowth * std::sin(t * 3.14159265f);
        scale = {grow, grow};
    } else {
        const float faded = std::clamp((PlayingTime() - 0.5f) / kFadeTime, 0.0f, 1.0f);
        scale = {1 - 0.5f * faded, 1 - 0.5f * faded};
        color.a = static_cast<uint8_t>(std::lround(255 * (1 - faded)));
    }
}

}  // namespace quox
