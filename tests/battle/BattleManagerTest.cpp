// The battle controller: levels and their table ids, waves and spawns, victory, defeat,
// the restart, targeting and the attack sound players.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <tuple>

#include "battle/BattleTestSupport.h"
#include "platform/JsonRecord.h"
#include "tables/LevelTbl.h"

namespace quox::battle_test {
namespace {

int AttackPlays(const SilentAudio& audio) {
    return static_cast<int>(std::count_if(audio.Plays().begin(), audio.Plays().end(),
                                          [](const auto& p) { return p.clip == "attack"; }));
}

bool Played(const SilentAudio& audio, const std::string& clip) {
    return std::any_of(audio.Plays().begin(), audio.Plays().end(),
                       [&](const auto& p) { return p.clip == clip; });
}

TEST(BattleLevelId, LevelsAboveFiftyCycleThroughIdsElevenToFifty) {
    const std::pair<int, int> cases[] = {{1, 1},   {11, 11}, {49, 49}, {50, 50},  {51, 11},
                                         {60, 20}, {90, 50}, {91, 11}, {130, 50}, {131, 11}};
    for (const auto& [level, id] : cases) {
        EXPECT_EQ(BattleManager::LevelId(level), id) << "level " << level;
    }
}

// A level, the table id whose rows it must play and the enemy level of those rows.
struct LevelCase {
    int level;
    int id;
    int enemyLevel;
};

class BattleLevelRows : public BattleFixture, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(BattleLevelRows, PlaysTheRowsOfItsIdAtItsEnemyLevel) {
    const LevelCase c = GetParam();
    std::vector<Row> rows;
    for (int id : {11, 12, 20, 50}) {
        rows.push_back({id, 1, 3, 1, 8});
        rows.push_back({id, 2, 3, 2, 8});
    }
    LevelTable(rows);
    Open(c.level);

