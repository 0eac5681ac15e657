// The synthesised clips: every clip the game names exists, is as long as its catalogue
// entry and is not silence; the mixer backend plays, loops and stops them (on the dummy
// sound driver in the test suite).

#include "platform/sdl/SdlAudio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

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

}  // namespace
}  // namespace quox
