#pragma once
// The battle form of the hero in one board cell: it looks for the nearest walking enemy
// within its vertical reach, turns to face it and fires a homing bullet at the interval of
// its hero row. Its attack per shot is one interval's worth of the row's attack per second.

#include <memory>
#include <string>
#include <string_view>

#include "battle/Combat.h"
#include "battle/FrameAnimator.h"
#include "battle/HeroState.h"
#include "platform/Node.h"

namespace quox {

class Enemy;
class Image;
struct GameContext;
struct HeroConfig;

class Hero : public Node {
public:
    // Suffix of the animation data names (the hero itself has none).
    static constexpr std::string_view skeleName = "_SkeletonData";

    // A hero on the services of ctx.
    explicit Hero(const GameContext& ctx, std::string name = "Hero");

    // Plays "hero" (standing) and "hero2" (firing) on HeroImage.
    FrameAnimator Animator;
    // The hero's picture (child "HeroImage").
    Image* HeroImage = nullptr;
    // Where bullets leave the hero (child "AttackStart").
    Node* AttackStart = nullptr;

    // Shows the hero at level, looking for a target (big: big bullets).
    void Init(int level, bool big);
    // Hides the hero; its shot timer starts again from 0.
    void Hide();
    // One level up: attack and interval of the next level from the next shot on.
    void LevelUp();

    // The hero's combat values.
    Combat& HeroCombat() { return _combat; }
    const Combat& HeroCombat() const { return _combat; }
    HeroState State() const { return _state; }
    // Current target, or none.
    Enemy* Target() const { return _target; }
    int Level() const { return _level; }
    // Seconds between shots.
    float AttackTime() const { return _attackTime; }
    // Faces left (turned 180° about the vertical axis).
    bool Mirrored() const { return scale.x < 0; }
    // The hero row of the current level, or none.
    const HeroConfig* Config() const { return _heroConfig.get(); }

protected:
    // Binds the children and plays "hero".
    void OnCreate() override;
    // Looks for a target or fires at the interval.
    void Update(float dt) override;

private:
    void Bind();
    void SetLevel(int level);
    void Attack();
    void TurnTo(const Enemy& target);

    const GameContext& _ctx;
    float _attackTime = 0;
    float _time = 0;
    Combat _combat;
    HeroState _state = HeroState::Hide;
    Enemy* _target = nullptr;
    int _level = 0;
    std::shared_ptr<const HeroConfig> _heroConfig;
    bool _big = false;
};

}  // namespace quox
