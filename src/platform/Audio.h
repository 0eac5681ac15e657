#pragma once
// Sound playback: a growing set of sources (players), each playing one clip by name with a
// volume and a loop flag. Music is a source that loops; effects are sources that play once.
// The SDL backend synthesises its clips; SilentAudio plays nothing and records every call.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quox {

// Index of a source, counted from 0 in the order the sources were added.
using AudioSourceId = int;

// The clips every backend holds from the start, with their lengths in seconds.
struct AudioClipInfo {
    std::string_view name;
    float seconds;
};

// The game's own clips: interface effects, battle sounds and the looping music "main".
inline constexpr AudioClipInfo kGameAudioClips[] = {
    {"click", 0.08f},    {"warning", 0.45f}, {"get", 0.35f},    {"success", 0.8f},
    {"fail", 0.8f},      {"levelup", 0.9f},  {"skill", 0.5f},   {"sunflower", 0.25f},
    {"money", 0.4f},     {"sell", 0.3f},     {"merge", 0.35f},  {"alarm", 0.9f},
    {"turntable", 2.0f}, {"lose", 1.2f},     {"attack", 0.12f}, {"main", 8.0f},
};

// Length of clips made on request (EnsureClip), seconds.
inline constexpr float kMadeClipSeconds = 0.15f;

class IAudio {
public:
    virtual ~IAudio() = default;
    // Names of every clip the backend holds: the game's clips first, then those made later.
    virtual std::vector<std::string> ClipNames() const = 0;
    // Makes a short clip for name if the backend has none of that name; false for an empty
    // name or when no clip could be made.
    virtual bool EnsureClip(const std::string& name) = 0;
    // A new source: stopped, no clip, volume 1.
    virtual AudioSourceId AddSource() = 0;
    // Starts clip on source from its beginning, replacing what it played. An empty or unknown
    // clip plays silence: the source is stopped afterwards.
    virtual void Play(AudioSourceId source, const std::string& clip, float volume, bool loop) = 0;
    // Stops source (nothing for an unknown or stopped one).
    virtual void Stop(AudioSourceId source) = 0;
    // True while source plays a clip (a looping one until it is stopped).
    virtual bool IsPlaying(AudioSourceId source) const = 0;
    // Changes the volume (0..1) of source, playing or not.
    virtual void SetVolume(AudioSourceId source, float volume) = 0;
    // Moves a backend without a clock of its own on by dt seconds (ends finished clips);
    // the audio service calls it once per frame.
    virtual void Advance(float dt) = 0;
};

// Plays nothing; keeps the state of each source and a record of every start, so tests and
// the headless runner see what would have been heard. Clips end after their length in
// game time (Advance).
class SilentAudio final : public IAudio {
public:
    // One started clip.
    struct Played {
        AudioSourceId source;
        std::string clip;
        float volume;
        bool loop;
    };

    SilentAudio() {
        for (const AudioClipInfo& info : kGameAudioClips) {
            _order.emplace_back(info.name);
            _lengths.emplace(std::string(info.name), info.seconds);
        }
    }

    std::vector<std::string> ClipNames() const override { return _order; }
    bool EnsureClip(const std::string& name) override {
        if (name.empty()) {
            return false;
        }
        if (_lengths.emplace(name, kMadeClipSeconds).second) {
            _order.push_back(name);
        }
        return true;
    }
    AudioSourceId AddSource() override {
        _sources.push_back(Source{});
        return static_cast<AudioSourceId>(_sources.size()) - 1;
    }
    void Play(AudioSourceId source, const std::string& clip, float volume, bool loop) override {
        if (!Valid(source)) {
            return;
        }
        Source& s = _sources[source];
        s.volume = volume;
        _played.push_back(Played{source, clip, volume, loop});
        auto found = _lengths.find(clip);
        if (found == _lengths.end()) {
            s.playing = false;
            return;
        }
        s.playing = true;
        s.loop = loop;
        s.remaining = found->second;
    }
    void Stop(AudioSourceId source) override {
        if (Valid(source)) {
            _sources[source].playing = false;
        }
    }
    bool IsPlaying(AudioSourceId source) const override {
        return Valid(source) && _sources[source].playing;
    }
    void SetVolume(AudioSourceId source, float volume) override {
        if (Valid(source)) {
            _sources[source].volume = volume;
        }
    }
    void Advance(float dt) override {
        for (Source& s : _sources) {
            if (s.playing && !s.loop) {
                s.remaining -= dt;
                s.playing = s.remaining > 0;
            }
        }
    }

    // Every start so far, oldest first.
    const std::vector<Played>& Plays() const { return _played; }
    // Forgets the record of starts (the sources keep playing).
    void ClearPlays() { _played.clear(); }
    // Number of sources added.
    int SourceCount() const { return static_cast<int>(_sources.size()); }
    // The volume of source now (0 for an unknown one).
    float Volume(AudioSourceId source) const { return Valid(source) ? _sources[source].volume : 0; }

private:
    struct Source {
        bool playing = false;
        bool loop = false;
        float volume = 1;
        float remaining = 0;
    };
    bool Valid(AudioSourceId source) const {
        return source >= 0 && source < static_cast<AudioSourceId>(_sources.size());
    }

    std::vector<std::string> _order;
    std::map<std::string, float, std::less<>> _lengths;
    std::vector<Source> _sources;
    std::vector<Played> _played;
};

}  // namespace quox
