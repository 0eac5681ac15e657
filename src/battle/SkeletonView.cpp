/*
 * Keeps a list of animation tracks and turns the one on track 0 into changes of a single sprite's
 * size, position and alpha. Initialize names the data and sets up the tracks, Update adds time to
 * them, and Draw reads that time without changing any state. The effect is chosen by animation
 * name: the hit burst, a walk, or a pulse for every other name. An empty track 0 draws the plain
 * sprite.
 */
#include "battle/SkeletonView.h"

#include <algorithm>
#include <cmath>

namespace quox {

namespace {

constexpr float kPi = 3.14159265f;
constexpr std::string_view kHitAnimation = "shouji";

bool IsWalk(std::string_view animation) {
    return animation == "walk" || animation == "move" || animation == "run";
}

}  // namespace

SkeletonView::SkeletonView(std::string name) : Image(std::move(name)) {}

// The copy carries on with the source's tracks and their play times, while its own load count
// starts at 0.
SkeletonView::SkeletonView(const SkeletonView& other, CloneTag tag)
    : Image(other, tag),
      startingAnimation(other.startingAnimation),
      startingLoop(other.startingLoop),
      spriteFromData(other.spriteFromData),
      _tracks(other._tracks),
      _dataName(other._dataName),
      _dataPath(other._dataPath) {}

void SkeletonView::Initialize(std::string_view folder, std::string_view dataName) {
    if (_dataName != dataName) {
        _dataName = std::string(dataName);
        _dataPath = std::string(ResourceRoot) + std::string(folder) + _dataName;
        ++_dataLoads;
        if (spriteFromData) {
            std::string look = _dataName;
            // The strict size check leaves a name that consists of the suffix alone whole, instead
            // of cutting it to nothing.
            if (look.size() > DataSuffix.size() &&
                look.compare(look.size() - DataSuffix.size(), DataSuffix.size(), DataSuffix) == 0) {
                look.resize(look.size() - DataSuffix.size());
            }
            sprite = std::move(look);
        }
    }
    SetToSetupPose();
    ClearTracks();
    if (!startingAnimation.empty()) {
        SetAnimation(0, startingAnimation, startingLoop);
    }
}

// Rewinds the tracks but leaves their animations set; ClearTracks is what removes them.
void SkeletonView::SetToSetupPose() {
    for (Track& track : _tracks) {
        track.time = 0;
    }
}

void SkeletonView::ClearTracks() {
    _tracks.clear();
}

void SkeletonView::SetAnimation(int track, std::string_view animation, bool loop) {
    if (track < 0) {
        return;
    }
    // Setting track 2 on an empty list also creates tracks 0 and 1 with no animation; Update skips
    // those and AnimationName gives "" for them.
    if (static_cast<size_t>(track) >= _tracks.size()) {
        _tracks.resize(static_cast<size_t>(track) + 1);
    }
    _tracks[static_cast<size_t>(track)] = Track{std::string(animation), loop, 0};
}

// The view points into the track's own string, so it must not be kept across a call that changes
// or clears the tracks.
std::string_view SkeletonView::AnimationName(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= _tracks.size()) {
        return {};
    }
    return _tracks[static_cast<size_t>(track)].animation;
}

float SkeletonView::TrackTime(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= _tracks.size()) {
        return 0;
    }
    return _tracks[static_cast<size_t>(track)].time;
}

bool SkeletonView::IsComplete(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= _tracks.size()) {
        return false;
    }
    const Track& t = _tracks[static_cast<size_t>(track)];
    return !t.animation.empty() && !t.loop && t.time >= AnimationLength(t.animation);
}

float SkeletonView::AnimationLength(std::string_view animation) {
    if (animation == kHitAnimation) {
        return 0.45f;
    }
    if (IsWalk(animation)) {
        return 0.6f;
    }
    return 0.5f;
}

// Time runs on past the animation's length, which is what lets IsComplete see the end; Draw does
// the wrapping or clamping.
void SkeletonView::Update(float dt) {
    for (Track& track : _tracks) {
        if (!track.animation.empty()) {
            track.time += dt;
        }
    }
}

void SkeletonView::Draw(IRenderer& renderer) const {
    if (color.a == 0) {
        return;
    }
    SpriteDraw d = MakeDraw();
    const std::string_view animation = AnimationName(0);
    if (animation.empty()) {
        renderer.DrawSprite(d);
        return;
    }
    const float length = AnimationLength(animation);
    const float time = TrackTime(0);
    if (animation == kHitAnimation) {
        // The hit flash: a star of two squares that grows and fades out.
        const float p = std::clamp(time / length, 0.0f, 1.0f);
        if (p >= 1) {
            return;
        }
        // Halfway through, p is 0.5: the burst has its normal size and half its alpha. From p = 1
        // nothing is drawn until track 0 changes or is rewound.
        const float grow = 0.5f + 1.0f * p;
        d.rect.size = d.rect.size * grow;
        d.color.a = static_cast<uint8_t>(static_cast<float>(color.a) * (1 - p));
        renderer.DrawSprite(d);
        d.rotation += 45;
        d.rect.size = d.rect.size * 0.8f;
        renderer.DrawSprite(d);
        return;
    }
    // One run is a full turn of phase. A walk of 0.6 s therefore peaks at 0.15 s and 0.45 s, two
    // steps per run, with the width at 0.96 at each peak and 1.04 when the body is down.
    const float phase = 2 * kPi * std::fmod(time, length) / length;
    if (IsWalk(animation)) {
        // A step: the body bobs up and squashes a little on every footfall.
        d.rect.center.y += std::fabs(std::sin(phase)) * 0.05f * d.rect.size.y;
        d.rect.size.x *= 1 + 0.04f * std::cos(2 * phase);
    } else {
        d.rect.size = d.rect.size * (1 + 0.06f * std::sin(phase));
    }
    renderer.DrawSprite(d);
}

std::unique_ptr<Node> SkeletonView::CloneSelf() const {
    return std::make_unique<SkeletonView>(*this, CloneTag{});
}

}  // namespace quox
