#include "platform/sdl/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <numbers>
#include <utility>

#include "platform/Log.h"
#include "platform/sdl/SoftMixer.h"

namespace quox {

namespace {

enum class EWave { Sine = 0, Square = 1, Triangle = 2, Saw = 3 };

// A mono sample buffer that notes and noise bursts are mixed into.
class Synth {
public:
    Synth(int rate, float seconds)
        : _rate(rate), _samples(static_cast<size_t>(std::lround(seconds * rate)), 0.0f) {}

    // A note from start for length seconds, its pitch gliding from f0 to f1, with a linear
    // attack and an exponential fade that reaches silence at its end.
    void Tone(float start, float length, float f0, float f1, EWave wave, float amp,
              float attack = 0.005f) {
        const size_t first = Index(start);
        const size_t count = Index(length);
        double phase = 0;
        for (size_t i = 0; i < count && first + i < _samples.size(); ++i) {
            const float t = static_cast<float>(i) / _rate;
            const float u = t / length;
            const float f = f0 + (f1 - f0) * u;
            phase += f / _rate;
            const float envelope = std::min(1.0f, t / attack) * (1 - u) * std::exp(-3.0f * u);
            _samples[first + i] += amp * envelope * Wave(wave, phase);
        }
    }

    // A burst of white noise with the same envelope as Tone; seeded so clips are repeatable.
    void Noise(float start, float length, float amp, uint32_t seed) {
        const size_t first = Index(start);
        const size_t count = Index(length);
        uint32_t state = seed | 1u;
        for (size_t i = 0; i < count && first + i < _samples.size(); ++i) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const float white = static_cast<float>(state) / 2147483648.0f - 1.0f;
            const float u = static_cast<float>(i) / static_cast<float>(count);
            _samples[first + i] += amp * (1 - u) * (1 - u) * white;
        }
    }

    // The samples scaled so that the loudest one is peak, short fades at both ends against
    // clicks.
    std::vector<float> Finish(float peak = 0.8f) {
        float loudest = 0;
        for (float s : _samples) {
            loudest = std::max(loudest, std::abs(s));
        }
        if (loudest > 0) {
            for (float& s : _samples) {
                s = s / loudest * peak;
            }
        }
        const size_t fade = std::min(_samples.size() / 2, static_cast<size_t>(_rate / 500));
        for (size_t i = 0; i < fade; ++i) {
            const float g = static_cast<float>(i) / static_cast<float>(fade);
            _samples[i] *= g;
            _samples[_samples.size() - 1 - i] *= g;
        }
        return std::move(_samples);
    }

private:
    size_t Index(float seconds) const {
        return static_cast<size_t>(std::max(0L, std::lround(seconds * _rate)));
    }
    static float Wave(EWave wave, double phase) {
        const double p = phase - std::floor(phase);
        switch (wave) {
            case EWave::Sine:
                return static_cast<float>(std::sin(2 * std::numbers::pi * p));
            case EWave::Square:
                return p < 0.5 ? 0.6f : -0.6f;
            case EWave::Triangle:
                return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
            case EWave::Saw:
                return static_cast<float>(2 * p - 1) * 0.7f;
        }
        return 0;
    }

    int _rate;
    std::vector<float> _samples;
};

// Frequency of a note given in semitones from A4 (440 Hz).
float Note(int semitonesFromA4) {
    return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f);
}
constexpr int C4 = -9, D4 = -7, E4 = -5, G4 = -2, A4 = 0, C5 = 3, D5 = 5, E5 = 7, G5 = 10, A5 = 12,
              C6 = 15, E6 = 19, G6 = 22;

// The looping music: four bars at 120 beats a minute (8 s), a pentatonic tune over a bass
// line, every note fading out before the loop point.
void Music(Synth& s) {
    constexpr float eighth = 0.25f;
    const int tune[32] = {E5, G5, A5, G5, E5, D5, C5, D5, E5, G5, A5, C6, A5, G5, E5, G5,
                          A5, G5, E5, D5, C5, D5, E5, C5, D5, E5, G5, E5, D5, C5, D5, C5};
    for (int i = 0; i < 32; ++i) {
        const float f = Note(tune[i]);
        s.Tone(i * eighth, eighth * 0.95f, f, f, EWave::Triangle, 0.5f, 0.01f);
    }
    const int bass[8] = {C4 - 12, C4 - 12, A4 - 24, A4 - 24, D4 - 12, G4 - 24, C4 - 12, C4 - 12};
    for (int bar = 0; bar < 4; ++bar) {
        for (int beat = 0; beat < 4; ++beat) {
            const float f = Note(bass[bar * 2 + beat / 2]);
            s.Tone((bar * 4 + beat) * 2 * eighth, 2 * eighth * 0.9f, f, f, EWave::Sine, 0.45f,
                   0.01f);
        }
    }
}

