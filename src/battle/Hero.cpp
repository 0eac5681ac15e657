/*
 * Lets a lane hero look for a target while Idle and fire at it on a fixed interval while in
 * Attack. Each shot takes a bullet from the pool and hands it the hero, the target and the row's
 * bullet values. The hero drops back to Idle when a shot comes due and the target is no longer
 * walking.
 */
#include "battle/Hero.h"

#include <cmath>

#include "battle/BattleManager.h"
#include "battle/BattleRows.h"
#include "battle/Bullet.h"
#include "battle/BulletPool.h"
#include "battle/Enemy.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "tables/HeroTbl.h"
#include "ui/GameContext.h"

namespace quox {

Hero::Hero(const GameContext& ctx, std::string name) : Node(std::move(name)), _ctx(ctx) {}

void Hero::Bind() {
    // Pointers already set are kept, so Init can call this again without a new search.
    if (HeroImage == nullptr) {
        HeroImage = dynamic_cast<Image*>(FindDescendant("HeroImage"));
    }
    if (AttackStart == nullptr) {
        AttackStart = FindDescendant("AttackStart");
    }
    Animator.target = HeroImage;
}

void Hero::OnCreate() {
    Bind();
    Animator.Play(FrameAnimator::Stand);
}

void Hero::Init(int level, bool big) {
    Bind();
    _big = big;
    SetLevel(level);
    _state = HeroState::Idle;
    SetActive(true);
}

void Hero::Hide() {
    _time = 0;
    _state = HeroState::Hide;
    SetActive(false);
}

void Hero::LevelUp() {
    SetLevel(_level + 1);
}

void Hero::SetLevel(int level) {
    _level = level;
    _heroConfig = HeroRow(level);
    if (!_heroConfig) {
        Log::Error("Hero: no hero row of level " + std::to_string(level));
        _combat.Init(UnitConfig{});
        return;
    }
    _attackTime = _heroConfig->AttackSpeed;
    if (HeroImage != nullptr) {
        const std::string sprite = _ctx.RoleSprite(_heroConfig->ImageName);
        if (HeroImage->sprite != sprite) {
            HeroImage->sprite = sprite;
        }
    }
    // Attack acts as damage per second: an interval of 0.5 seconds and Attack 20 give 10 per shot,
    // so a slower hero hits harder. Fractions are cut off.
    const float shot = _heroConfig->AttackSpeed * static_cast<float>(_heroConfig->Attack);
    _combat.Init(UnitConfig{static_cast<int64_t>(shot), 0, _heroConfig->Critical});
}

void Hero::Update(float dt) {
    Animator.Update(dt);
    switch (_state) {
        case HeroState::Idle: {
            BattleManager* battle = BattleManager::Instance();
            Enemy* target = battle != nullptr ? battle->GetTargetEnemy(WorldPosition()) : nullptr;
            if (target == nullptr) {
                break;
            }
            _target = target;
            _state = HeroState::Attack;
            // The first shot leaves in the frame the target is found; the interval applies from
            // the second on.
            Attack();
            break;
        }
        case HeroState::Attack:
            _time += dt;
            if (_time >= _attackTime) {
                Attack();
                // Reset after Attack even if it fell back to Idle, so the next target starts with
                // a full interval.
                _time = 0;
            }
            break;
        case HeroState::Hide:
            break;
    }
}

void Hero::Attack() {
    if (BattleManager* battle = BattleManager::Instance()) {
        battle->PlayAttackAudio();
    }
    // The target is kept between shots, so its state is checked again before each one.
    if (_target != nullptr && _target->State() == EnemyState::Move) {
        TurnTo(*_target);
        Animator.Play(FrameAnimator::Fire);
        BulletPool* pool = BulletPool::Instance();
        Bullet* bullet = pool != nullptr ? pool->GenerateBullet() : nullptr;
        if (bullet != nullptr && _heroConfig) {
            bullet->Init(*this, *_target, _heroConfig->BulletType, _heroConfig->BulletSpeed, _big);
        }
        return;
    }
    _state = HeroState::Idle;
    _target = nullptr;
}

void Hero::TurnTo(const Enemy& target) {
    // Which half of the lane the enemy walks in decides; the hero's own place does not.
    if (target.position.x <= 0 && !Mirrored()) {
        scale.x = -std::fabs(scale.x);
    } else if (target.position.x > 0 && Mirrored()) {
        scale.x = std::fabs(scale.x);
    }
}

}  // namespace quox
