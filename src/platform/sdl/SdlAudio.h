#pragma once
// Sound through SDL2_mixer. No sound files ship: every clip is synthesised as PCM (short
// tones and noise envelopes for effects, a looping melody for the music "main"), the short
// ones on their first play, the long ones on a worker thread from the start; a play asked
// for before its clip is ready starts when it is. Each source is one mixer channel.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Audio.h"

namespace quox {

class SdlAudio final : public IAudio {
public:
    // Opens the default sound device and makes the game's clips. Without a usable device it
    // logs one error line and goes on silently (sources then behave as SilentAudio's).
    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // True when a sound device is open (false: everything is silent).
    bool IsOpen() const;

    // The mono samples (-1..1) of a game clip or of a clip made for another name, at
    // sampleRate; a game clip is exactly as long as its catalogue entry.
    static std::vector<float> Synthesise(std::string_view name, int sampleRate);

    std::vector<std::string> ClipNames() const override;
    bool EnsureClip(const std::string& name) override;
    AudioSourceId AddSource() override;
    void Play(AudioSourceId source, const std::string& clip, float volume, bool loop) override;
    void Stop(AudioSourceId source) override;
    bool IsPlaying(AudioSourceId source) const override;
    void SetVolume(AudioSourceId source, float volume) override;
    void Advance(float dt) override;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace quox
