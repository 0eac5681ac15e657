// The synthesised clips: every clip the game names exists, is as long as its catalogue
// entry and is not silence; the mixer keeps stacked clips from clipping; the backend plays,
// loops and stops them (on the dummy sound driver in the test suite).

#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SoftMixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "platform/Log.h"

namespace quox {
namespace {

constexpr int kRate = 22050;

float Peak(const std::vector<float>& samples) {
    float peak = 0;
    for (float s : samples) {
        peak = std::max(peak, std::abs(s));
    }
    return peak;
}

TEST(SdlAudioSynthesis, EveryGameClipHasItsLengthAndIsAudible) {
    for (const AudioClipInfo& info : kGameAudioClips) {
        const std::vector<float> samples = SdlAudio::Synthesise(info.name, kRate);
        EXPECT_EQ(samples.size(), static_cast<size_t>(std::lround(info.seconds * kRate)))
            << info.name;
        EXPECT_GT(Peak(samples), 0.5f) << info.name;
        EXPECT_LE(Peak(samples), 1.0f) << info.name;
    }
}

TEST(SdlAudioSynthesis, ClipsDifferAndTheMusicLoopsWithoutAClick) {
    EXPECT_NE(SdlAudio::Synthesise("click", kRate), SdlAudio::Synthesise("merge", kRate));
    const std::vector<float> voiceA = SdlAudio::Synthesise("hero_voice_a", kRate);
    const std::vector<float> voiceB = SdlAudio::Synthesise("hero_voice_b", kRate);
    EXPECT_EQ(voiceA.size(), static_cast<size_t>(std::lround(kMadeClipSeconds * kRate)));
    EXPECT_GT(Peak(voiceA), 0.5f);
    EXPECT_NE(voiceA, voiceB);
    EXPECT_EQ(voiceA, SdlAudio::Synthesise("hero_voice_a", kRate));  // repeatable
    const std::vector<float> music = SdlAudio::Synthesise("main", kRate);
    EXPECT_NEAR(music.front(), 0.0f, 0.01f);
    EXPECT_NEAR(music.back(), 0.0f, 0.01f);
}

TEST(SoftMixer, AMinuteOfStackedAttacksOverTheMusicNeverClips) {
    // The music and eight hero voices retriggering their attack every 60 to 130 ms, with a
    // merge and a skill now and then, all at full volume, for a minute.
    SoftMixer mixer(2, kRate);
    auto clip = [](const char* name) {
        return std::make_shared<const std::vector<float>>(SdlAudio::Synthesise(name, kRate));
    };
    const SoftMixer::Clip music = clip("main"), attack = clip("attack"), merge = clip("merge"),
                          skill = clip("skill");
    const int musicVoice = mixer.AddVoice();
    mixer.Play(musicVoice, music, 1.0f, true);
    std::vector<int> heroes;
    for (int i = 0; i < 8; ++i)
        heroes.push_back(mixer.AddVoice());
    const int extra = mixer.AddVoice();
    constexpr size_t kBlock = 256;  // about 12 ms
    std::vector<int16_t> block(kBlock * 2);
    size_t clipped = 0, loud = 0;
    int loudest = 0;
    const size_t blocks = 60 * kRate / kBlock;
    for (size_t b = 0; b < blocks; ++b) {
        for (size_t h = 0; h < heroes.size(); ++h) {
            if (b % (5 + h) == 0)
                mixer.Play(heroes[h], attack, 1.0f, false);
        }
        if (b % 97 == 0)
            mixer.Play(extra, b % 2 ? merge : skill, 1.0f, false);
        mixer.Mix(block.data(), kBlock);
        for (size_t i = 0; i < block.size(); i += 2) {
            EXPECT_EQ(block[i], block[i + 1]);
            clipped += std::abs(static_cast<int>(block[i])) >= 32767 ? 1 : 0;
            loud += std::abs(static_cast<int>(block[i])) > 16000 ? 1 : 0;
            loudest = std::max(loudest, std::abs(static_cast<int>(block[i])));
        }
    }
    // The stack did reach the limiter (it would clip without it) and stayed loud.
    EXPECT_GT(loudest, static_cast<int>(0.85f * 32767));
    EXPECT_LE(loudest, static_cast<int>(SoftMixer::Ceiling * 32767) + 1);
    EXPECT_GT(loud, 1000u) << "the mix is not loud";
    EXPECT_EQ(clipped, 0u);
}

TEST(SoftMixer, AQuietVoiceOnlyLosesTheHeadroomAndEndsOnItsLastSample) {
    SoftMixer mixer(1, kRate);
    const int voice = mixer.AddVoice();
    const auto clip = std::make_shared<const std::vector<float>>(std::vector<float>{0.5f, -0.25f, 1.0f});
    mixer.Play(voice, clip, 1.0f, false);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    std::vector<int16_t> out(4, 123);
    mixer.Mix(out.data(), out.size());
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(out[i], std::lround((*clip)[i] * SoftMixer::Headroom * 32767)) << i;
    EXPECT_EQ(out[3], 0);
    EXPECT_FALSE(mixer.IsPlaying(voice));
    mixer.Play(voice, clip, 0.5f, true);
    mixer.Mix(out.data(), out.size());
    EXPECT_EQ(out[3], std::lround(0.5f * 0.5f * SoftMixer::Headroom * 32767));  // looped round
    EXPECT_TRUE(mixer.IsPlaying(voice));
    mixer.Stop(voice);
    EXPECT_FALSE(mixer.IsPlaying(voice));
    mixer.Play(99, clip, 1.0f, false);  // no such voice: ignored
    EXPECT_FALSE(mixer.IsPlaying(99));
}

TEST(SdlAudioBackend, PlaysLoopsAndStopsOnTheDummyDriver) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Log::SetSink(nullptr);
    LogCapture log;
    SdlAudio audio;
    if (!audio.IsOpen()) {
        // Failing soft: one line, then the silent stand-in behaves the same way.
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    const std::vector<std::string> names = audio.ClipNames();
    for (const AudioClipInfo& info : kGameAudioClips) {
        EXPECT_NE(std::find(names.begin(), names.end(), info.name), names.end()) << info.name;
    }
    const AudioSourceId music = audio.AddSource();
    const AudioSourceId effect = audio.AddSource();
    EXPECT_NE(music, effect);
    audio.Play(music, "main", 0.9f, true);
    EXPECT_TRUE(audio.IsPlaying(music));
    audio.SetVolume(music, 0.3f);
    audio.Play(effect, "no such clip", 1.0f, false);
    EXPECT_FALSE(audio.IsPlaying(effect));
    audio.Stop(music);
    EXPECT_FALSE(audio.IsPlaying(music));
    EXPECT_FALSE(audio.IsPlaying(99));

    EXPECT_FALSE(audio.EnsureClip(""));
    ASSERT_TRUE(audio.EnsureClip("hero_voice_a"));
    EXPECT_EQ(audio.ClipNames().back(), "hero_voice_a");
    EXPECT_EQ(audio.ClipNames().size(), names.size() + 1);
    audio.Play(effect, "hero_voice_a", 1.0f, false);
    EXPECT_TRUE(audio.IsPlaying(effect));
    Log::ResetSink();
}

// The music is synthesised on a worker once the first frame is out: a play asked for before
// that waits for it, and a stop in the meantime is not undone when the music is ready.
TEST(SdlAudioBackend, MusicAskedBeforeTheFirstFrameWaitsAndAStopWins) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SdlAudio audio;
    if (!audio.IsOpen()) {
        GTEST_SKIP() << "no sound device here, not even the dummy one";
    }
    const AudioSourceId music = audio.AddSource();
    const AudioSourceId stopped = audio.AddSource();
    audio.Play(music, "main", 1.0f, true);
    audio.Play(stopped, "main", 1.0f, true);
    audio.Stop(stopped);
    for (int frame = 0; frame < 400; ++frame) {  // bounded: the worker takes well under a second
        audio.Advance(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(audio.IsPlaying(music));
    EXPECT_FALSE(audio.IsPlaying(stopped));
    audio.Stop(music);
    audio.Advance(1.0f / 60);
    EXPECT_FALSE(audio.IsPlaying(music));
}

}  // namespace
}  // namespace quox
