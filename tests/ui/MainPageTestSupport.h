#pragma once
// The game as the main-screen tests run it: the real composition root on a store in
// memory, a host that only records, a fixed wall clock and seed, and a "main" scene holding
// either the main screen alone or the whole main scene. Screens named by the test that the
// game does not have yet are registered as recording screens for the test's lifetime.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Game.h"
#include "online/ConfiguredHost.h"
#include "online/SDKManager.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Http.h"
#include "platform/JsonRecord.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/World.h"
#include "save/DataManager.h"
#include "tables/TableManager.h"
#include "ui/MainPage.h"
#include "ui/UIManager.h"
#include "ui/UiTestSupport.h"

namespace quox::mainpagetest {

// A host whose ads never answer; every call is recorded.
class QuietHost final : public ConfiguredHost {
public:
    QuietHost() : ConfiguredHost(HostConfig{}) {}

protected:
    void OnPlayVideoAd(int) override {}
    void OnPlayFullScreen() override {}
    void OnWLogin() override {}
};

struct MainGameOptions {
    bool audit = false;
    // The whole main scene (lane, board, main screen) instead of the main screen alone.
    bool wholeScene = false;
    // Screen names registered as recording screens.
    std::vector<std::string> screens;
    // Runs on the freshly loaded player record before the scene loads.
    std::function<void(PlayerData&)> prepare;
};

// The game with its "main" scene loaded and one frame run.
class MainGame {
public:
    static DateTime Start() { return DateTime::From(2026, 3, 2, 10, 0, 0); }

    explicit MainGame(MainGameOptions options) : _clock(Start()), _scopedClock(_clock) {
        Log::SetSink(nullptr);
        Random::Seed(20260302);
        _namesBefore = UIManager::RegisteredNames();
        MainPage::ResetQueries();
        // Names the game already has (its real screens) keep their screen.
        for (const std::string& name : options.screens) {
            const auto known = UIManager::RegisteredNames();
            if (std::find(known.begin(), known.end(), name) != known.end()) {
                continue;
            }
            UIManager::Register(name, [this, name] {
                return std::make_unique<uitest::RecordingScreen>(name, &journal);
            });
        }
        GameOptions game;
        auto host = std::make_unique<QuietHost>();
        this->host = host.get();
        game.host = std::move(host);
        auto store = std::make_unique<MemoryStore>();
        this->store = store.get();
        game.store = std::move(store);
        game.http = std::make_unique<FakeHttpClient>();
        if (!options.wholeScene) {
            game.mainScene = [this](Node& root) { root.Add<MainPage>(_game->Context()); };
        }
        _game = std::make_unique<Game>(std::move(game));
        World& world = _game->GetWorld();
        world.SetScreenSize(720, 1280);
        _game->GetSDKManager().SetInAudit(options.audit);
        _game->LoadTables();
        _game->LoadPlayer();
        if (options.prepare) {
            options.prepare(Player());
        }
        world.LoadScene("main");
        Step();
        // The main screen opens the card-pick roulette once per run by itself; these games
        // look at the main screen alone.
        if (const UIBase* shown = Ui().CurrentUI(); shown != nullptr && shown->Name() == "ui_zx") {
            Ui().ReturnHome();
        }
    }
    ~MainGame() {
        _game.reset();
        // The game registers its screens for good; the other tests start from the registry
        // as it was.
        for (const std::string& name : UIManager::RegisteredNames()) {
            if (std::find(_namesBefore.begin(), _namesBefore.end(), name) == _namesBefore.end()) {
                UIManager::Unregister(name);
            }
        }
        // The tables loaded for this game (the audit ones, maybe) go with it.
        TableManager::Clear();
        MainPage::ResetQueries();
        Random::Unseed();
        Log::ResetSink();
    }
    MainGame(const MainGame&) = delete;
    MainGame& operator=(const MainGame&) = delete;

    Game& GetGame() { return *_game; }
    World& GetWorld() { return _game->GetWorld(); }
    PlayerData& Player() { return *_game->GetDataManager().PlayerData(); }
    MainPage& Page() { return *MainPage::Instance(); }
    UIManager& Ui() { return _game->GetUIManager(); }

    // One frame of dt: the wall clock moves with the game.
    void Step(float dt = 1.0f / 60) {
        _clock.Advance(dt);
        _game->Step(dt);
    }
    // Frames of dt until seconds have passed.
    void Run(float seconds, float dt = 1.0f / 60) {
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) {
            Step(dt);
        }
    }
    // The player record as last saved, read back from the store.
    PlayerData Saved() {
        auto text = store->GetString(DataManager::PlayerKey);
        auto json = text ? _game->GetDataManager().decrypt(*text) : std::nullopt;
        auto record = json ? FromJsonText<PlayerData>(*json) : std::nullopt;
        EXPECT_TRUE(record.has_value()) << "no readable saved player record";
        return record.value_or(PlayerData{});
    }

    QuietHost* host = nullptr;
    IKeyValueStore* store = nullptr;
    std::vector<std::string> journal;
    LogCapture log;

private:
    ManualClock _clock;
    ScopedClock _scopedClock;
    std::vector<std::string> _namesBefore;
    std::unique_ptr<Game> _game;
};

}  // namespace quox::mainpagetest