    ASSERT_EQ(lane->Enemies().size(), 1u);
    EXPECT_EQ(lane->Enemies()[0]->Level(), c.enemyLevel);
    ASSERT_EQ(lane->PendingRows().size(), 1u);
    EXPECT_EQ(lane->PendingRows()[0].id, c.id);
    EXPECT_EQ(lane->PendingRows()[0].level, c.enemyLevel);
    // The copy was changed, never the table.
    auto table = TableManager::GetTable<LevelTbl>();
    for (const LevelConfig& row : table->list) {
        EXPECT_EQ(row.level, 8);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, BattleLevelRows,
                         ::testing::Values(LevelCase{11, 11, 8}, LevelCase{50, 50, 8},
                                           LevelCase{51, 11, 11}, LevelCase{60, 20, 13},
                                           LevelCase{90, 50, 19}));

TEST_F(BattleFixture, WavesStartEveryFiveSecondsAndPlaceOneEnemyEveryThreeTenths) {
    // Wave 2 has no rows: it is skipped, and wave 3 comes 10 s after the start.
    LevelTable({{1, 1, 3, 3, 1}, {1, 3, 3, 1, 1}});
    Open(1);
    const float start = world->Time();
    EXPECT_EQ(lane->Wave(), 1);
    EXPECT_EQ(lane->Enemies().size(), 1u);
    ASSERT_TRUE(RunUntil([&] { return lane->Enemies().size() == 2; }, 1));
    EXPECT_NEAR(world->Time() - start, 0.3f, 2 * kDt);
    ASSERT_TRUE(RunUntil([&] { return lane->Enemies().size() == 3; }, 1));
    EXPECT_NEAR(world->Time() - start, 0.6f, 2 * kDt);
    // The enemy placed last is drawn first, behind those already walking.
    EXPECT_EQ(lane->EnemyContent->Children().front().get(), lane->Enemies().back());

    ASSERT_TRUE(RunUntil([&] { return lane->Wave() == 2; }, 6));
    EXPECT_NEAR(world->Time() - start, 5.0f, 2 * kDt);
    Run(1);
    EXPECT_EQ(lane->Enemies().size(), 3u);

    ASSERT_TRUE(RunUntil([&] { return lane->Enemies().size() == 4; }, 6));
    EXPECT_NEAR(world->Time() - start, 10.0f, 2 * kDt);
    EXPECT_EQ(lane->Wave(), 3);
    EXPECT_TRUE(lane->PendingRows().empty());
    EXPECT_TRUE(lane->GeneratingEnemies());
    ASSERT_TRUE(RunUntil([&] { return !lane->GeneratingEnemies(); }, 6));
    EXPECT_NEAR(world->Time() - start, 15.0f, 2 * kDt);
}

TEST_F(BattleFixture, HeroesWinTheLevelAndTheNextStartsTwoSecondsLater) {
    LevelTable({{1, 1, 1, 2, 1}, {2, 1, 3, 1, 2}, {2, 2, 3, 1, 2}});
    Open(1);
    lane->GenerateHero(5, 3);

    ASSERT_TRUE(RunUntil([&] { return Player().GameLevel == 2; }, 8));
    EXPECT_TRUE(lane->CountingDown());
    EXPECT_TRUE(lane->GameSuccessFx->ActiveSelf());
    EXPECT_EQ(page.stageRedraws, 1);
    // The raised level was saved.
    const std::optional<std::string> saved = store.GetString(DataManager::PlayerKey);
    ASSERT_TRUE(saved);
    EXPECT_NE(data->decrypt(*saved).value_or("").find("\"GameLevel\":2"), std::string::npos);

    const float won = world->Time();
    ASSERT_TRUE(RunUntil([&] { return !lane->CountingDown(); }, 3));
    EXPECT_NEAR(world->Time() - won, BattleManager::RestartDelay, 2 * kDt);
    EXPECT_FALSE(lane->GameSuccessFx->ActiveSelf());
    EXPECT_EQ(lane->Wave(), 1);
    ASSERT_EQ(lane->PendingRows().size(), 1u);
    EXPECT_EQ(lane->PendingRows()[0].id, 2);
    EXPECT_EQ(EnemiesOnLane(), 1);
    EXPECT_EQ(Player().GameLevel, 2);
}

TEST_F(BattleFixture, SeveralDeathsInOneFrameWinTheLevelOnce) {
    LevelTable({{1, 1, 3, 3, 1}});
    Open(1);
    Run(0.7f);
    ASSERT_EQ(lane->Enemies().size(), 3u);
    for (Enemy* enemy : lane->Enemies()) {
        enemy->EnemyCombat().SetHealth(0);
    }
    world->Step(kDt);
    EXPECT_EQ(Player().GameLevel, 2);
    EXPECT_TRUE(lane->Vectory());
    lane->CheckGameVectory();
    EXPECT_EQ(Player().GameLevel, 2);
    EXPECT_EQ(page.stageRedraws, 1);
}

TEST_F(BattleFixture, NoVictoryWhileRowsAreLeftOrAnEnemyLives) {
    LevelTable({{1, 1, 3, 2, 1}, {1, 2, 3, 1, 1}});
    Open(1);
    Run(0.4f);
    ASSERT_EQ(lane->Enemies().size(), 2u);
    lane->Enemies()[0]->EnemyCombat().SetHealth(0);
    world->Step(kDt);
    EXPECT_FALSE(lane->Vectory());
    lane->Enemies()[1]->EnemyCombat().SetHealth(0);
    world->Step(kDt);
    // Wave 2 has not been handed out yet.
    EXPECT_FALSE(lane->Vectory());
    EXPECT_EQ(Player().GameLevel, 1);
}

TEST_F(BattleFixture, VictoryWhileTheLastWaveIsPlacedDropsItsRestAtTheRestart) {
    // Enemies whose health truncates to 0 die at their first step, before the next one
    // comes: the level is won while its only wave still has enemies to place.
    LevelTable({{1, 1, 9, 30, 1}, {2, 1, 3, 1, 1}});
    Open(1);
    ASSERT_TRUE(RunUntil([&] { return Player().GameLevel == 2; }, 1));
    EXPECT_GT(lane->RunningSpawns(), 0);
    ASSERT_TRUE(RunUntil([&] { return !lane->CountingDown(); }, 3));
    const size_t made = lane->Enemies().size();
    Run(2);
    EXPECT_EQ(lane->RunningSpawns(), 0);
    // Only level 2's single enemy walks; nothing more of level 1 comes.
    EXPECT_EQ(lane->Enemies().size(), made);
    EXPECT_EQ(EnemiesOnLane(), 1);
}

// The level at a defeat, the level after it and whether the player record was saved.
struct DefeatCase {
    int level;
    int after;
    bool saved;
};

class BattleDefeat : public BattleFixture, public ::testing::WithParamInterface<DefeatCase> {};

TEST_P(BattleDefeat, GoesBackToTheFirstLevelOfItsGroupOfFive) {
    const DefeatCase c = GetParam();
    LevelTable({{c.level, 1, 1, 1, 1}, {c.after, 1, 1, 1, 1}});
    Open(c.level);
    const std::optional<std::string> before = store.GetString(DataManager::PlayerKey);
    ASSERT_TRUE(RunUntil([&] { return lane->CountingDown(); }, 8));
    EXPECT_EQ(Player().GameLevel, c.after);
    EXPECT_EQ(store.GetString(DataManager::PlayerKey) != before, c.saved);
    EXPECT_EQ(page.stageRedraws, c.saved ? 1 : 0);
    EXPECT_TRUE(lane->GameFailFx->ActiveSelf());
    EXPECT_FALSE(lane->Vectory());
    EXPECT_TRUE(Played(audio, "lose"));
    EXPECT_EQ(EnemiesOnLane(), 0);
    ASSERT_EQ(tips->shown.size(), 1u);
    EXPECT_EQ(ParamAt<std::string>(tips->shown[0], 0), "fail_text");
}

INSTANTIATE_TEST_SUITE_P(Levels, BattleDefeat,
                         ::testing::Values(DefeatCase{9, 6, true}, DefeatCase{10, 6, true},
                                           DefeatCase{6, 6, true}, DefeatCase{11, 11, true},
                                           DefeatCase{1, 1, false}));

TEST(BattleLevelId, EnemyLevelsFromFiftyOneOnStayWithinTheHeroTable) {
    const std::tuple<int, std::optional<int>, int> cases[] = {
        {51, 72, 11},    {60, 72, 13},        {355, 72, 72},      {359, 72, 72},
        {360, 72, 72},   {1000, 72, 72},      {100000, 72, 72},   {INT_MAX, 72, 72},
        {360, 30, 30},   {360, std::nullopt, 73},
    };
    for (const auto& [level, top, enemyLevel] : cases) {
        EXPECT_EQ(BattleManager::CycledEnemyLevel(level, top), enemyLevel) << "level " << level;
    }
}

// Far levels win and lose as level 60 does: every enemy has a hero row (so a real health,
// here one that can be beaten and one that reaches the end), a won level adds one up to
// the largest level, a lost one goes back to the first level of its group of five.
class FarBattleLevels : public BattleFixture, public ::testing::WithParamInterface<int> {};

TEST_P(FarBattleLevels, WinAndLoseAsAtLevelSixty) {
    const int level = GetParam();
    std::vector<Row> rows;
    for (int id = 1; id <= 50; ++id) {
        rows.push_back({id, 1, 1, 1, 1});
    }
    LevelTable(rows);
    log.Clear();
    Open(level);

    ASSERT_EQ(lane->Enemies().size(), 1u);
    Enemy& enemy = *lane->Enemies()[0];
    EXPECT_EQ(enemy.Level(), std::min(level / 5 + 1, 30));  // the hero table's top is 30
    EXPECT_EQ(enemy.EnemyCombat().Health(), 10 * enemy.Level());
    enemy.EnemyCombat().SetHealth(0);
    Run(0.1f);
    const int won = level == INT_MAX ? INT_MAX : level + 1;
    EXPECT_EQ(Player().GameLevel, won);

    // The next level: its enemy walks the lane to the end.
    ASSERT_TRUE(RunUntil([&] { return lane->GameFailFx->ActiveSelf(); }, 30));
    EXPECT_EQ(Player().GameLevel, won - (won - 1) % 5);
    EXPECT_EQ(FromJsonText<PlayerData>(*data->decrypt(*store.GetString(DataManager::PlayerKey)))
                  ->GameLevel,
              Player().GameLevel);
    EXPECT_FALSE(log.Contains("no hero row"));
}

INSTANTIATE_TEST_SUITE_P(Levels, FarBattleLevels,
                         ::testing::Values(60, 359, 360, 1000, 100000, INT_MAX));

TEST_F(BattleFixture, DefeatStopsSpawnsAndBulletsAndKeepsAnOpenScreen) {
    // Tough enemies, a weak hero: the first enemy arrives while its wave is still placed.
    LevelTable({{9, 1, 2, 40, 1}, {6, 1, 3, 1, 1}});
    Open(9);
    lane->GenerateHero(0, 1);
    Ui().ShowUI("ui_other");
    ASSERT_TRUE(RunUntil([&] { return lane->CountingDown(); }, 10));
    EXPECT_EQ(lane->RunningSpawns(), 0);
    EXPECT_EQ(EnemiesOnLane(), 0);
    ASSERT_FALSE(Bullets().Bullets().empty());
    for (const Bullet* bullet : Bullets().Bullets()) {
        EXPECT_TRUE(bullet->IsOver());
    }
    world->Step(kDt);
    for (const Bullet* bullet : Bullets().Bullets()) {
        EXPECT_FALSE(bullet->ActiveSelf());
    }
    // Another screen was open: no tips screen on top of it.
    EXPECT_TRUE(tips->shown.empty());
    EXPECT_EQ(Player().GameLevel, 6);
    ASSERT_TRUE(RunUntil([&] { return !lane->CountingDown(); }, 3));
    EXPECT_FALSE(lane->GameFailFx->ActiveSelf());
    EXPECT_EQ(lane->PendingRows().size(), 0u);
    EXPECT_EQ(EnemiesOnLane(), 1);
}

TEST_F(BattleFixture, ALaneHandedNoServicesPlaysOnTheNeutralAnswers) {
    // The world has its player, view manager and audio service, but the lane is handed none.
    context = GameContext{};
    LevelTable({{1, 1, 1, 1, 1}});
    Open(3);
    EXPECT_TRUE(log.Has("BattleManager: no player record, no level started"));
    EXPECT_EQ(EnemiesOnLane(), 0);
    lane->StartLevel(1);
    ASSERT_TRUE(RunUntil([&] { return lane->CountingDown(); }, 10));
    EXPECT_TRUE(lane->GameFailFx->ActiveSelf());
    EXPECT_TRUE(log.Has("ui not exist : ui_tipsView"));
    EXPECT_TRUE(tips->shown.empty());
    EXPECT_EQ(Player().GameLevel, 3);
    EXPECT_EQ(page.stageRedraws, 0);
    // Two seconds later the first level starts again.
    ASSERT_TRUE(RunUntil([&] { return !lane->CountingDown(); }, 3));
    EXPECT_EQ(lane->Wave(), 1);
}

TEST_F(BattleFixture, TheBossEffectShowsOnLevelsDivisibleByFive) {
    LevelTable({{5, 1, 3, 1, 1}, {6, 1, 3, 1, 1}});
    Open(5);
    EXPECT_TRUE(lane->BossComingFx->ActiveSelf());
    lane->Enemies()[0]->EnemyCombat().SetHealth(0);
    Run(2.1f);
    EXPECT_EQ(Player().GameLevel, 6);
    EXPECT_FALSE(lane->BossComingFx->ActiveSelf());
}

TEST_F(BattleFixture, HeroesTargetTheNearestWalkingEnemyInTheirBand) {
    LevelTable({{1, 1, 3, 2, 1}, {1, 1, 103, 1, 1}});
    Open(1);
    Run(1);
    ASSERT_EQ(lane->Enemies().size(), 2u);
    ASSERT_EQ(lane->Bosses().size(), 1u);
    Enemy& a = *lane->Enemies()[0];
    Enemy& b = *lane->Enemies()[1];
    Enemy& boss = *lane->Bosses()[0];
    const Vec2 hero{0, 0};
    EXPECT_EQ(lane->Distance(), 900);

    // The closest in a straight line lies just outside the band.
    a.SetWorldPosition({0, 901});
    b.SetWorldPosition({880, 0});
    boss.SetWorldPosition({-890, 0});
    EXPECT_EQ(lane->GetTargetEnemy(hero), &b);
    a.SetWorldPosition({0, 900});
    EXPECT_EQ(lane->GetTargetEnemy(hero), &b);
    a.SetWorldPosition({0, -870});
    EXPECT_EQ(lane->GetTargetEnemy(hero), &a);

    // On equal distance a normal enemy wins over a boss.
    a.SetWorldPosition({0, 800});
    b.SetWorldPosition({300, 0});
    boss.SetWorldPosition({-300, 0});
    EXPECT_EQ(lane->GetTargetEnemy(hero), &b);
    boss.SetWorldPosition({-299, 0});
    EXPECT_EQ(lane->GetTargetEnemy(hero), &boss);

    // Only walking enemies count.
    boss.RecoverState();
    b.RecoverState();
    EXPECT_EQ(lane->GetTargetEnemy(hero), &a);
    a.RecoverState();
    EXPECT_EQ(lane->GetTargetEnemy(hero), nullptr);
}

TEST_F(BattleFixture, SixAttackSoundsOverlapAtMost) {
    Open(1);
    ASSERT_EQ(lane->AttackAudios().size(), 6u);
    for (int i = 0; i < 7; ++i) {
        lane->PlayAttackAudio();
    }
    EXPECT_EQ(AttackPlays(audio), 6);
    for (AudioSourceId source : lane->AttackAudios()) {
        EXPECT_FLOAT_EQ(audio.Volume(source), 1.0f);
    }

    audio.ClearPlays();
    audioManager->ChangeSoundEffectStates(false);
    for (AudioSourceId source : lane->AttackAudios()) {
        EXPECT_FLOAT_EQ(audio.Volume(source), 0.0f);
    }
    audio.Advance(1);
    lane->PlayAttackAudio();
    EXPECT_EQ(AttackPlays(audio), 0);

    audioManager->ChangeSoundEffectStates(true);
    lane->PlayAttackAudio();
    ASSERT_EQ(AttackPlays(audio), 1);
    EXPECT_FLOAT_EQ(audio.Plays().back().volume, BattleManager::AttackVolume);
}

}  // namespace
}  // namespace quox::battle_test