// The effect recipes by clip name.
const std::map<std::string_view, std::function<void(Synth&)>>& Recipes() {
    static const std::map<std::string_view, std::function<void(Synth&)>> recipes = {
        {"click",
         [](Synth& s) {
             s.Tone(0, 0.06f, 1800, 1200, EWave::Square, 0.6f, 0.001f);
             s.Noise(0, 0.02f, 0.3f, 11);
         }},
        {"warning",
         [](Synth& s) {
             s.Tone(0, 0.18f, 880, 880, EWave::Square, 0.6f);
             s.Tone(0.24f, 0.18f, 880, 880, EWave::Square, 0.6f);
         }},
        {"get",
         [](Synth& s) {
             s.Tone(0, 0.12f, Note(C6), Note(C6), EWave::Sine, 0.7f);
             s.Tone(0.1f, 0.12f, Note(E6), Note(E6), EWave::Sine, 0.7f);
             s.Tone(0.2f, 0.15f, Note(G6), Note(G6), EWave::Sine, 0.7f);
         }},
        {"success",
         [](Synth& s) {
             const int notes[4] = {C5, E5, G5, C6};
             for (int i = 0; i < 4; ++i) {
                 const float len = i == 3 ? 0.35f : 0.15f;
                 s.Tone(i * 0.15f, len, Note(notes[i]), Note(notes[i]), EWave::Triangle, 0.7f);
             }
         }},
        {"fail",
         [](Synth& s) {
             const int notes[3] = {G4, E4, C4};
             for (int i = 0; i < 3; ++i) {
                 s.Tone(i * 0.25f, i == 2 ? 0.3f : 0.25f, Note(notes[i]), Note(notes[i]) * 0.97f,
                        EWave::Saw, 0.6f);
             }
         }},
        {"levelup",
         [](Synth& s) {
             const int notes[6] = {C5, E5, G5, C6, E6, G6};
             for (int i = 0; i < 6; ++i) {
                 s.Tone(i * 0.1f, i == 5 ? 0.4f : 0.12f, Note(notes[i]), Note(notes[i]),
                        EWave::Square, 0.45f);
             }
         }},
        {"skill", [](Synth& s) { s.Tone(0, 0.5f, 300, 1500, EWave::Sine, 0.8f, 0.02f); }},
        {"sunflower",
         [](Synth& s) {
             s.Tone(0, 0.1f, 600, 900, EWave::Sine, 0.8f);
             s.Tone(0.1f, 0.15f, 1200, 1200, EWave::Sine, 0.6f);
         }},
        {"money",
         [](Synth& s) {
             s.Tone(0, 0.08f, 988, 988, EWave::Square, 0.5f);
             s.Tone(0.08f, 0.32f, 1319, 1319, EWave::Square, 0.5f);
         }},
        {"sell", [](Synth& s) { s.Tone(0, 0.3f, 1000, 500, EWave::Triangle, 0.8f); }},
        {"merge",
         [](Synth& s) {
             s.Tone(0, 0.2f, 400, 1200, EWave::Sine, 0.8f);
             s.Tone(0.18f, 0.17f, 1600, 1600, EWave::Triangle, 0.5f);
         }},
        {"alarm",
         [](Synth& s) {
             for (int i = 0; i < 6; ++i) {
                 const float f = i % 2 == 0 ? 660.0f : 880.0f;
                 s.Tone(i * 0.15f, 0.14f, f, f, EWave::Square, 0.5f);
             }
         }},
        {"turntable",
         [](Synth& s) {
             // Ticks that slow down like a wheel coming to rest.
             float t = 0;
             float gap = 0.05f;
             for (uint32_t i = 0; t < 1.95f; ++i) {
                 s.Noise(t, 0.015f, 0.5f, 100 + i);
                 s.Tone(t, 0.03f, 2000, 1800, EWave::Square, 0.3f, 0.001f);
                 t += gap;
                 gap *= 1.09f;
             }
         }},
        {"lose",
         [](Synth& s) {
             // A soft falling sigh: three round notes, slow to start, no buzz.
             const int notes[3] = {E5, C5, A4};
             for (int i = 0; i < 3; ++i) {
                 s.Tone(i * 0.3f, i == 2 ? 0.6f : 0.4f, Note(notes[i]), Note(notes[i]) * 0.98f,
                        EWave::Sine, 0.6f, 0.04f);
                 s.Tone(i * 0.3f, i == 2 ? 0.6f : 0.4f, Note(notes[i] - 12),
                        Note(notes[i] - 12) * 0.98f, EWave::Triangle, 0.25f, 0.06f);
             }
         }},
        {"attack",
         [](Synth& s) {
             s.Noise(0, 0.05f, 0.5f, 7);
             s.Tone(0, 0.12f, 880, 220, EWave::Square, 0.5f, 0.001f);
         }},
        {"main", &Music},
    };
    return recipes;
}

