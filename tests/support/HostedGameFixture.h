#pragma once
// The game of a test built on a host of the test's own (memory store, scripted HTTP client,
// silent audio, fixed clock), with frames run by hand.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "app/Game.h"
#include "online/SDKManager.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Http.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/World.h"
#include "save/DataManager.h"
#include "tables/TableManager.h"

namespace quox::test_support {

template <class THost>
class HostedGameFixture : public ::testing::Test {
protected:
    // Silences the log, seeds the random numbers and builds the game on a new THost at 720 ×
    // 1280; host and store point into it.
    void BuildGame(uint64_t seed) {
        Log::SetSink(nullptr);
        Random::Seed(seed);
        auto recording = std::make_unique<THost>();
        host = recording.get();
        auto memory = std::make_unique<MemoryStore>();
        store = memory.get();
        GameOptions options;
        options.host = std::move(recording);
        options.store = std::move(memory);
        options.http = std::make_unique<FakeHttpClient>();
        options.audio = std::make_unique<SilentAudio>();
        game = std::make_unique<Game>(std::move(options));
        game->GetWorld().SetScreenSize(720, 1280);
    }
    void TearDown() override {
        game.reset();
        TableManager::Clear();
        Random::Unseed();
        Log::ResetSink();
    }

    // Runs frames of dt until seconds of game time have passed.
    void Run(float seconds, float dt = 1.0f / 60) {
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) {
            Frame(dt);
        }
    }
    // One frame of dt seconds, the clock moved on by as much.
    void Frame(float dt = 1.0f / 60) {
        clock.Advance(dt);
        game->Step(dt);
    }
    SDKManager& Sdk() { return game->GetSDKManager(); }
    PlayerData& Player() { return *game->GetDataManager().PlayerData(); }

    ManualClock clock{DateTime::From(2026, 3, 10, 9, 0, 0)};
    ScopedClock scopedClock{clock};
    LogCapture log;
    THost* host = nullptr;
    MemoryStore* store = nullptr;
    std::unique_ptr<Game> game;
};

}  // namespace quox::test_support
