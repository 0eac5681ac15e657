#pragma once
// One homing bullet: it flies from the shooter's attack point towards its target, hits it,
// plays the hit flash for a second and is then spent, free for the pool to reuse. A target
// that dies or goes back to its pool during the flight spends the bullet without a hit.

#include <memory>
#include <string>
#include <string_view>

#include "battle/BulletState.h"
#include "platform/DateTime.h"
#include "platform/Node.h"

namespace quox {

class Enemy;
class Hero;
class SkeletonView;

class Bullet : public Node {
public:
    // Suffix of the animation data names.
    static constexpr std::string_view skeleName = "_SkeletonData";
    // Folder of the bullets' animation data.
    static constexpr std::string_view AnimationFolder = "bullet/";
    // The hit animation of Hit.
    static constexpr std::string_view HitAnimation = "shouji";
    // Seconds the hit flash keeps the bullet.
    static constexpr float ExplodeSeconds = 1.0f;
    // Flight seconds before the trail shows.
    static constexpr float TrailDelay = 0.1f;
    // Wall-clock seconds a spent bullet waits before the pool may destroy it.
    static constexpr double ClearSeconds = 180;

    explicit Bullet(std::string name = "Bullet");
    Bullet(const Bullet& other, CloneTag tag);
    ~Bullet() override = default;

    // Base speed, world units per second; scaled to the screen when the bullet is made.
    float Speed = 900;
    // The flying bullet (child "BulletRig" of BulletObj).
    SkeletonView* BulletRig = nullptr;
    // The trail (child "FXObj").
    Node* FXObj = nullptr;
    // The bullet body (child "BulletObj").
    Node* BulletObj = nullptr;
    // The hit flash (child "Hit").
    SkeletonView* Hit = nullptr;

    // Fires from player's attack point at enemy with the animation of type, at speed times
    // the base speed; big bullets are half as large again.
    virtual void Init(Hero& player, Enemy& enemy, const std::string& type, float speed, bool big);
    // Spent: no target, state Over (it hides at its next frame).
    void SetBulletOver();

    // Spent and free for reuse.
    bool IsOver() const { return _state == BulletState::Over; }
    // Spent for at least ClearSeconds of wall-clock time.
    bool CanClear() const;
    BulletState State() const { return _state; }
    Enemy* Target() const { return _target; }
    // This shot's speed.
    float ShotSpeed() const { return _speed; }
    // The colour of the bullets of a type.
    static Color TypeColor(std::string_view type);

protected:
    // Scales the speed to the screen and starts in state Init.
    void OnCreate() override;
    // Flight, hit flash, or hiding once spent.
    void Update(float dt) override;
    std::unique_ptr<Node> CloneSelf() const override;
    void OnCloned() override;

private:
    void Bind();
    void FlyStep(float dt);
    void ExplodeStep(float dt);

    Hero* _hero = nullptr;
    Enemy* _target = nullptr;
    float _speed = 0;
    BulletState _state = BulletState::Init;
    float _explodeTime = 0;
    DateTime _overDateTime;
    float _flyTime = 0;
};

}  // namespace quox
