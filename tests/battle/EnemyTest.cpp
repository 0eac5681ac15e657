// Enemies: set-up from the tables, walking and growing, the life bar, the hit reaction,
// arrival, death and its reward, and the two pools.

#include <gtest/gtest.h>

#include <cmath>

#include "battle/BattleTestSupport.h"
#include "battle/RigPlay.h"

namespace quox::battle_test {
namespace {

// Follows enemies through their states by loading level rows, opening the lane and stepping
// frames. Open runs the first frame, which leaves the enemy in Born; the next step turns it to
// Move, and from there it walks, arrives or is found dead. Tests change health or position
// directly between steps, so the states they expect depend on the exact number of steps taken.
// Level rows and the context must be set before Open, because the lane is built and starts its
// level there. Rewards are followed from the red packet on the recording main screen to the
// player's money.
TEST_F(BattleFixture, EnemySpeedHealthAndSizeComeFromTheTables) {
    // Kind 2: moveSpeed 0.75 (52.5 rounds to even 52), health (2.0 × 30) × 3 at level 3.
    LevelTable({{1, 1, 2, 1, 3}});
    Open(1);
    ASSERT_EQ(lane->Enemies().size(), 1u);
    Enemy& enemy = *lane->Enemies()[0];
    EXPECT_EQ(enemy.State(), EnemyState::Born);
    EXPECT_FLOAT_EQ(enemy.MoveSpeed(), 52);
    // The 30 is the Attack of Hero row 3: an enemy's health is built on the hero attack of its own
    // level, so a change to HeroTable moves this number.
    EXPECT_EQ(enemy.EnemyCombat().MaxHealth(), 180);
    EXPECT_EQ(enemy.EnemyCombat().Health(), 180);
    EXPECT_EQ(enemy.EnemyCombat().Attack(), 0);
    EXPECT_FLOAT_EQ(enemy.scale.x, 0.5f);
    EXPECT_EQ(enemy.Direction(), Enemy::MoveDirection::Down);
    EXPECT_EQ(enemy.EnemyRig->Rig().SkeletonDataName(), "enemy_2_SkeletonData");
    EXPECT_EQ(enemy.EnemyRig->Rig().SkeletonDataPath(), "Spine/enemy/enemy_2/enemy_2_SkeletonData");
    EXPECT_EQ(enemy.EnemyRig->sprite, "enemy_2");
    // It enters at the top of the lane inside the entry column and walks straight down.
    const Vec2 at = enemy.WorldPosition();
    EXPECT_FLOAT_EQ(at.y, lane->GetStartY());
    EXPECT_GE(at.x, lane->GetLeftX());
    EXPECT_LE(at.x, lane->GetRightX());
    EXPECT_EQ(enemy.Target(), (Vec2{at.x, lane->GetEndY()}));
    world->Step(kDt);
    EXPECT_EQ(enemy.State(), EnemyState::Move);
    world->Step(kDt);
    // Two steps have run but only one walk. The step from Born to Move leaves the enemy in place,
    // so it has gone 52 / 60, about 0.87 units.
    EXPECT_NEAR(enemy.WorldPosition().y, at.y - 52 * kDt, 1e-3);
    EXPECT_FLOAT_EQ(enemy.WorldPosition().x, at.x);
}

TEST_F(BattleFixture, EnemiesGrowAlongTheLaneFromTheirFirstStep) {
    LevelTable({{1, 1, 1, 1, 1}});
    Open(1);
    Enemy& enemy = *lane->Enemies()[0];
    // Seconds for the whole walk: kind 1 has moveSpeed 1.0, which makes 70 units a second.
    const float walk = lane->GetMoveDis() / 70;
    world->Step(kDt);  // Born → Move
    world->Step(kDt);
    EXPECT_NEAR(enemy.scale.x, 0.6f + 0.4f * kDt / walk, 1e-4);
    // Together with the walking step above this is half the walk, so half of the 0.4 is gained:
    // 0.6 + 0.2 = 0.8. The wider tolerance absorbs the rounding to whole frames.
    Run(walk / 2 - kDt);
    EXPECT_NEAR(enemy.scale.x, 0.8f, 0.01f);
    EXPECT_FLOAT_EQ(enemy.scale.y, enemy.scale.x);
}

TEST_F(BattleFixture, AnEnemyCloserThanOneStepArrivesAndLosesTheLevel) {
    // Playing level 3 rather than 1 makes the fall back to level 1 after the loss visible.
    LevelTable({{3, 1, 1, 1, 1}});
    Open(3);
    Enemy& enemy = *lane->Enemies()[0];
    world->Step(kDt);
    // A full step is 70 / 60, about 1.17 units, and this leaves about 1.05. An unclamped step
    // would overshoot, so the enemy must land exactly on its target.
    enemy.SetWorldPosition(enemy.Target() + Vec2{0, 70 * kDt * 0.9f});
    world->Step(kDt);
    EXPECT_EQ(enemy.State(), EnemyState::Arrive);
    EXPECT_EQ(enemy.WorldPosition(), enemy.Target());
    // Arrive is only acted on one step after it is entered; that step loses the level and frees
    // the enemy.
    world->Step(kDt);
    EXPECT_TRUE(lane->CountingDown());
    EXPECT_EQ(enemy.State(), EnemyState::Reset);
    EXPECT_FALSE(enemy.ActiveSelf());
    EXPECT_EQ(enemy.EnemyCombat().Health(), 0);
    EXPECT_EQ(Player().GameLevel, 1);
}

TEST_F(BattleFixture, AHealthThatTruncatesToZeroDiesAtTheFirstStepAndWins) {
    // 0.04 × 10 × 1 = 0.4 → 0.
    LevelTable({{1, 1, 9, 1, 1}});
    Open(1);
    Enemy& enemy = *lane->Enemies()[0];
    EXPECT_EQ(enemy.EnemyCombat().MaxHealth(), 0);
    // Health over maximum would be 0 / 0 here, so an empty bar must come out as a plain 0.
    EXPECT_EQ(enemy.Bar().LifeBar->size.x, 0);
    // The first step turns Born to Move and the second finds the enemy dead. It is the level's
    // only enemy, so the win counts in that same frame, before the death itself is handled.
    world->Step(kDt);
    world->Step(kDt);
    EXPECT_EQ(enemy.State(), EnemyState::Dead);
    EXPECT_EQ(Player().GameLevel, 2);
}

TEST_F(BattleFixture, TheLifeBarFollowsTheHealthAndEmptiesToTheLeft) {
    LevelTable({{1, 1, 2, 1, 1}});
    Open(1);
    Enemy& enemy = *lane->Enemies()[0];
    const Node& bar = *enemy.Bar().LifeBar;
    EXPECT_FLOAT_EQ(bar.size.x, 80);
    enemy.EnemyCombat().SetHealth(enemy.EnemyCombat().MaxHealth() / 4);
    world->Step(kDt);
    EXPECT_FLOAT_EQ(bar.size.x, 20);
    // A bar 20 wide centred at -30 starts at -40, the left edge of the full 80 wide bar, so only
    // the right end moves.
    EXPECT_FLOAT_EQ(bar.position.x, -30);
}

TEST_F(BattleFixture, ABlowFlashesTheEnemyRedAndItRecoversWithinAFifthOfASecond) {
    LevelTable({{1, 1, 1, 1, 1}});
    Open(1);
    Enemy& enemy = *lane->Enemies()[0];
    world->Step(kDt);
    world->Step(kDt);
    const RigPlay& rig = *enemy.EnemyRig;
    EXPECT_EQ(rig.color, Color::White()) << "tinted before any blow";
    EXPECT_FLOAT_EQ(rig.scale.x, 1.0f);
    // Health drops from 10 to 5 without a call to Hit: the reaction follows from the lower value
    // alone, as long as it stays above 0.
    enemy.EnemyCombat().SetHealth(enemy.EnemyCombat().MaxHealth() / 2);
    world->Step(kDt);
    EXPECT_EQ(rig.color.r, 255);
    EXPECT_LT(rig.color.g, 120) << "the blow shows no red flash";
    EXPECT_GT(rig.scale.x, 1.1f);
    EXPECT_GT(rig.position.y, 5.0f) << "no recoil back up the lane";
    Run(0.2f);
    EXPECT_EQ(rig.color, Color::White());
    EXPECT_FLOAT_EQ(rig.scale.x, 1.0f);
    EXPECT_FLOAT_EQ(rig.position.y, 0.0f);
    // A killing blow is not a hit: the enemy dies instead.
    enemy.EnemyCombat().SetHealth(0);
    world->Step(kDt);
    EXPECT_EQ(rig.color, Color::White());
}

TEST_F(BattleFixture, ADeathPaysOnceWhenItsRedPacketLands) {
    // The second wave keeps this death from ending the level, which would mix the win into the
    // checks. Kind 3 crawls at about 7 units a second and so stays far from arriving.
    LevelTable({{1, 1, 3, 1, 4}, {1, 2, 3, 1, 4}});
    Open(1);
    Enemy& enemy = *lane->Enemies()[0];
    world->Step(kDt);
    const int64_t money = Player().Money;
    const Vec2 at = enemy.WorldPosition();
    enemy.EnemyCombat().SetHealth(-5);
    world->Step(kDt);  // Move: found dead
    EXPECT_EQ(enemy.State(), EnemyState::Dead);
    world->Step(kDt);  // Dead: the death is handled
    EXPECT_FALSE(enemy.ActiveSelf());
    EXPECT_FALSE(enemy.Live->ActiveSelf());
    ASSERT_EQ(page.flies.size(), 1u);
    EXPECT_NEAR(page.flies[0].start.x, at.x, 1e-3);
    // The tolerance is far below one walking step of about 0.12 units, so this also shows that the
    // step that finds the enemy dead does not move it.
    EXPECT_NEAR(page.flies[0].start.y, at.y, 1e-3);
    EXPECT_EQ(Player().Money, money);
    // Sixty more frames must not handle the same death again.
    Run(1);
    EXPECT_EQ(page.flies.size(), 1u);

    page.LandAll();
    // Level 4: 1.5 × 5 = 7.5 → 7.
    EXPECT_EQ(Player().Money, money + 7);
    ASSERT_EQ(page.jumps.size(), 1u);
    EXPECT_EQ(page.jumps[0].add, 7);
    EXPECT_EQ(page.jumps[0].type, EGetMoneyType::Enemy);
    // The recording screen adds no money itself, so the 7 came from the landing callback; a jump
    // with addMoney true could pay a second time on a screen that honours it.
    EXPECT_FALSE(page.jumps[0].addMoney);
    const std::optional<std::string> saved = store.GetString(DataManager::PlayerKey);
    ASSERT_TRUE(saved);
    // Landing must also save the player. A failed decrypt becomes an empty string, which fails the
    // search instead of throwing.
    EXPECT_NE(data->decrypt(*saved).value_or("").find("\"Money\":" + std::to_string(money + 7)),
              std::string::npos);
}

TEST_F(BattleFixture, WithoutAMainScreenADeathPaysAtOnce) {
    // This has to come before Open, which hands the context to the lane.
    context.battlePage = nullptr;
    LevelTable({{1, 1, 3, 1, 4}, {1, 2, 3, 1, 4}});
    Open(1);
    Enemy& enemy = *lane->Enemies()[0];
    world->Step(kDt);
    const int64_t money = Player().Money;
    enemy.EnemyCombat().SetHealth(-5);
    world->Step(kDt);
    world->Step(kDt);
    EXPECT_TRUE(log.Has("FlyRed: no main screen, the red packet lands at once"));
    EXPECT_EQ(Player().Money, money + 7);
    EXPECT_TRUE(page.flies.empty());
    EXPECT_TRUE(page.jumps.empty());
}

TEST(EnemyKillReward, GrowsEveryFiveLevelsUpToTheCap) {
    TableManager::Clear();
    SettingsTable();
    // The amounts fit 1.5 × (5 + 3 × (level / 5)) with whole division, cut to an integer: level 12
    // gives 1.5 × 11 = 16.5 → 16, and level 200 gives 187.5, held at 100.
    const std::pair<int, int64_t> cases[] = {{1, 7},   {4, 7},    {5, 12},
                                             {12, 16}, {100, 97}, {200, 100}};
    for (const auto& [level, amount] : cases) {
        EXPECT_EQ(Enemy::KillReward(level), amount) << "level " << level;
    }
    TableManager::Clear();
    Log::SetSink(nullptr);
    // Without the settings there is no amount at all, which differs from a reward of 0.
    EXPECT_EQ(Enemy::KillReward(5), std::nullopt);
    Log::ResetSink();
}

TEST_F(BattleFixture, FreeEnemiesAreReusedFromTheirOwnPool) {
    LevelTable({{1, 1, 3, 2, 1}, {1, 1, 103, 1, 1}, {2, 1, 3, 2, 1}, {2, 1, 103, 1, 1}});
    Open(1);
    Run(0.7f);
    ASSERT_EQ(lane->Enemies().size(), 2u);
    ASSERT_EQ(lane->Bosses().size(), 1u);
    // Same base values: a boss has the health of a normal enemy of its level.
    EXPECT_EQ(lane->Bosses()[0]->EnemyCombat().MaxHealth(),
              lane->Enemies()[0]->EnemyCombat().MaxHealth());
    EXPECT_GT(lane->Bosses()[0]->size.x, lane->Enemies()[0]->size.x);
    EXPECT_EQ(lane->Bosses()[0]->Name(), "BossObj(Clone)");
    EXPECT_EQ(lane->Enemies()[0]->Name(), "EnemyObj(Clone)");
    // Taken from the second enemy because that is the one the next level picks up first.
    const int loadsBefore = lane->Enemies()[1]->EnemyRig->Rig().DataLoads();

    for (const auto* pool : {&lane->Enemies(), &lane->Bosses()}) {
        for (Enemy* enemy : *pool) {
            enemy->EnemyCombat().SetHealth(0);
        }
    }
    // The level number changes before the countdown ends, so both conditions are needed to stop on
    // the frame where the next level sends its first enemy.
    ASSERT_TRUE(RunUntil([&] { return Player().GameLevel == 2 && !lane->CountingDown(); }, 4));
    // The next level's first enemy is the last free one of the normal pool.
    EXPECT_EQ(lane->Enemies()[1]->State(), EnemyState::Born);
    EXPECT_EQ(lane->Enemies()[0]->State(), EnemyState::Reset);
    EXPECT_TRUE(lane->Enemies()[1]->Live->ActiveSelf());
    EXPECT_EQ(lane->Enemies()[1]->EnemyCombat().Health(), 10);
    // The same kind keeps its animation data.
    EXPECT_EQ(lane->Enemies()[1]->EnemyRig->Rig().DataLoads(), loadsBefore);
    Run(0.7f);
    EXPECT_EQ(lane->Enemies().size(), 2u);
    EXPECT_EQ(lane->Bosses().size(), 1u);
    // Two normal enemies and one boss, as in the first level: the second level added no nodes.
    EXPECT_EQ(lane->EnemyContent->Children().size(), 3u);
    EXPECT_EQ(EnemiesOnLane(), 3);
}

}  // namespace
}  // namespace quox::battle_test
