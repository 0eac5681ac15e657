// Heroes, bullets, the bullet pool and the hit rule.

#include <gtest/gtest.h>

#include <algorithm>

#include "battle/BattleTestSupport.h"
#include "battle/Combat.h"
#include "battle/SkeletonView.h"

namespace quox::battle_test {
namespace {

// An attacker's attack and critical chance, and the damage one hit takes.
struct HitCase {
    int64_t attack;
    // In percent. The cases use only 0 and 100, so their results do not hang on the random seed.
    int critical;
    int64_t damage;
    bool isCritical;
};

TEST(BattleCombat, AHitTakesTheAttackDoubledOnACriticalAndAtLeastOne) {
    Random::Seed(3);
    // The last case fixes the order: 0 doubled is 0 and is then raised to 1. Raising first and
    // doubling after would give 2.
    const HitCase cases[] = {
        {80, 0, 80, false}, {80, 100, 160, true}, {0, 0, 1, false}, {0, 100, 1, true}};
    for (const HitCase& c : cases) {
        Combat attacker;
        // The three values are attack, health and critical chance, so an attacker needs no health
        // and a target no attack.
        attacker.Init(UnitConfig{c.attack, 0, c.critical});
        for (int i = 0; i < 20; ++i) {
            Combat target;
            target.Init(UnitConfig{0, 1000, 0});
            const Combat::HitInfo& hit = target.Hit(attacker);
            EXPECT_EQ(target.Health(), 1000 - c.damage) << "attack " << c.attack;
            EXPECT_FLOAT_EQ(hit.Damage, static_cast<float>(c.damage));
            EXPECT_EQ(hit.IsCritical, c.isCritical);
            EXPECT_TRUE(target.IsHurt());
        }
    }
    // Health may go below 0.
    Combat strong;
    strong.Init(UnitConfig{50, 0, 0});
    Combat weak;
    weak.Init(UnitConfig{0, 20, 0});
    // 20 - 50 = -30: the health is not held at 0, so a dead unit has to be recognised by health at
    // or below 0.
    weak.Hit(strong);
    EXPECT_EQ(weak.Health(), -30);
    EXPECT_TRUE(weak.IsDead());
    // The seed is shared by the whole program, so a plain TEST has to release it itself.
    Random::Unseed();
}

TEST(BattleCombat, ATenPercentCriticalChanceHitsHardAboutOneShotInTen) {
    Random::Seed(11);
    Combat hero;
    hero.Init(UnitConfig{80, 0, 10});
    int criticals = 0;
    for (int i = 0; i < 2000; ++i) {
        // A new target for each shot keeps the rolls independent of health already lost.
        Combat target;
        target.Init(UnitConfig{0, 1000, 0});
        criticals += target.Hit(hero).IsCritical ? 1 : 0;
    }
    // 200 criticals are expected with a standard deviation of about 13, so 140 and 260 lie more
    // than four deviations out. A change in the order of random draws should still pass.
    EXPECT_GT(criticals, 140);
    EXPECT_LT(criticals, 260);
    Random::Unseed();
}

class HeroFixture : public BattleFixture {
protected:
    void SetUp() override {
        // The base set-up must run first: it clears the tables and loads its own Hero rows, which
        // would replace the ones below.
        BattleFixture::SetUp();
        // Level 1: 100 per second every 0.8 s; level 2: 1 per second every 0.5 s (a shot of
        // 0); the enemy rows read the attack of their level too.
        Table(
            "Hero",
            R"([{"Level":1,"ImageName":"hero_1","Attack":100,"AttackSpeed":0.8,"Critical":0,"BulletType":"1","BulletSpeed":1.0},
                  {"Level":2,"ImageName":"hero_2","Attack":1,"AttackSpeed":0.5,"Critical":0,"BulletType":"2","BulletSpeed":1.5},
                  {"Level":3,"ImageName":"hero_3","Attack":1000,"AttackSpeed":1.0,"Critical":100,"BulletType":"3","BulletSpeed":1.0}])");
    }
    // Valid only after Open, since lane is null until the scene is loaded.
    Hero& Slot(int index) { return *lane->HeroList[static_cast<size_t>(index)]; }
};

// A shot's attack is Attack × AttackSpeed cut to an integer: 100 × 0.8 = 80, 1 × 0.5 = 0.5 → 0 and
// 1000 × 1.0 = 1000. A hero's damage per second thus stays the same whatever its interval.
TEST_F(HeroFixture, AShotCarriesOneIntervalOfTheAttackPerSecond) {
    LevelTable({{1, 1, 3, 1, 3}});
    Open(1);
    Hero& hero = Slot(0);
    EXPECT_EQ(hero.State(), HeroState::Hide);
    EXPECT_FALSE(hero.ActiveSelf());
    lane->GenerateHero(0, 1);
    EXPECT_TRUE(hero.ActiveSelf());
    EXPECT_EQ(hero.State(), HeroState::Idle);
    EXPECT_EQ(hero.HeroCombat().Attack(), 80);
    EXPECT_EQ(hero.HeroCombat().Critical(), 0);
    EXPECT_FLOAT_EQ(hero.AttackTime(), 0.8f);
    EXPECT_EQ(hero.HeroImage->sprite, "hero_1");
    lane->LevelUpHero(0);
    EXPECT_EQ(hero.Level(), 2);
    EXPECT_EQ(hero.HeroCombat().Attack(), 0);
    EXPECT_EQ(hero.HeroImage->sprite, "hero_2");
    // The slot is still occupied here: generating into it replaces the level 2 hero without hiding
    // it first.
    lane->GenerateHero(0, 3);
    EXPECT_EQ(hero.HeroCombat().Attack(), 1000);
    EXPECT_EQ(hero.HeroCombat().Critical(), 100);
    lane->HideHero(0);
    EXPECT_EQ(hero.State(), HeroState::Hide);
    EXPECT_FALSE(hero.ActiveSelf());
}

TEST_F(HeroFixture, AHeroFiresAHomingBulletThatHitsFlashesAndIsSpent) {
    // Enemy level 3: health 1.0 × 1000 × 1; a level-1 hero takes 80 a shot.
    LevelTable({{1, 1, 3, 1, 3}});
    Open(1);
    Enemy& enemy = *lane->Enemies()[0];
    lane->GenerateHero(0, 1);
    // Stops on the very frame the bullet appears, so the checks below see it at its start point
    // before it has flown.
    ASSERT_TRUE(RunUntil([&] { return Bullets().Bullets().size() == 1; }, 1));
    EXPECT_EQ(Slot(0).State(), HeroState::Attack);
    EXPECT_EQ(Slot(0).Target(), &enemy);
    EXPECT_EQ(Slot(0).Animator.State(), "hero2");
    EXPECT_TRUE(std::any_of(audio.Plays().begin(), audio.Plays().end(),
                            [](const auto& p) { return p.clip == "attack"; }));
    Bullet& bullet = *Bullets().Bullets()[0];
    EXPECT_EQ(bullet.State(), BulletState::Fly);
    EXPECT_EQ(bullet.Target(), &enemy);
    EXPECT_FLOAT_EQ(bullet.ShotSpeed(), 900);
    EXPECT_EQ(bullet.WorldPosition(), Slot(0).AttackStart->WorldPosition());
    EXPECT_EQ(bullet.BulletRig->AnimationName(), "1");
    EXPECT_EQ(bullet.BulletRig->SkeletonDataPath(), "Spine/bullet/zidan1/zidan_1_SkeletonData");
    EXPECT_FALSE(bullet.FXObj->ActiveSelf());
    Run(0.15f);
    // The trail object is off at launch and comes on within the first 9 frames.
    EXPECT_TRUE(bullet.FXObj->ActiveSelf());
    Run(0.15f);
    // Back to standing after the shot.
    EXPECT_EQ(Slot(0).Animator.State(), "hero");

    // The enemy keeps walking while the bullet flies, so reaching it shows that the bullet follows
    // its target rather than the point it was fired at.
    ASSERT_TRUE(RunUntil([&] { return bullet.State() == BulletState::Explode; }, 2));
    EXPECT_EQ(enemy.EnemyCombat().Health(), 1000 - 80);
    EXPECT_EQ(bullet.WorldPosition(), enemy.WorldPosition());
    EXPECT_FALSE(bullet.BulletObj->ActiveSelf());
    EXPECT_TRUE(bullet.Hit->ActiveSelf());
    EXPECT_EQ(bullet.Hit->AnimationName(), "shouji");
    const float hitAt = world->Time();
    ASSERT_TRUE(RunUntil([&] { return bullet.IsOver(); }, 2));
    // Both ends are only noticed at a frame boundary, hence a tolerance of two frames.
    EXPECT_NEAR(world->Time() - hitAt, Bullet::ExplodeSeconds, 2 * kDt);
    // Being over is a state of its own; the nodes are switched off one step later.
    world->Step(kDt);
    EXPECT_FALSE(bullet.ActiveSelf());
    EXPECT_FALSE(bullet.Hit->ActiveSelf());
}

TEST_F(HeroFixture, ALevelUpChangesTheNextShotWithoutResettingTheTimer) {
    LevelTable({{1, 1, 3, 1, 3}});
    Open(1);
    // The enemy walks close to the hero: a shot lands well within the interval.
    Enemy& enemy = *lane->Enemies()[0];
    enemy.SetWorldPosition(lane->HeroList[0]->WorldPosition() + Vec2{0, 100});
    lane->GenerateHero(0, 1);
    ASSERT_TRUE(RunUntil([&] { return Bullets().Bullets().size() == 1; }, 1));
    ASSERT_TRUE(RunUntil([&] { return enemy.EnemyCombat().Health() == 1000 - 80; }, 0.3f));
    // The flight of about 100 units at 900 a second takes near 0.11 s, so some 0.66 s have passed
    // since the shot: more than the new interval of 0.5 s, less than the old 0.8 s. A longer wait
    // would let the level 1 hero fire again.
    Run(0.55f);
    lane->LevelUpHero(0);
    EXPECT_FLOAT_EQ(Slot(0).AttackTime(), 0.5f);
    // Over half a second has passed since the shot: the new interval fires at once.
    const int64_t health = enemy.EnemyCombat().Health();
    // Still one hit's worth of damage, so no second level 1 shot has landed that could be mistaken
    // for the new one.
    ASSERT_EQ(health, 1000 - 80);
    world->Step(kDt);
    const auto& bullets = Bullets().Bullets();
    const auto flying = std::count_if(bullets.begin(), bullets.end(), [](const Bullet* b) {
        return b->State() == BulletState::Fly;
    });
    // Counts bullets in flight rather than the pool's size, because the new shot may reuse the
    // spent bullet.
    EXPECT_EQ(flying, 1);
    ASSERT_TRUE(RunUntil([&] { return enemy.EnemyCombat().Health() < health; }, 0.4f));
    // The level-2 shot of 0 still takes 1.
    EXPECT_EQ(enemy.EnemyCombat().Health(), health - 1);
}

TEST_F(HeroFixture, AHeroFacesTheHalfOfTheLaneItsTargetWalksIn) {
    LevelTable({{1, 1, 3, 1, 3}});
    Open(1);
    Enemy& enemy = *lane->Enemies()[0];
    lane->GenerateHero(3, 1);  // top right slot
    world->Step(kDt);
    enemy.position.x = -10;
    world->Step(kDt);
    EXPECT_TRUE(Slot(3).Mirrored());
    EXPECT_LT(Slot(3).AttackStart->WorldPosition().x, Slot(3).WorldPosition().x);
    // Exactly on the middle line the hero stays mirrored. Waiting for the second bullet makes sure
    // it has fired once more with the target there.
    enemy.position.x = 0;
    ASSERT_TRUE(RunUntil([&] { return Bullets().Bullets().size() == 2; }, 1));
    EXPECT_TRUE(Slot(3).Mirrored());
    enemy.position.x = 5;
    ASSERT_TRUE(RunUntil([&] { return !Slot(3).Mirrored(); }, 1));
    // The muzzle has to swap sides with the picture, or bullets would leave from behind the hero.
    EXPECT_GT(Slot(3).AttackStart->WorldPosition().x, Slot(3).WorldPosition().x);
}

TEST_F(HeroFixture, ATargetThatStopsWalkingGetsNoShot) {
    LevelTable({{1, 1, 3, 1, 3}, {1, 2, 3, 1, 3}});
    Open(1);
    Enemy& enemy = *lane->Enemies()[0];
    lane->GenerateHero(0, 1);
    // Two frames are enough for the first shot to leave; that is the single bullet found at the
    // end.
    Run(2 * kDt);
    ASSERT_EQ(Slot(0).Target(), &enemy);
    const size_t plays = audio.Plays().size();
    // Takes the enemy out of Move between two shots, while the hero still holds it as its target.
    enemy.RecoverState();
    ASSERT_TRUE(RunUntil([&] { return Slot(0).State() == HeroState::Idle; }, 1));
    EXPECT_EQ(Slot(0).Target(), nullptr);
    // The attack still sounded, but no bullet left.
    EXPECT_GT(audio.Plays().size(), plays);
    EXPECT_EQ(Bullets().Bullets().size(), 1u);
    // One bullet, and a spent one: the second attack neither made a new bullet nor sent the old
    // one out again.
    EXPECT_TRUE(Bullets().Bullets()[0]->IsOver());
}

TEST_F(HeroFixture, ABulletWhoseTargetDiesInFlightIsSpentWithoutAHit) {
    LevelTable({{1, 1, 3, 2, 3}, {1, 2, 3, 1, 3}});
    Open(1);
    lane->GenerateHero(0, 1);
    Run(2 * kDt);
    ASSERT_EQ(Bullets().Bullets().size(), 1u);
    Bullet& bullet = *Bullets().Bullets()[0];
    // Taken from the bullet, as the wave has two enemies and the test should not assume which one
    // was aimed at.
    Enemy& target = *bullet.Target();
    target.EnemyCombat().SetHealth(-1);
    world->Step(kDt);
    EXPECT_TRUE(bullet.IsOver());
    // A hit would have taken 80 and left -81.
    EXPECT_EQ(target.EnemyCombat().Health(), -1);
    world->Step(kDt);
    EXPECT_FALSE(bullet.ActiveSelf());
}

TEST_F(HeroFixture, ThePoolReusesTheLatestSpentBulletAndClearsOldOnes) {
    LevelTable({{1, 1, 3, 1, 3}, {1, 2, 3, 1, 3}});
    Open(1);
    lane->GenerateHero(0, 1);
    Run(2 * kDt);
    Hero& hero = Slot(0);
    Enemy& enemy = *lane->Enemies()[0];
    BulletPool& pool = Bullets();
    // This ends only because a bullet just made does not count as spent; otherwise GenerateBullet
    // would hand out the same one again and the pool would not grow.
    while (pool.Bullets().size() < 7) {
        pool.GenerateBullet();
    }
    // Puts all seven in flight, so the next request finds none free and must make an eighth.
    for (Bullet* b : pool.Bullets()) {
        b->Init(hero, enemy, "1", 1, false);
    }
    Bullet* eighth = pool.GenerateBullet();
    EXPECT_EQ(pool.Bullets().size(), 8u);
    EXPECT_EQ(eighth, pool.Bullets().back());
    eighth->Init(hero, enemy, "1", 1, true);
    EXPECT_FLOAT_EQ(eighth->BulletObj->scale.x, 1.5f);
    pool.Bullets()[2]->SetBulletOver();
    pool.Bullets()[5]->SetBulletOver();
    // With 2 and 5 both spent, the search picks the one nearest the end of the list.
    EXPECT_EQ(pool.GenerateBullet(), pool.Bullets()[5]);

    // Spent for three minutes of wall clock: gone at the next clean-up, once a minute.
    world->Step(kDt);
    Bullet* old = pool.Bullets()[2];
    // Moves the wall clock alone, without frames, so the spent bullets age by 200 s while the
    // pool's own check has not come round.
    clock.Advance(200);
    pool.Bullets()[5]->Init(hero, enemy, "1", 1, false);
    // Bullet 5 was sent out again after the jump in time, so it counts as spent only from now.
    // Bullet 2 was already spent and keeps its earlier moment, which is why only it passes the
    // three minutes.
    pool.StopAllBullet();
    world->Step(kDt);
    for (const Bullet* b : pool.Bullets()) {
        EXPECT_TRUE(b->IsOver());
        EXPECT_FALSE(b->ActiveSelf());
    }
    EXPECT_TRUE(old->CanClear());
    EXPECT_FALSE(pool.Bullets()[5]->CanClear());
    // A hero that went on firing would take a spent bullet back into use before the clean-up
    // reaches it.
    lane->HideHero(0);
    Run(pool.CheckTime());
    // Eight less the old one: the others have been spent for about a minute, well short of three.
    ASSERT_EQ(pool.Bullets().size(), 7u);
    EXPECT_EQ(std::find(pool.Bullets().begin(), pool.Bullets().end(), old), pool.Bullets().end());
}

}  // namespace
}  // namespace quox::battle_test
