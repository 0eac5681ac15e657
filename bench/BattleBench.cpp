// One frame of the battle lane, headless: twelve heroes firing, walking enemies and the
// bullets in flight (goal: under 2% of a 60 fps frame, 333 µs, with 60 enemies and about 150
// bullets), and how the frame's cost grows with the number of enemies.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchScene.h"
#include "battle/BattleLane.h"
#include "battle/BattleManager.h"
#include "battle/Bullet.h"
#include "battle/BulletPool.h"
#include "battle/Enemy.h"
#include "battle/Hero.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/World.h"
#include "tables/TableManager.h"
#include "ui/GameContext.h"

namespace {

constexpr float kDt = 1.0f / 60;

// Tables of a lane that never ends: enemies too tough to die, walking 1 unit a second.
void LoadTables() {
    std::string heroes = "[";
    for (int level = 1; level <= 12; ++level) {
        if (level > 1) {
            heroes += ',';
        }
        heroes += "{\"Level\":" + std::to_string(level) + ",\"ImageName\":\"hero_" +
                  std::to_string(level) +
                  "\",\"Attack\":10,\"AttackSpeed\":1.0,\"Critical\":10,\"BulletType\":\"" +
                  std::to_string(1 + level % 8) + "\",\"BulletSpeed\":1.0}";
    }
    quox::TableManager::Clear();
    quox::TableManager::RefreshTbl("Hero", heroes + "]");
    quox::TableManager::RefreshTbl(
        "Enemy",
        R"([{"type":1,"ImageName":"enemy_1","baseHealth":1000000.0,"moveSpeed":0.01,"healthRadio":1,"isBoss":0},
            {"type":101,"ImageName":"boss_1","baseHealth":1000000.0,"moveSpeed":0.01,"healthRadio":1,"isBoss":1}])");
    quox::TableManager::RefreshTbl(
        "Config", R"([{"key":"minScale","value":"0.5"},{"key":"maxScale","value":"1.0"},
                     {"key":"LevelRewardCoe","value":"0.3"},{"key":"LevelRewardMax","value":"15"}])");
}

// A lane with the twelve heroes shown and `enemies` enemies walking (one boss in ten).
class LaneRig {
public:
    LaneRig(int enemies, float bulletSpeed) {
        quox::Log::SetSink(nullptr);
        quox::Random::Seed(5);
        LoadTables();
        const int bosses = enemies / 10;
        quox::TableManager::RefreshTbl(
            "Level",
            "[{\"id\":1,\"wave\":1,\"type\":1,\"num\":" + std::to_string(enemies - bosses) +
                ",\"level\":1,\"redPocektPro\":0},{\"id\":1,\"wave\":1,\"type\":101,\"num\":" +
                std::to_string(bosses) + ",\"level\":1,\"redPocektPro\":0}]");
        world.SetScreenSize(720, 1280);
        world.RegisterScene("main", [this, bulletSpeed](quox::Node& root) {
            auto built = quox::BattleLane::Build(context, &audio);
            built->FindAs<quox::BulletPool>("BulletPool")->BulletObj->Speed = bulletSpeed;
            lane = built.get();
            root.AddChild(std::move(built));
        });
        world.LoadScene("main");
        world.Step(kDt);  // no player record: the lane waits for its level
        lane->StartLevel(1);
        for (int i = 0; i < quox::BattleLane::SlotCount; ++i) {
            lane->GenerateHero(i, 1 + i);
        }
        // Place every enemy (one every 0.3 s), then let the bullets fill the lane.
        while (Walking() < enemies) {
            Step(0.1f);
        }
        for (int i = 0; i < 1800; ++i) {
            Step(kDt);
        }
    }
    ~LaneRig() {
        quox::TableManager::Clear();
        quox::Random::Unseed();
        quox::Log::ResetSink();
    }

    void Step(float dt) {
        audio.Advance(dt);
        world.Step(dt);
        if (world.FrameCount() % 600 == 0) {
            audio.ClearPlays();
        }
    }
    int Walking() const { return quox::bench::WalkingEnemies(*lane); }
    int Flying() const { return quox::bench::FlyingBullets(); }
    // Walks every enemy near the end back up the lane so that none ever arrives.
    void Rewind() { quox::bench::RewindEnemies(*lane); }

    quox::SilentAudio audio;
    // No services: the lane runs on the neutral answers.
    quox::GameContext context;
    quox::World world;
    quox::BattleManager* lane = nullptr;
};

void RunFrames(benchmark::State& state, LaneRig& rig) {
    int64_t frames = 0;
    int64_t walking = 0;
    int64_t flying = 0;
    for (auto _ : state) {
        rig.Step(kDt);
        if (++frames % 1200 == 0) {
            state.PauseTiming();
            walking += rig.Walking();
            flying += rig.Flying();
            rig.Rewind();
            state.ResumeTiming();
        }
    }
    const double samples = static_cast<double>(frames / 1200);
    if (samples > 0) {
        state.counters["walking"] = static_cast<double>(walking) / samples;
        state.counters["bullets"] = static_cast<double>(flying) / samples;
    }
}

// The goal case: 12 heroes, 60 enemies, about 150 bullets in flight.
void BM_BattleFrame(benchmark::State& state) {
    LaneRig rig(60, 25);
    RunFrames(state, rig);
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond);

// The same frame with 10 to 500 enemies.
void BM_BattleFrameByEnemies(benchmark::State& state) {
    LaneRig rig(static_cast<int>(state.range(0)), 25);
    RunFrames(state, rig);
}
BENCHMARK(BM_BattleFrameByEnemies)
    ->Arg(10)
    ->Arg(60)
    ->Arg(100)
    ->Arg(200)
    ->Arg(500)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
