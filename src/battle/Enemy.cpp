/*
 * Drives a lane enemy through its states, one step per Update: Born, Move, then Dead or Arrive.
 * Init and ResetState both load the table values through SetCombat, but ResetState relies on an
 * earlier RecoverState for the position and end point. Hits change the combat record directly, and
 * Update notices them by comparing health with the previous frame. Walk turns spent health into
 * Dead, and the next frame HandleDeath starts the reward and hides the enemy. An arrival fails the
 * level and recycles the enemy at once.
 */
#include "battle/Enemy.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "battle/BattleManager.h"
#include "battle/BattleRows.h"
#include "battle/RigPlay.h"
#include "core/Utils.h"
#include "platform/Log.h"
#include "save/PlayerData.h"
#include "tables/Config.h"
#include "tables/EnemyTbl.h"
#include "tables/HeroTbl.h"
#include "ui/GameContext.h"
#include "ui/IBattleMainPage.h"

namespace quox {

namespace {

// Size of an enemy on its first walking frame; it grows from here to the largest size.
constexpr float kGrowthStart = 0.6f;
// Walking speed of a moveSpeed of 1, world units per second at the reference height.
constexpr float kSpeedUnit = 70.0f;
// The hit reaction: seconds of the red flash and the recoil after a blow.
constexpr float kHitSeconds = 0.18f;
// The recoil at the start of a hit: extra size and the nudge back up the lane (world units).
constexpr float kHitSwell = 0.14f;
constexpr float kHitNudge = 7.0f;
constexpr Color kHitTint{255, 70, 60, 255};

}  // namespace

Enemy::Enemy(const GameContext& ctx, std::string name) : Node(std::move(name)), _ctx(ctx) {
    _bar.Max = LifeBarWidth;
    _bar.Min = 0;
}

// The child pointers are not copied, since they would lead into the source's subtree; OnCloned
// looks up the copy's own children instead.
Enemy::Enemy(const Enemy& other, CloneTag tag)
    : Node(other, tag),
      LifeBarWidth(other.LifeBarWidth),
      speed(other.speed),
      _ctx(other._ctx),
      _combat(other._combat),
      _target(other._target),
      _enemyState(other._enemyState),
      _moveDirection(other._moveDirection),
      _level(other._level),
      _type(other._type),
      _scaleTime(other._scaleTime),
      _scalingTime(other._scalingTime),
      _lastHealth(other._lastHealth),
      _hitTime(other._hitTime) {
    _bar.Max = other._bar.Max;
    _bar.Min = other._bar.Min;
}

void Enemy::Bind() {
    EnemyRig = dynamic_cast<RigPlay*>(FindDescendant("EnemyRig"));
    Live = FindDescendant("Live");
    _bar.LifeBar = FindDescendant("LifeBar");
    _bar.Max = LifeBarWidth;
}

void Enemy::OnCreate() {
    Bind();
}

void Enemy::OnCloned() {
    Bind();
}

std::unique_ptr<Node> Enemy::CloneSelf() const {
    return std::make_unique<Enemy>(*this, CloneTag{});
}

void Enemy::Init(int type, int level) {
    const BattleManager* battle = BattleManager::Instance();
    // One random column serves both the start and the end point, so the walk is vertical and Walk
    // only has to change y.
    const float x = Utils::RandomEnemyX();
    SetWorldPosition({x, battle != nullptr ? battle->GetStartY() : 0.0f});
    SetCombat(type, level);
    _enemyState = EnemyState::Born;
    _target = {x, battle != nullptr ? battle->GetEndY() : 0.0f};
    _moveDirection = MoveDirection::Down;
    SetLife(_combat.LifeFraction());
    SetActive(true);
}

void Enemy::ResetState(int type, int level) {
    SetCombat(type, level);
    _enemyState = EnemyState::Born;
    SetActive(true);
}

void Enemy::RecoverState() {
    SetActive(false);
    // Health goes to 0 without a Dead state, so recycling pays no reward; Reset then keeps Update
    // from walking or killing it.
    _combat.SetHealth(0);
    const BattleManager* battle = BattleManager::Instance();
    const float x = Utils::RandomEnemyX();
    SetWorldPosition({x, battle != nullptr ? battle->GetStartY() : 0.0f});
    _target = {x, battle != nullptr ? battle->GetEndY() : 0.0f};
    _enemyState = EnemyState::Reset;
    _moveDirection = MoveDirection::Down;
}

void Enemy::SetCombat(int type, int level) {
    const BattleManager* battle = BattleManager::Instance();
    _level = level;
    _type = type;
    const float minScale = battle != nullptr ? battle->MinScale() : 1.0f;
    scale = {minScale, minScale};
    // HandleDeath uses this flag to pay only once, so a reused enemy must show Live again or its
    // next death would bring no reward.
    if (Live != nullptr) {
        Live->SetActive(true);
    }
    const std::shared_ptr<const EnemyConfig> row = EnemyRow(type);
    if (!row) {
        Log::Error("Enemy: no enemy row of type " + std::to_string(type));
        speed = 0;
        _scalingTime = 0;
        _scaleTime = 0;
        _combat.Init(UnitConfig{});
        return;
    }
    const std::string dataName = row->ImageName + std::string(skeleName);
    // The animation data is loaded again only when the kind's data name differs, which spares a
    // reused enemy of the same kind the reload.
    if (EnemyRig != nullptr && EnemyRig->Rig().SkeletonDataName() != dataName) {
        EnemyRig->Rig().Initialize(std::string(AnimationFolder) + row->ImageName + "/", dataName);
    }
    // Rounded to a whole number: a moveSpeed of 1.5 at a screen factor of 1 gives 105 units per
    // second.
    speed = std::nearbyint(row->moveSpeed * kSpeedUnit * Utils::ScreenPro());
    _scalingTime = 0;
    // Time to walk the whole lane: 1050 units at speed 105 take 10 seconds. It stays 0 at zero
    // speed, which Update reads as fully grown and which avoids a division by zero.
    _scaleTime = battle != nullptr && speed != 0 ? battle->GetMoveDis() / speed : 0;
    const std::shared_ptr<const HeroConfig> hero = HeroRow(level);
    // Stays 0 when the level has no hero row, and such an enemy turns Dead on its first Move
    // frame.
    int64_t health = 0;
    if (hero) {
        // Health follows the hero's attack at the same level: baseHealth 2, Attack 10 and
        // healthRadio 4 give 80.
        const float product = (row->baseHealth * static_cast<float>(hero->Attack)) *
                              static_cast<float>(row->healthRadio);
        // Huge table values stop at the largest health instead of an undefined conversion.
        constexpr float Largest = 9.2e18f;
        health = product >= Largest    ? std::numeric_limits<int64_t>::max()
                 : product <= -Largest ? std::numeric_limits<int64_t>::min()
                                       : static_cast<int64_t>(product);
    } else {
        Log::Error("Enemy: no hero row of level " + std::to_string(level));
    }
    _combat.Init(UnitConfig{0, health, 0});
    // Must match the new health: a higher value left from the previous life would look like a blow
    // on the next frame.
    _lastHealth = health;
    _hitTime = 0;
    // With no hit time left this restores the plain colour, size and position that an interrupted
    // reaction may have left on the rig.
    ShowHit();
}

void Enemy::SetLife(float life) {
    _bar.SetLife(life);
    if (_bar.LifeBar != nullptr) {
        // The bar empties towards its left end.
        _bar.LifeBar->position.x = (_bar.LifeBar->size.x - _bar.Max) / 2;
    }
}

void Enemy::ShowHit() {
    if (EnemyRig == nullptr)
        return;
    // Runs from 1 right after a blow down to 0, where the rig is back at rest.
    const float k = _hitTime > 0 ? _hitTime / kHitSeconds : 0.0f;
    auto mix = [k](uint8_t from, uint8_t to) {
        // Halfway through, green goes from 255 towards 70 and lands on 162.5, rounded to 163.
        return static_cast<uint8_t>(std::lround(from + (to - from) * k));
    };
    EnemyRig->color = {mix(255, kHitTint.r), mix(255, kHitTint.g), mix(255, kHitTint.b),
                       EnemyRig->color.a};
    EnemyRig->scale = {1 + kHitSwell * k, 1 + kHitSwell * k};
    EnemyRig->position.y = kHitNudge * k;
}

void Enemy::Update(float dt) {
    SetLife(_combat.LifeFraction());
    // Only a drop that leaves some health starts the reaction; a killing blow does not. A further
    // blow during the flash restarts it at full strength.
    if (_combat.Health() < _lastHealth && _combat.Health() > 0) {
        _hitTime = kHitSeconds;
    } else {
        _hitTime = std::max(0.0f, _hitTime - dt);
    }
    _lastHealth = _combat.Health();
    ShowHit();
    switch (_enemyState) {
        case EnemyState::Born:
            // The enemy spends this frame standing, and heroes cannot aim at it until it is in
            // Move.
            _enemyState = EnemyState::Move;
            break;
        case EnemyState::Move: {
            Walk(dt);
            _scalingTime += dt;
            const float t =
                _scaleTime > 0 ? std::clamp(_scalingTime / _scaleTime, 0.0f, 1.0f) : 1.0f;
            const BattleManager* battle = BattleManager::Instance();
            const float maxScale = battle != nullptr ? battle->MaxScale() : 1.0f;
            // With a largest size of 1, an enemy halfway through its growth time has size 0.8.
            const float s = kGrowthStart + (maxScale - kGrowthStart) * t;
            scale = {s, s};
            break;
        }
        case EnemyState::Dead:
            HandleDeath();
            break;
        case EnemyState::Arrive:
            if (BattleManager* battle = BattleManager::Instance()) {
                battle->GameFail();
            }
            // Runs even without a battle manager, so an arrived enemy leaves the lane and Arrive
            // is handled once.
            RecoverState();
            break;
        case EnemyState::Reset:
            break;
    }
}

void Enemy::Walk(float dt) {
    // Death is checked before the step, so an enemy killed just short of the end cannot still
    // arrive and lose the level.
    if (_combat.Health() <= 0) {
        // Set before the victory check, so the manager is asked when this enemy already counts as
        // Dead.
        _enemyState = EnemyState::Dead;
        if (BattleManager* battle = BattleManager::Instance()) {
            battle->CheckGameVectory();
        }
        return;
    }
    const float step = speed * dt;
    const Vec2 position = WorldPosition();
    // Snapping to the end point keeps a long frame from carrying the enemy past it. At exactly one
    // step away it walks onto the point and arrives on the next frame.
    if (Vec2::Distance(position, _target) < step) {
        SetWorldPosition(_target);
        _enemyState = EnemyState::Arrive;
        return;
    }
    SetWorldPosition({position.x, position.y - step});
}

void Enemy::HandleDeath() {
    // A visible Live means this death has not been handled yet; hiding it first makes the task
    // counts and the reward happen once. Without a Live child there is no such guard.
    if (Live == nullptr || Live->ActiveSelf()) {
        if (Live != nullptr) {
            Live->SetActive(false);
        }
        if (PlayerData* player = _ctx.Player()) {
            player->TaskData.AddTaskCount(ETaskType::KillEnemy, 1);
            player->SevenGoalDatas.AddTaskProgress(SevenGoalType::Enemy, 1);
        }
        // The packet may land after this enemy was reused (or the lane was closed): the
        // reward keeps the level of this death.
        const int level = _level;
        if (_ctx.battlePage != nullptr) {
            // The callback holds the context's address and not this enemy, so the context must
            // outlive the packet's flight.
            const GameContext* ctx = &_ctx;
            _ctx.battlePage->GenerateFlyRed(WorldPosition(),
                                            [ctx, level] { PayKillReward(*ctx, level); });
        } else {
            Log::Info("FlyRed: no main screen, the red packet lands at once");
            PayKillReward(_ctx, level);
        }
    }
    // The state stays Dead here; only RecoverState moves the enemy to Reset.
    SetActive(false);
}

void Enemy::AddRedPocket() {
    PayKillReward(_ctx, _level);
}

std::optional<int64_t> Enemy::KillReward(int level) {
    float coefficient = 0;
    int64_t most = 0;
    try {
        coefficient = Config::Get<float>("LevelRewardCoe");
        most = Config::Get<int64_t>("LevelRewardMax");
    } catch (const ConfigError& error) {
        Log::Error(std::string("Enemy: no kill reward: ") + error.what());
        return std::nullopt;
    }
    const int n = level / 5;
    // Level 12 gives n = 2 and a factor of 11; with a coefficient of 1.5 that is 16.5, cut to 16.
    // Levels 10 to 14 therefore pay the same.
    int64_t amount = static_cast<int64_t>(coefficient * static_cast<float>(3 * n + 5));
    if (amount > most) {
        amount = most;
    }
    return amount;
}

void Enemy::PayKillReward(const GameContext& ctx, int level) {
    const std::optional<int64_t> amount = KillReward(level);
    if (!amount) {
        return;
    }
    if (ctx.battlePage != nullptr) {
        ctx.battlePage->ShowJumpMoney(*amount, EGetMoneyType::Enemy, false);
    }
    if (PlayerData* player = ctx.Player()) {
        // The money is added before the save so that the saved data includes it. The jump above is
        // display only and appears even without a player.
        player->AddMoney(*amount, EGetMoneyType::Enemy);
        ctx.SavePlayer();
    }
}

}  // namespace quox
