#include "ui/FlyBigRed.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quox {

namespace {

constexpr Vec2 kSize{150, 190};

}  // namespace

FlyBigRed::FlyBigRed(std::string name) : Image(std::move(name), "ui_icon_hb_2") {
    size = kSize;
}

FlyBigRed::FlyBigRed(const FlyBigRed& other, CloneTag tag) : Image(other, tag) {}

std::unique_ptr<Node> FlyBigRed::CloneSelf() const {
    return std::make_unique<FlyBigRed>(*this, CloneTag{});
}

void FlyBigRed::Init(std::function<void()> onFinished) {
    const Vec2 start = Start != nullptr ? Start->WorldPosition() : WorldPosition();
    _target = End != nullptr ? End->WorldPosition() : start;
    SetWorldPosition(start);
    _onFinished = std::move(onFinished);
    _waitTime = 0;
    _speed = Vec2::Distance(start, _target);
    SetActive(false);
    SetActive(true);
    scale = {1, 1};
    color.a = 255;
    _playingTime = 0;
    _playing = true;
    _flying = true;
}

void FlyBigRed::Update(float dt) {
    if (_flying) {
        _waitTime += dt;
        const Vec2 at = WorldPosition();
        const float step = _speed * dt;
        const float distance = Vec2::Distance(at, _target);
        if (_waitTime <= SlowStartTime) {
            if (distance > 0) {
                SetWorldPosition(at +
                                 (_target - at) * (std::min(0.3f * step, distance) / distance));
            }
        } else if (distance <= step) {
            SetWorldPosition(_target);
            _flying = false;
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
    // Shrinks towards the counter as it goes, and fades once it has landed.
    const float shrink = 1 - 0.7f * std::clamp((_waitTime - SlowStartTime) / 0.8f, 0.0f, 1.0f);
    scale = {shrink, shrink};
    if (!_flying) {
        const float faded = std::clamp((_playingTime - 1.4f) / 0.2f, 0.0f, 1.0f);
        color.a = static_cast<uint8_t>(std::lround(255 * (1 - faded)));
    }
    if (_playingTime >= PlayTime) {
        _playing = false;
        _playingTime = 0;
        SetActive(false);
    }
}

}  // namespace quox
