// The lane's subtree and its look: slots, marks, templates and what a frame draws.

#include <gtest/gtest.h>

#include <algorithm>

#include "battle/BattleTestSupport.h"
#include "battle/LaneFx.h"
#include "platform/Image.h"
#include "platform/RecordingRenderer.h"

namespace quox::battle_test {
namespace {

// Returns the first sprite draw of that name in drawing order, or null when there is none. The
// result points into the recording, so the renderer must outlive it.
const SpriteDraw* FindSprite(const RecordingRenderer& r, const std::string& name) {
    for (const RecordedDraw& call : r.Calls()) {
        if (call.kind == EDrawCall::Sprite && call.sprite.sprite == name) {
            return &call.sprite;
        }
    }
    return nullptr;
}

TEST_F(BattleFixture, TheLaneHasTwelveSlotsLikeTheBoardInTheUpperHalf) {
    Open(1);
    EXPECT_EQ(lane->Name(), "BattleManager");
    ASSERT_EQ(lane->HeroList.size(), 12u);
    // Row is i / 4 and column i % 4: slot 6 shares its height with slot 4 and its x with slot 2.
    // Since y grows upwards, slot 0 has the largest y and the smallest x.
    for (int i = 0; i < 12; ++i) {
        const Hero& hero = *lane->HeroList[static_cast<size_t>(i)];
        EXPECT_EQ(hero.Name(), "Hero" + std::to_string(i));
        EXPECT_EQ(world->Find("BattleManager/Hero" + std::to_string(i)), &hero);
        EXPECT_FALSE(hero.ActiveSelf());
        const Vec2 at = hero.WorldPosition();
        const Vec2 first = lane->HeroList[0]->WorldPosition();
        // Three rows of four, slot 0 at the top left.
        EXPECT_FLOAT_EQ(at.y, lane->HeroList[static_cast<size_t>(4 * (i / 4))]->WorldPosition().y);
        EXPECT_FLOAT_EQ(at.x, lane->HeroList[static_cast<size_t>(i % 4)]->WorldPosition().x);
        EXPECT_LE(at.y, first.y);
        EXPECT_GE(at.x, first.x);
        EXPECT_LT(at.y, lane->GetEndY());
        EXPECT_GT(at.y, 0);
    }
    const Rect rect = lane->WorldRect();
    EXPECT_FLOAT_EQ(rect.Bottom(), 0);
    EXPECT_FLOAT_EQ(rect.Top(), 640);
    // The start line lies above the end line, and the slots checked above all lie below the end
    // line.
    EXPECT_GT(lane->GetStartY(), lane->GetEndY());
    EXPECT_LT(lane->GetStartY(), rect.Top());
    EXPECT_LT(lane->GetLeftX(), lane->GetRightX());
    // The position is random, so the bounds are tried on many draws.
    for (int i = 0; i < 50; ++i) {
        const float x = Utils::RandomEnemyX();
        EXPECT_GE(x, lane->GetLeftX());
        EXPECT_LE(x, lane->GetRightX());
    }
}

TEST_F(BattleFixture, AFrameDrawsEnemiesBossesHeroesBulletsAndHitFlashes) {
    // One wave holds both a normal enemy, 3, and a boss, 103, which is drawn as boss_3.
    LevelTable({{1, 1, 3, 1, 2}, {1, 1, 103, 1, 2}});
    Open(1);
    lane->GenerateHero(0, 7);
    ASSERT_TRUE(RunUntil([&] { return !lane->Bosses().empty(); }, 1));
    Run(0.1f);
    ASSERT_FALSE(Bullets().Bullets().empty());
    RecordingRenderer frame;
    world->Draw(frame);
    const SpriteDraw* enemy = FindSprite(frame, "enemy_3");
    const SpriteDraw* boss = FindSprite(frame, "boss_3");
    const SpriteDraw* hero = FindSprite(frame, "hero_7");
    ASSERT_NE(enemy, nullptr);
    ASSERT_NE(boss, nullptr);
    ASSERT_NE(hero, nullptr);
    // Bosses are much bigger than the enemies of the same moment.
    EXPECT_GT(boss->rect.size.x, 1.5f * enemy->rect.size.x * 0.99f);
    // The lane ground is drawn first, the enemies before the heroes, the bullets after them.
    const std::vector<std::string> labels = frame.Labels();
    // A label that is absent gives the list's length, which would satisfy a "less than" on its
    // right side. The null checks above have already shown that both sprites were drawn.
    const auto index = [&](const std::string& label) {
        return std::find(labels.begin(), labels.end(), label) - labels.begin();
    };
    EXPECT_LT(index("enemy_3"), index("hero_7"));
    // Life bars: a green one for the enemy, a red one for the boss.
    int green = 0;
    int red = 0;
    for (const RecordedDraw& call : frame.Calls()) {
        // Life bars are drawn without a sprite name, so only their exact colors tell them apart
        // from other plain rectangles.
        if (call.kind == EDrawCall::Sprite && call.sprite.sprite.empty()) {
            green += call.sprite.color == Color{100, 220, 80, 255} ? 1 : 0;
            red += call.sprite.color == Color{235, 60, 50, 255} ? 1 : 0;
        }
    }
    EXPECT_EQ(green, 1);
    EXPECT_EQ(red, 1);

    // The hit flash grows and fades.
    Bullet& bullet = *Bullets().Bullets()[0];
    // The flash belongs to a bullet that has hit, so the test waits for that state and then
    // records the same flash twice, 0.2 s apart.
    ASSERT_TRUE(RunUntil([&] { return bullet.State() == BulletState::Explode; }, 2));
    RecordingRenderer early;
    world->Draw(early);
    Run(0.2f);
    RecordingRenderer late;
    world->Draw(late);
    // Finds the flash by its red, green and blue alone; alpha is left out because it changes as
    // the flash fades.
    const auto flash = [](const RecordingRenderer& r) {
        const SpriteDraw* found = nullptr;
        for (const RecordedDraw& call : r.Calls()) {
            if (call.kind == EDrawCall::Sprite && call.sprite.color.r == 255 &&
                call.sprite.color.g == 250 && call.sprite.color.b == 210) {
                found = &call.sprite;
                break;
            }
        }
        return found;
    };
    ASSERT_NE(flash(early), nullptr);
    ASSERT_NE(flash(late), nullptr);
    EXPECT_GT(flash(late)->rect.size.x, flash(early)->rect.size.x);
    EXPECT_LT(flash(late)->color.a, flash(early)->color.a);
}

TEST_F(BattleFixture, EffectBandsPopInAndPulseWhenShown) {
    // The boss effect shows on levels divisible by five, hence level 5.
    LevelTable({{5, 1, 3, 1, 1}});
    Open(5);
    auto* fx = dynamic_cast<LaneFx*>(lane->BossComingFx);
    ASSERT_NE(fx, nullptr);
    // Right after opening the band is still larger than its final size; half a second later it
    // must have settled at exactly 1.
    EXPECT_GT(fx->scale.x, 1.0f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(fx->scale.x, 1.0f);
    // Each starts at the opposite end of the range, so the first sample replaces both.
    uint8_t low = 255;
    uint8_t high = 0;
    for (int i = 0; i < 40; ++i) {
        // Stepping one frame at a time lets the alpha be sampled at every step, which a single
        // longer run would not allow.
        world->Step(kDt);
        low = std::min(low, fx->color.a);
        high = std::max(high, fx->color.a);
    }
    // The bytes are promoted to int before subtracting, so the difference cannot wrap around.
    EXPECT_GT(high - low, 50);
    // Once a further pulseSeconds has passed the pulse is over and alpha must stand at its rest
    // value, cast to a byte to match the color channel.
    Run(fx->pulseSeconds);
    EXPECT_EQ(fx->color.a, static_cast<uint8_t>(fx->restAlpha));
}

}  // namespace
}  // namespace quox::battle_test
