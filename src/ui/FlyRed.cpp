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

FlyRed::FlyRed(std::string name) : Image(std::move(name), "ui_icon_hb_1") {
    size = kSize;
}

FlyRed::FlyRed(const FlyRed& other, CloneTag tag) : Image(other, tag) {}

std::unique_ptr<Node> FlyRed::CloneSelf() const {
    return std::make_unique<FlyRed>(*this, CloneTag{});
}

void FlyRed::Init(Vec2 start, Vec2 target, std::function<void()> onFinished) {
    SetWorldPosition(start);
    _target = target;
    _onFinished = std::move(onFinished);
    _speed = 2 * Vec2::Distance(start, target);
    // Hidden and shown again so that its look starts over.
    SetActive(false);
    SetActive(true);
    scale = {1, 1};
    color.a = 255;
    _playingTime = 0;
    _playing = true;
    _flying = true;
}

void FlyRed::Update(float dt) {
    if (_flying) {
        const Vec2 at = WorldPosition();
        const float step = _speed * dt;
        const float distance = Vec2::Distance(at, _target);
        if (distance <= step) {
            SetWorldPosition(_target);
            _flying = false;
            // The callback may start another flight of this very widget.
            std::function<void()> onFinished = std::move(_onFinished);
            _onFinished = nullptr;
            if (onFinished) {
                onFinished();
            }
        } else {
            SetWorldPosition(at + (_target - at) * (step / distance));
        }
    }
    if (!_playing) {
        return;
    }
    _playingTime += dt;
    if (_flying) {
        // Swells in the middle of the half-second flight.
        const float t = std::clamp(_playingTime * 2, 0.0f, 1.0f);
        const float grow = 1 + kFlightGrowth * std::sin(t * 3.14159265f);
        scale = {grow, grow};
    } else {
        const float faded = std::clamp((_playingTime - 0.5f) / kFadeTime, 0.0f, 1.0f);
        scale = {1 - 0.5f * faded, 1 - 0.5f * faded};
        color.a = static_cast<uint8_t>(std::lround(255 * (1 - faded)));
    }
    if (_playingTime >= PlayTime) {
        _playing = false;
        _playingTime = 0;
        SetActive(false);
    }
}

}  // namespace quox
