#pragma once
// The game's own sound mixer: voices of mono clips summed in floating point, lowered by a
// fixed headroom and passed through a peak limiter before they become 16-bit samples, so that
// stacked effects over the music never clip. The sound device's thread calls Mix; the game's
// thread plays, stops and sets volumes (a mutex keeps them apart).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace quox {

class SoftMixer {
public:
    // A clip: mono samples in -1..1, shared by every voice that plays it.
    using Clip = std::shared_ptr<const std::vector<float>>;

    // The gain every voice is mixed at (about -8 dB): a few loud voices fit without limiting.
    static constexpr float Headroom = 0.4f;
    // The limiter keeps the output below this (of full scale).
    static constexpr float Ceiling = 0.92f;

    // Mixes into channels interleaved output channels (the same mono signal in each) at rate
    // samples per second.
    SoftMixer(int channels, int rate);

    // A new voice: silent, volume 1. Voices are numbered from 0.
    int AddVoice();
    // Starts clip on voice from its start (replacing what it played), at volume (0..1).
    void Play(int voice, Clip clip, float volume, bool loop);
    void Stop(int voice);
    bool IsPlaying(int voice) const;
    void SetVolume(int voice, float volume);
    float Volume(int voice) const;
    int Channels() const { return _channels; }
    // Fills frames frames of out (frames × channels samples).
    void Mix(int16_t* out, size_t frames);

private:
    struct Voice {
        Clip clip;
        size_t at = 0;
        float volume = 1;
        bool loop = false;
    };

    bool Valid(int voice) const { return voice >= 0 && static_cast<size_t>(voice) < _voices.size(); }

    mutable std::mutex _mutex;
    std::vector<Voice> _voices;
    int _channels;
    float _release;     // limiter gain regained per sample
    float _gain = 1;    // the limiter's gain now
};

}  // namespace quox
