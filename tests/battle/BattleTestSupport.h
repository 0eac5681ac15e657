#pragma once
// Shared pieces of the battle tests: small tables, a world with a loaded player, the audio
// and view services, the lane built by its factory, and a main screen that records the
// fly-in red packets, the "+N" jumps and the stage redraws.

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/BattleLane.h"
#include "battle/BattleManager.h"
#include "battle/Bullet.h"
#include "battle/BulletPool.h"
#include "battle/Enemy.h"
#include "battle/Hero.h"
#include "ui/IBattleMainPage.h"
#include "board/IBoardLane.h"
#include "core/Utils.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/World.h"
#include "save/DataManager.h"
#include "tables/TableManager.h"
#include "ui/AudioManager.h"
#include "ui/GameContext.h"
#include "ui/UIBase.h"
#include "ui/UIManager.h"

namespace quox::battle_test {

// One level-table row.
struct Row {
    int id;
    int wave;
    int type;
    int num;
    int level;
    float pro = 0;
};

// Loads a table from its JSON array text, failing the test when it does not parse.
inline void Table(std::string_view name, const std::string& json) {
    ASSERT_TRUE(TableManager::RefreshTbl(name, json)) << name;
}

// The level table from rows.
inline void LevelTable(const std::vector<Row>& rows) {
    std::string json = "[";
    for (const Row& r : rows) {
        if (json.size() > 1) {
            json += ",";
        }
        json += "{\"id\":" + std::to_string(r.id) + ",\"wave\":" + std::to_string(r.wave) +
                ",\"type\":" + std::to_string(r.type) + ",\"num\":" + std::to_string(r.num) +
                ",\"level\":" + std::to_string(r.level) +
                ",\"redPocektPro\":" + std::to_string(r.pro) + "}";
    }
    Table("Level", json + "]");
}

// Hero rows 1..30: Attack 10·L per second, one shot a second, no critical hits.
inline void HeroTable() {
    std::string json = "[";
    for (int level = 1; level <= 30; ++level) {
        if (level > 1) {
            json += ",";
        }
        json += "{\"Level\":" + std::to_string(level) + ",\"ImageName\":\"hero_" +
                std::to_string(level) + "\",\"Attack\":" + std::to_string(10 * level) +
                ",\"AttackSpeed\":1.0,\"Critical\":0,\"BulletType\":\"1\",\"BulletSpeed\":1.0}";
    }
    Table("Hero", json + "]");
}

// Enemy kinds: 1, 2 and the slow 3 normal, 9 with a health that truncates to 0, 101 a boss
// like kind 1 and 103 a boss like kind 3.
inline void EnemyTable() {
    Table(
        "Enemy",
        R"([{"type":1,"ImageName":"enemy_1","baseHealth":1.0,"moveSpeed":1.0,"healthRadio":1,"isBoss":0},
              {"type":2,"ImageName":"enemy_2","baseHealth":2.0,"moveSpeed":0.75,"healthRadio":3,"isBoss":0},
              {"type":3,"ImageName":"enemy_3","baseHealth":1.0,"moveSpeed":0.1,"healthRadio":1,"isBoss":0},
              {"type":9,"ImageName":"enemy_9","baseHealth":0.04,"moveSpeed":1.0,"healthRadio":1,"isBoss":0},
              {"type":101,"ImageName":"boss_1","baseHealth":1.0,"moveSpeed":1.0,"healthRadio":1,"isBoss":1},
              {"type":103,"ImageName":"boss_3","baseHealth":1.0,"moveSpeed":0.1,"healthRadio":1,"isBoss":1}])");
}

// The settings the lane reads.
inline void SettingsTable() {
    Table("Config",
          R"([{"key":"minScale","value":"0.5"},{"key":"maxScale","value":"1.0"},
              {"key":"LevelRewardCoe","value":"1.5"},{"key":"LevelRewardMax","value":"100"}])");
}

// A screen that records the parameters it was shown with.
class ProbeScreen : public UIBase {
public:
    explicit ProbeScreen(std::string name) : UIBase(std::move(name)) {}
    void OnEnter(const UIParams& obj) override { shown.push_back(obj); }
    std::vector<UIParams> shown;
};

