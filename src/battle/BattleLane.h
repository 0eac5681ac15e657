#pragma once
// The battle lane's whole subtree, ready to be placed in the main scene: the controller
// (the lane's root, named "BattleManager") with the ground, the entry and end marks, the
// enemy container, the twelve hero slots (three rows of four, like the board: slot 0 at
// the top left), the bullet pool, the three effect bands and the enemy, boss and bullet
// templates. The lane fills the upper half of the 720×1280 reference layout.

#include <memory>

#include "platform/Geometry.h"

namespace quox {

class BattleManager;
class Bullet;
class Enemy;
class Hero;
class IAudio;
struct GameContext;

class BattleLane {
public:
    // Hero slots, one per board cell.
    static constexpr int SlotCount = 12;
    // Slots per row.
    static constexpr int SlotColumns = 4;
    // Size of the lane.
    static constexpr Vec2 Size{720, 640};
    // Where the lane's centre sits in the reference layout (its upper half).
    static constexpr Vec2 Center{0, 320};

    // The lane on the services of ctx, positioned at Center; its attack sounds play through
    // audio (borrowed, may be none). The caller adds it under the main scene.
    static std::unique_ptr<BattleManager> Build(const GameContext& ctx, IAudio* audio);
    // Local position (in the lane) of hero slot index.
    static Vec2 SlotPosition(int index);
    // The template of a normal enemy (boss false) or of a boss: bigger, with a red life bar.
    static std::unique_ptr<Enemy> MakeEnemyTemplate(const GameContext& ctx, bool boss);
    // The template of a bullet with its trail and hit flash.
    static std::unique_ptr<Bullet> MakeBulletTemplate();
    // An empty hero slot named "Hero<index>", hidden until its cell holds a hero.
    static std::unique_ptr<Hero> MakeHero(const GameContext& ctx, int index);
};

}  // namespace quox
