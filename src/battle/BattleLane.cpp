/*
 * Builds the node tree of a battle lane in code: scenery, path points, effect bands, hero slots
 * and a bullet pool, under one BattleManager. Build creates the nodes from back to front and
 * stores plain pointers to the ones the manager works with; the tree owns those nodes, so the
 * pointers hold only while they stay in it. Enemies and bullets are made as templates, kept apart
 * from the visible tree. Positions are relative to the parent's centre, with y pointing up.
 */
#include "battle/BattleLane.h"

#include <string>

#include "battle/BattleManager.h"
#include "battle/Bullet.h"
#include "battle/BulletPool.h"
#include "battle/Enemy.h"
#include "battle/Hero.h"
#include "battle/LaneFx.h"
#include "battle/RigPlay.h"
#include "battle/SkeletonView.h"
#include "core/Look.h"
#include "platform/Image.h"
#include "ui/Sparkle.h"

namespace quox {

namespace {

// Lane-local heights of the entry (just below the main screen's top bar) and of the end of
// the lane, and the half-width of the entry column.
constexpr float kStartY = 130;
constexpr float kEndY = -150;
constexpr float kColumn = 215;
// Hero slots: first row, row spacing, column spacing, size.
constexpr float kSlotTop = -192;
constexpr float kSlotRowStep = 50;
constexpr float kSlotColumnStep = 130;
constexpr float kHeroSize = 50;

Image& AddImage(Node& parent, const char* name, Vec2 position, Vec2 size, Color color,
                const char* sprite = "") {
    Image& image = parent.Add<Image>(name, sprite);
    image.position = position;
    image.size = size;
    image.color = color;
    return image;
}

Node& AddMark(Node& parent, const char* name, Vec2 position) {
    Node& mark = parent.Add<Node>(name);
    mark.position = position;
    return mark;
}

// The effect starts inactive, so building the lane does not show it; something has to activate it
// later.
LaneFx& AddFx(Node& parent, const char* name, Vec2 position, Vec2 size, Color color, float peak,
              float rest) {
    LaneFx& fx = parent.Add<LaneFx>(name);
    fx.position = position;
    fx.size = size;
    fx.color = color;
    fx.peakAlpha = peak;
    fx.restAlpha = rest;
    fx.SetActive(false);
    return fx;
}

}  // namespace

// The factor -1.5 centres a row of four columns: x runs -195, -65, 65, 195. Index 0 lies at (-195,
// -192), and each further row is 50 lower.
Vec2 BattleLane::SlotPosition(int index) {
    const int row = index / SlotColumns;
    const int column = index % SlotColumns;
    return {-1.5f * kSlotColumnStep + kSlotColumnStep * static_cast<float>(column),
            kSlotTop - kSlotRowStep * static_cast<float>(row)};
}

// Shadow and life bar are placed in proportion to the body, so a new size needs only body and bar
// changed. For the boss, 170 wide, the shadow is 119 wide and the bar sits 102 above the centre;
// for a normal enemy these are 70 and 60.
std::unique_ptr<Enemy> BattleLane::MakeEnemyTemplate(const GameContext& ctx, bool boss) {
    const float body = boss ? 170.0f : 100.0f;
    const float bar = boss ? 140.0f : 80.0f;
    auto enemy = std::make_unique<Enemy>(ctx, boss ? "BossObj" : "EnemyObj");
    enemy->size = {body, body};
    // This has to equal the width given to the LifeBar image below, so both come from bar.
    enemy->LifeBarWidth = bar;
    AddImage(*enemy, "Shadow", {0, -body * 0.46f}, {body * 0.7f, body * 0.14f}, {0, 0, 0, 70});
    RigPlay& rig = enemy->Add<RigPlay>("EnemyRig");
    rig.size = {body, body};
    rig.startingAnimation = "walk";
    rig.startingLoop = true;
    rig.sprite = boss ? "boss_1" : "enemy_1";
    Node& live = enemy->Add<Node>("Live");
    live.position = {0, body * 0.6f};
    const float thickness = boss ? 12.0f : 8.0f;
    // Four units more in each direction leave a border of 2 around the bar: 84 by 12 behind 80 by
    // 8 for a normal enemy.
    AddImage(live, "LifeBarBg", {}, {bar + 4, thickness + 4}, {25, 25, 25, 210});
    AddImage(live, "LifeBar", {}, {bar, thickness},
             boss ? Color{235, 60, 50, 255} : Color{100, 220, 80, 255});
    return enemy;
}

std::unique_ptr<Bullet> BattleLane::MakeBulletTemplate() {
    auto bullet = std::make_unique<Bullet>("BulletObj");
    bullet->Speed = 900;
    // The trail sits behind the body: the bullet's up axis points along its flight.
    AddImage(*bullet, "FXObj", {0, -24}, {8, 34}, {255, 235, 160, 120});
    Node& body = bullet->Add<Node>("BulletObj");
    SkeletonView& rig = body.Add<SkeletonView>("BulletRig");
    rig.size = {14, 30};
    rig.spriteFromData = false;
    // The hit picture is a sibling of the body rather than its child, so either can be shown
    // without the other.
    SkeletonView& hit = bullet->Add<SkeletonView>("Hit");
    hit.size = {56, 56};
    hit.spriteFromData = false;
    hit.color = {255, 250, 210, 235};
    hit.SetActive(false);
    return bullet;
}

std::unique_ptr<Hero> BattleLane::MakeHero(const GameContext& ctx, int index) {
    auto hero = std::make_unique<Hero>(ctx, "Hero" + std::to_string(index));
    hero->position = SlotPosition(index);
    hero->size = {kHeroSize, kHeroSize};
    // The weapon and the attack point sit on the facing side: mirroring the hero moves them.
    AddImage(*hero, "Weapon", {kHeroSize * 0.5f, -4}, {24, 8}, {215, 220, 230, 255});
    Image& picture = AddImage(*hero, "HeroImage", {}, {kHeroSize, kHeroSize}, Color::White());
    hero->HeroImage = &picture;
    // The weapon is centred at x 25 and 24 wide, so it ends at 37, which is also where this point
    // lies. Change both together to keep shots starting at the tip.
    hero->AttackStart = &AddMark(*hero, "AttackStart", {kHeroSize * 0.5f + 12, -4});
    hero->SetActive(false);
    return hero;
}

// The caller owns the returned lane, and through it the whole tree and the templates.
std::unique_ptr<BattleManager> BattleLane::Build(const GameContext& ctx, IAudio* audio) {
    auto lane = std::make_unique<BattleManager>(ctx, audio);
    lane->position = Center;
    lane->size = Size;
    lane->clipChildren = true;

    AddImage(*lane, "LaneGround", {}, Size, {44, 70, 58, 255});
    const float roadTop = Size.y / 2;
    // The middle of the two heights as centre and their difference as height make the road reach
    // exactly from the lane's top to the defence line. Its width is 2 * 215 + 110 = 540.
    AddImage(*lane, "LaneRoad", {0, (roadTop + kEndY) / 2}, {2 * kColumn + 110, roadTop - kEndY},
             {82, 110, 84, 255});
    for (float side : {-1.0f, 1.0f}) {
        AddImage(*lane, side < 0 ? "RoadEdgeLeft" : "RoadEdgeRight",
                 {side * (kColumn + 55), (roadTop + kEndY) / 2}, {6, roadTop - kEndY},
                 {140, 160, 120, 255});
    }
    AddImage(*lane, "DefenseLine", {0, kEndY}, {2 * kColumn + 150, 6}, {225, 75, 60, 255});

    lane->StartPoint = &AddMark(*lane, "StartPoint", {0, kStartY});
    lane->EndPoint = &AddMark(*lane, "EndPoint", {0, kEndY});
    lane->LeftPoint = &AddMark(*lane, "LeftPoint", {-kColumn, kStartY});
    lane->RightPoint = &AddMark(*lane, "RightPoint", {kColumn, kStartY});

    // The band is as wide as the road and reaches x 270 on both sides; the badges, centred at 235
    // and 56 wide, end at 263 and stay inside it.
    LaneFx& bossComing = AddFx(*lane, "BossComingFx", {0, kStartY}, {2 * kColumn + 110, 90},
                               {200, 30, 30, 255}, 150, 35);
    bossComing.pulseSeconds = 3;
    // Warning badges at both ends of the band, clear of the enemies' entry column.
    AddImage(bossComing, "BossWarnLeft", {-kColumn - 20, 0}, {56, 56}, {255, 255, 255, 220},
             "ui_icon_warning");
    AddImage(bossComing, "BossWarnRight", {kColumn + 20, 0}, {56, 56}, {255, 255, 255, 220},
             "ui_icon_warning");
    lane->BossComingFx = &bossComing;

    Node& enemies = lane->Add<Node>("EnemyContent");
    enemies.size = Size;
    lane->EnemyContent = &enemies;

    // Pads and heroes have separate parents: a pad stays visible while its hero is inactive, and
    // all pads come before the heroes in drawing order.
    Node& pads = lane->Add<Node>("HeroSlots");
    Node& heroes = lane->Add<Node>("HeroList");
    for (int i = 0; i < SlotCount; ++i) {
        const Vec2 at = SlotPosition(i);
        AddImage(pads, ("Slot" + std::to_string(i)).c_str(), {at.x, at.y - kHeroSize * 0.42f},
                 {kHeroSize + 14, 12}, {0, 0, 0, 60});
        // AddChild takes ownership and returns the base type; the cast holds because MakeHero
        // creates a Hero. Filling the list in loop order keeps the position in HeroList equal to
        // the slot index.
        Hero& hero = static_cast<Hero&>(heroes.AddChild(MakeHero(ctx, i)));
        lane->HeroList.push_back(&hero);
    }

    BulletPool& bullets = lane->Add<BulletPool>();
    bullets.BulletObj = MakeBulletTemplate();

    // The result bands are added after the enemies, heroes and bullets so that they lie on top of
    // them.
    LaneFx& success =
        AddFx(*lane, "GameSuccessFx", {0, 40}, {Size.x, 170}, {255, 200, 40, 255}, 170, 60);
    AddImage(success, "SuccessIcon", {}, {120, 120}, Color::White(), "ui_icon_win");
    lane->GameSuccessFx = &success;
    LaneFx& fail = AddFx(*lane, "GameFailFx", {}, Size, {170, 20, 20, 255}, 120, 45);
    AddImage(fail, "FailIcon", {}, {120, 120}, Color::White(), "ui_icon_fail");
    lane->GameFailFx = &fail;
    // The enemy broke through: the screen's edges flash red as the defeat shows.
    fail.Add<EdgeFlash>("BreakFlash", Look::ScreenSize, Color{255, 40, 30, 200});

    // The templates go straight into the manager's own pointers and are not added as children, so
    // they are not part of the lane on screen.
    lane->EnemyObj = MakeEnemyTemplate(ctx, false);
    lane->BossObj = MakeEnemyTemplate(ctx, true);
    return lane;
}

}  // namespace quox
