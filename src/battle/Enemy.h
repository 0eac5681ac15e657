#pragma once
// One walker of the battle lane: it enters at the top of the lane at a random column, walks
// straight down at the speed of its kind, grows from small to large on the way, carries a
// life bar and flashes red and recoils when a blow lands. Its death pays money through a red
// packet that flies to the money counter; reaching the end of the lane loses the level.
// Enemies are pooled by the battle controller and never destroyed during play.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "battle/Combat.h"
#include "battle/EnemyState.h"
#include "platform/Node.h"
#include "ui/TopBar.h"

namespace quox {

class Image;
class RigPlay;
struct GameContext;

class Enemy : public Node {
public:
    // The walking direction; enemies only walk down.
    enum class MoveDirection : int { Left = 0, Right = 1, Up = 2, Down = 3 };

    // Suffix of the animation data names.
    static constexpr std::string_view skeleName = "_SkeletonData";
    // Folder of the enemies' animation data.
    static constexpr std::string_view AnimationFolder = "enemy/";

    // An enemy on the services of ctx.
    explicit Enemy(const GameContext& ctx, std::string name = "Enemy");
    Enemy(const Enemy& other, CloneTag tag);

    // The enemy's animation view (child "EnemyRig").
    RigPlay* EnemyRig = nullptr;
    // Shown while the enemy is alive, hidden once its death is handled (child "Live").
    Node* Live = nullptr;
    // Width of the life bar (child "LifeBar" of Live) at full life.
    float LifeBarWidth = 80;
    // Walking speed, world units per second.
    float speed = 0;

    // Places a newly made enemy of kind type and level at the top of the lane and shows it.
    void Init(int type, int level);
    // Reuses a free enemy of the pool (it keeps the place RecoverState gave it).
    void ResetState(int type, int level);
    // Back to the pool: hidden, no health, a new entry column, state Reset.
    void RecoverState();
    // The death reward, run when the red packet lands: money by the enemy's level.
    void AddRedPocket();
    // Pays the kill reward of an enemy of level: the "+N" jump, the money and the save.
    static void PayKillReward(const GameContext& ctx, int level);
    // The money of a kill of an enemy of level: "LevelRewardCoe" × (3⌊level/5⌋ + 5),
    // truncated and capped at "LevelRewardMax"; none when a setting cannot be read (logged).
    static std::optional<int64_t> KillReward(int level);

    EnemyState State() const { return _enemyState; }
    MoveDirection Direction() const { return _moveDirection; }
    Combat& EnemyCombat() { return _combat; }
    const Combat& EnemyCombat() const { return _combat; }
    float MoveSpeed() const { return speed; }
    // The enemy's level (from its level row).
    int Level() const { return _level; }
    // The enemy's kind (enemy-table type).
    int Type() const { return _type; }
    // End point of the walk, world position.
    Vec2 Target() const { return _target; }
    // The life bar.
    const TopBar& Bar() const { return _bar; }

protected:
    // Binds the children.
    void OnCreate() override;
    // Life bar, then the step of the state.
    void Update(float dt) override;
    std::unique_ptr<Node> CloneSelf() const override;
    void OnCloned() override;

private:
    void Bind();
    void SetCombat(int type, int level);
    void Walk(float dt);
    void SetLife(float life);
    void HandleDeath();
    // Tints, swells and nudges the rig back by how fresh the last blow is.
    void ShowHit();

    const GameContext& _ctx;
    Combat _combat;
    Vec2 _target;
    EnemyState _enemyState = EnemyState::Reset;
    MoveDirection _moveDirection = MoveDirection::Down;
    // The life bar; its LifeBar is the "LifeBar" image of this enemy's subtree.
    TopBar _bar;
    int _level = 0;
    int _type = 0;
    float _scaleTime = 0;
    float _scalingTime = 0;
    // Health at the last frame (a drop starts the hit reaction) and the reaction's time left.
    int64_t _lastHealth = 0;
    float _hitTime = 0;
};

}  // namespace quox
