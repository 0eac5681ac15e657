/*
 * Adds up the clips of the playing voices sample by sample, scales the sum and limits it with one
 * gain shared by all voices. A voice plays as long as its clip pointer is set: Play sets it, while
 * Stop and the end of an unlooped clip clear it. The limiter's gain outlives each Mix call, so a
 * release runs on smoothly across blocks.
 */
#include "platform/sdl/SoftMixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quox {

namespace {

// The limiter comes back to full gain over about this many seconds.
constexpr float kReleaseSeconds = 0.12f;

}  // namespace

// A rate of 48000 gives a release of 1 / 5760 per sample. Raising the rate to at least 1 avoids a
// division by zero.
SoftMixer::SoftMixer(int channels, int rate)
    : _channels(std::max(1, channels)),
      _release(1.0f / (kReleaseSeconds * static_cast<float>(std::max(1, rate)))) {}

int SoftMixer::AddVoice() {
    std::lock_guard lock(_mutex);
    _voices.emplace_back();
    return static_cast<int>(_voices.size()) - 1;
}

void SoftMixer::Play(int voice, Clip clip, float volume, bool loop) {
    std::lock_guard lock(_mutex);
    if (!Valid(voice))
        return;
    Voice& v = _voices[static_cast<size_t>(voice)];
    // An empty clip is stored as null, because Mix reads a sample before it compares the position
    // with the size.
    v.clip = clip && !clip->empty() ? std::move(clip) : nullptr;
    v.at = 0;
    v.volume = std::clamp(volume, 0.0f, 1.0f);
    v.loop = loop;
}

void SoftMixer::Stop(int voice) {
    std::lock_guard lock(_mutex);
    if (Valid(voice))
        _voices[static_cast<size_t>(voice)].clip = nullptr;
}

bool SoftMixer::IsPlaying(int voice) const {
    std::lock_guard lock(_mutex);
    return Valid(voice) && _voices[static_cast<size_t>(voice)].clip != nullptr;
}

void SoftMixer::SetVolume(int voice, float volume) {
    std::lock_guard lock(_mutex);
    if (Valid(voice))
        _voices[static_cast<size_t>(voice)].volume = std::clamp(volume, 0.0f, 1.0f);
}

float SoftMixer::Volume(int voice) const {
    std::lock_guard lock(_mutex);
    return Valid(voice) ? _voices[static_cast<size_t>(voice)].volume : 0.0f;
}

void SoftMixer::Mix(int16_t* out, size_t frames) {
    std::lock_guard lock(_mutex);
    for (size_t f = 0; f < frames; ++f) {
        float sum = 0;
        for (Voice& v : _voices) {
            if (!v.clip)
                continue;
            sum += (*v.clip)[v.at] * v.volume;
            if (++v.at >= v.clip->size()) {
                v.at = 0;
                if (!v.loop)
                    v.clip = nullptr;
            }
        }
        const float x = sum * Headroom;
        // Instant attack (a peak is never let through), gentle release.
        const float peak = std::abs(x);
        // A peak of 1.84 allows a gain of 0.5, which brings it down to exactly 0.92.
        const float allowed = peak > Ceiling ? Ceiling / peak : 1.0f;
        _gain = std::min(allowed, _gain + _release);
        const auto sample = static_cast<int16_t>(std::lround(std::clamp(x * _gain, -1.0f, 1.0f) * 32767));
        std::fill_n(out + f * static_cast<size_t>(_channels), _channels, sample);
    }
}

}  // namespace quox