// A short "pew" whose pitch follows the name, for clips the catalogue does not hold
// (the heroes' attack voices).
void MadeClip(Synth& s, std::string_view name) {
    uint32_t hash = 2166136261u;
    for (char c : name) {
        hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    }
    const float f = 300.0f + static_cast<float>(hash % 900);
    s.Noise(0, 0.04f, 0.4f, hash);
    s.Tone(0, kMadeClipSeconds, f * 2, f, EWave::Square, 0.5f, 0.001f);
}

float CatalogueSeconds(std::string_view name) {
    for (const AudioClipInfo& info : kGameAudioClips) {
        if (info.name == name) {
            return info.seconds;
        }
    }
    return kMadeClipSeconds;
}

// Clips at least this long (the music) are synthesised on a worker thread from the start,
// so that the first frame does not wait for them.
constexpr float kBackgroundClipSeconds = 2.0f;

}  // namespace

struct SdlAudio::Impl {
    bool open = false;
    SDL_AudioDeviceID device = 0;
    int rate = 0;
    int channels = 0;
    int sources = 0;
    std::vector<std::string> order;
    std::map<std::string, SoftMixer::Clip, std::less<>> clips;
    // Every source is a voice of this mixer, which fills the device's stream.
    std::unique_ptr<SoftMixer> mixer;
    SilentAudio silent;  // stands in when no device could be opened