// A main screen that records what the lane asks of it; red packets land when told.
class RecordingMainPage final : public IBattleMainPage {
public:
    struct Fly {
        Vec2 start;
        std::function<void()> onFinished;
    };
    void GenerateFlyRed(Vec2 start, std::function<void()> onFinished) override {
        flies.push_back({start, std::move(onFinished)});
    }
    void ShowJumpMoney(int64_t add, EGetMoneyType type, bool addMoney) override {
        jumps.push_back({add, type, addMoney});
    }
    void SetStageText() override { ++stageRedraws; }
    void ShowFlyRed() override {}  // the lane never plays the large red packet
    // Lands every red packet in flight.
    void LandAll() {
        std::vector<Fly> landing = std::move(flies);
        flies.clear();
        for (Fly& fly : landing) {
            if (fly.onFinished) {
                fly.onFinished();
            }
        }
    }
    struct Jump {
        int64_t add;
        EGetMoneyType type;
        bool addMoney;
    };
    std::vector<Fly> flies;
    std::vector<Jump> jumps;
    int stageRedraws = 0;
};

// A world at a fixed clock and seed with the player loaded, the audio and view services and
// the lane in the scene "main", handed those services and the recording main screen. Tests set tables and the level first, then call Open().
class BattleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetSink(nullptr);
        Random::Seed(7);
        TableManager::Clear();
        HeroTable();
        EnemyTable();
        SettingsTable();
        LevelTable({{1, 1, 1, 1, 1}});
        world = std::make_unique<World>();
        world->SetScreenSize(720, 1280);
        data = &world->PersistentRoot().Add<DataManager>(&store);
        data->Init();
        audioManager = &world->PersistentRoot().Add<AudioManager>(audio, settingsStore);
        auto ui = std::make_unique<UIManager>();
        tips = &ui->Add<ProbeScreen>("ui_tipsView");
        otherScreen = &ui->Add<ProbeScreen>("ui_other");
        context.ui = &static_cast<UIManager&>(world->PersistentRoot().AddChild(std::move(ui)));
        context.data = data;
        context.audio = audioManager;
        context.battlePage = &page;
    }
    void TearDown() override {
        world.reset();
        TableManager::Clear();
        Random::Unseed();
        Log::ResetSink();
    }

    // The view manager, with the tips screen and one other screen under it.
    UIManager& Ui() { return *UIManager::Instance(); }

    // Sets the player's level and opens the scene with the lane (its first frame starts the
    // level).
    void Open(int gameLevel) {
        Player().GameLevel = gameLevel;
        world->RegisterScene("main", [this](Node& root) {
            lane = &static_cast<BattleManager&>(root.AddChild(BattleLane::Build(context, &audio)));
        });
        world->LoadScene("main");
        world->Step(kDt);
    }

    // Runs frames of kDt for about seconds of game time.
    void Run(float seconds) {
        const int frames = static_cast<int>(seconds / kDt + 0.5f);
        for (int i = 0; i < frames; ++i) {
            clock.Advance(kDt);
            world->Step(kDt);
        }
    }
    // Runs frames until done() holds or limit seconds pass; true when it held.
    bool RunUntil(const std::function<bool()>& done, float limit) {
        for (float t = 0; t < limit; t += kDt) {
            if (done()) {
                return true;
            }
            clock.Advance(kDt);
            world->Step(kDt);
        }
        return done();
    }

    PlayerData& Player() { return *data->PlayerData(); }
    BulletPool& Bullets() { return *BulletPool::Instance(); }
    // Every enemy of both pools that is not free.
    int EnemiesOnLane() const {
        int n = 0;
        for (const auto* pool : {&lane->Enemies(), &lane->Bosses()}) {
            for (const Enemy* e : *pool) {
                n += e->State() != EnemyState::Reset ? 1 : 0;
            }
        }
        return n;
    }

    static constexpr float kDt = 1.0f / 60;
    ManualClock clock{DateTime::From(2026, 3, 10, 9, 30, 0)};
    ScopedClock scopedClock{clock};
    LogCapture log;
    MemoryStore store;
    MemoryStore settingsStore;
    SilentAudio audio;
    RecordingMainPage page;
    // The services the lane is handed: the ones above.
    GameContext context;
    std::unique_ptr<World> world;
    DataManager* data = nullptr;
    AudioManager* audioManager = nullptr;
    BattleManager* lane = nullptr;
    ProbeScreen* tips = nullptr;
    ProbeScreen* otherScreen = nullptr;
};

}  // namespace quox::battle_test