    bool Open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Error(std::string("audio: no sound device, playing silence: ") + SDL_GetError());
            return false;
        }
        SDL_AudioSpec want{};
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &Impl::Fill;
        want.userdata = this;
        SDL_AudioSpec have{};
        // The device may pick its own rate and channel count; the samples stay 16-bit.
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                     SDL_AUDIO_ALLOW_FREQUENCY_CHANGE |
                                         SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
        if (device == 0) {
            Log::Error(std::string("audio: no sound device, playing silence: ") + SDL_GetError());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        if (have.format != AUDIO_S16SYS || have.channels < 1 || have.freq <= 0) {
            Log::Error("audio: unusable sound format, playing silence");
            SDL_CloseAudioDevice(device);
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        rate = have.freq;
        channels = have.channels;
        mixer = std::make_unique<SoftMixer>(channels, rate);
        SDL_PauseAudioDevice(device, 0);
        return true;
    }

    // The sound device's thread: every sample of the stream is the mixer's.
    static void Fill(void* self, Uint8* stream, int bytes) {
        SoftMixer& mixer = *static_cast<Impl*>(self)->mixer;
        const size_t frames = static_cast<size_t>(bytes) / sizeof(int16_t) /
                              static_cast<size_t>(mixer.Channels());
        mixer.Mix(reinterpret_cast<int16_t*>(stream), frames);
    }

    // A play asked for before its clip was synthesised; it starts once the clip is ready.
    struct Waiting {
        AudioSourceId source = 0;
        std::string clip;
        bool loop = false;
    };

    std::map<std::string, std::future<std::vector<float>>, std::less<>> brewing;
    std::vector<Waiting> waiting;

    int advances = 0;
    bool brewStarted = false;

    // A clip that is being synthesised on the worker, or will be once brewing starts.
    bool Pending(std::string_view name) const {
        return brewing.contains(name) ||
               (!brewStarted && CatalogueSeconds(name) >= kBackgroundClipSeconds);
    }

    void BrewLongClips() {
        brewStarted = true;
        for (const AudioClipInfo& info : kGameAudioClips) {
            if (info.seconds >= kBackgroundClipSeconds && !clips.contains(info.name)) {
                brewing.emplace(std::string(info.name),
                                std::async(std::launch::async, &SdlAudio::Synthesise,
                                           std::string_view(info.name), rate));
            }
        }
    }

    bool Known(std::string_view name) const {
        return std::find(order.begin(), order.end(), name) != order.end();
    }

    // Keeps synthesised samples as the clip called name.
    SoftMixer::Clip Load(std::string_view name, std::vector<float> mono) {
        auto clip = std::make_shared<const std::vector<float>>(std::move(mono));
        clips.emplace(std::string(name), clip);
        return clip;
    }

    // A known clip, synthesised now when it is not yet (a clip brewing on the worker is
    // taken once ready); none when it cannot be had yet.
    SoftMixer::Clip Chunk(const std::string& name) {
        if (auto found = clips.find(name); found != clips.end()) {
            return found->second;
        }
        if (auto brew = brewing.find(name); brew != brewing.end()) {
            if (brew->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
                return nullptr;
            }
            std::vector<float> mono = brew->second.get();
            brewing.erase(brew);
            return Load(name, std::move(mono));
        }
        if (!Known(name) || Pending(name)) {
            return nullptr;
        }
        return Load(name, Synthesise(name, rate));
    }

    void Forget(AudioSourceId source) {
        std::erase_if(waiting, [&](const Waiting& w) { return w.source == source; });
    }

    bool Valid(AudioSourceId source) const { return source >= 0 && source < sources; }

    ~Impl() {
        if (!open) {
            return;
        }
        SDL_CloseAudioDevice(device);  // no callback runs after this
        for (auto& [name, brew] : brewing) {
            brew.wait();
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

SdlAudio::SdlAudio() : _impl(std::make_unique<Impl>()) {
    _impl->open = _impl->Open();
    if (!_impl->open) {
        return;
    }
    // Clips are made when first played; the long ones on a worker (see Advance).
    for (const AudioClipInfo& info : kGameAudioClips) {
        _impl->order.emplace_back(info.name);
    }
}

SdlAudio::~SdlAudio() = default;

bool SdlAudio::IsOpen() const {
    return _impl->open;
}

std::vector<float> SdlAudio::Synthesise(std::string_view name, int sampleRate) {
    Synth synth(sampleRate, CatalogueSeconds(name));
    const auto& recipes = Recipes();
    auto found = recipes.find(name);
    if (found != recipes.end()) {
        found->second(synth);
    } else {
        MadeClip(synth, name);
    }
    return synth.Finish();
}

std::vector<std::string> SdlAudio::ClipNames() const {
    return _impl->open ? _impl->order : _impl->silent.ClipNames();
}

bool SdlAudio::EnsureClip(const std::string& name) {
    if (!_impl->open) {
        return _impl->silent.EnsureClip(name);
    }
    if (name.empty()) {
        return false;
    }
    if (!_impl->Known(name)) {
        _impl->order.push_back(name);  // made on its first play
    }
    return true;
}

AudioSourceId SdlAudio::AddSource() {
    if (!_impl->open) {
        return _impl->silent.AddSource();
    }
    ++_impl->sources;
    return _impl->mixer->AddVoice();
}

void SdlAudio::Play(AudioSourceId source, const std::string& clip, float volume, bool loop) {
    if (!_impl->open) {
        _impl->silent.Play(source, clip, volume, loop);
        return;
    }
    if (!_impl->Valid(source)) {
        return;
    }
    _impl->Forget(source);
    if (SoftMixer::Clip chunk = _impl->Chunk(clip)) {
        _impl->mixer->Play(source, std::move(chunk), volume, loop);
        return;
    }
    _impl->mixer->Stop(source);
    _impl->mixer->SetVolume(source, volume);
    if (_impl->Pending(clip)) {
        _impl->waiting.push_back({source, clip, loop});
    }
}

void SdlAudio::Stop(AudioSourceId source) {
    if (!_impl->open) {
        _impl->silent.Stop(source);
        return;
    }
    if (_impl->Valid(source)) {
        _impl->Forget(source);
        _impl->mixer->Stop(source);
    }
}

bool SdlAudio::IsPlaying(AudioSourceId source) const {
    if (!_impl->open) {
        return _impl->silent.IsPlaying(source);
    }
    if (!_impl->Valid(source)) {
        return false;
    }
    const bool waiting = std::any_of(_impl->waiting.begin(), _impl->waiting.end(),
                                     [&](const Impl::Waiting& w) { return w.source == source; });
    return waiting || _impl->mixer->IsPlaying(source);
}

void SdlAudio::SetVolume(AudioSourceId source, float volume) {
    if (!_impl->open) {
        _impl->silent.SetVolume(source, volume);
        return;
    }
    if (_impl->Valid(source)) {
        _impl->mixer->SetVolume(source, volume);
    }
}

void SdlAudio::Advance(float dt) {
    if (!_impl->open) {
        _impl->silent.Advance(dt);
        return;
    }
    // The long clips (the music) are synthesised on a worker, started once the first frame
    // is out: the player waits for that frame, not for the music.
    if (!_impl->brewStarted && ++_impl->advances == 2) {
        _impl->BrewLongClips();
    }
    // Plays that waited for a clip still being synthesised start once it is ready.
    std::vector<Impl::Waiting> waiting = std::move(_impl->waiting);
    _impl->waiting.clear();
    for (Impl::Waiting& w : waiting) {
        if (SoftMixer::Clip chunk = _impl->Chunk(w.clip)) {
            _impl->mixer->Play(w.source, std::move(chunk), _impl->mixer->Volume(w.source), w.loop);
        } else if (_impl->Pending(w.clip)) {
            _impl->waiting.push_back(std::move(w));
        }
    }
}

}  // namespace quox
