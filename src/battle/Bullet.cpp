/*
 * Flies a bullet from a hero to an enemy, deals the hit and plays the flash, then waits to be used
 * again or cleared. Init starts a flight, and Update moves the state from Fly to Explode on
 * arrival and then to Over, or straight to Over when the target is lost. Hero and enemy are
 * borrowed pointers, so both must outlive the flight or SetBulletOver must be called first. The
 * time of ending is stamped for CanClear, which tells when an unused bullet may go.
 */
#include "battle/Bullet.h"

#include <array>
#include <cmath>

#include "battle/Enemy.h"
#include "battle/Hero.h"
#include "battle/SkeletonView.h"
#include "core/Utils.h"
#include "platform/Clock.h"

namespace quox {

namespace {

constexpr float kRadToDeg = 57.2957795f;

}  // namespace

Bullet::Bullet(std::string name) : Node(std::move(name)) {}

// Copies the plain values only. The child pointers are left out because they would point into the
// template's subtree; OnCloned looks up the clone's own children instead.
Bullet::Bullet(const Bullet& other, CloneTag tag)
    : Node(other, tag),
      Speed(other.Speed),
      _speed(other._speed),
      _state(other._state),
      _explodeTime(other._explodeTime),
      _overDateTime(other._overDateTime),
      _flyTime(other._flyTime) {}

// A child that is absent or of another type leaves its pointer null, which the code using it
// checks for.
void Bullet::Bind() {
    BulletObj = FindDescendant("BulletObj");
    BulletRig = dynamic_cast<SkeletonView*>(FindDescendant("BulletRig"));
    FXObj = FindDescendant("FXObj");
    Hit = dynamic_cast<SkeletonView*>(FindDescendant("Hit"));
}

void Bullet::OnCloned() {
    Bind();
}

std::unique_ptr<Node> Bullet::CloneSelf() const {
    return std::make_unique<Bullet>(*this, CloneTag{});
}

void Bullet::OnCreate() {
    if (BulletObj == nullptr) {
        Bind();
    }
    _state = BulletState::Init;
    _explodeTime = 0;
    _overDateTime = Clock::Now();
    // Scales the base speed to the screen: 1000 at a ScreenPro of 1.5 becomes 1500. Init
    // multiplies this by its own factor, so a factor of 2 flies at 3000.
    Speed = std::nearbyint(Speed * Utils::ScreenPro());
}

// Serves first use and reuse alike, so it resets whatever the last flight left behind: rotation,
// size, trail, flash and timer.
void Bullet::Init(Hero& player, Enemy& enemy, const std::string& type, float speed, bool big) {
    _state = BulletState::Fly;
    _speed = Speed * speed;
    if (BulletRig != nullptr) {
        // For type "3" the folder ends in "zidan3/" without an underscore, while the data name
        // begins with "zidan_3".
        const std::string dataName = "zidan_" + type + std::string(skeleName);
        BulletRig->Initialize(std::string(AnimationFolder) + "zidan" + type + "/", dataName);
        BulletRig->SetToSetupPose();
        BulletRig->ClearTracks();
        BulletRig->SetAnimation(0, type, true);
        BulletRig->color = TypeColor(type);
    }
    rotation = 0;
    if (BulletObj != nullptr) {
        BulletObj->scale = big ? Vec2{1.5f, 1.5f} : Vec2{1, 1};
    }
    SetWorldPosition(player.AttackStart != nullptr ? player.AttackStart->WorldPosition()
                                                   : player.WorldPosition());
    _target = &enemy;
    _hero = &player;
    if (BulletObj != nullptr) {
        BulletObj->SetActive(true);
    }
    if (FXObj != nullptr) {
        FXObj->SetActive(false);
    }
    _flyTime = 0;
    if (Hit != nullptr) {
        Hit->SetActive(false);
    }
    SetActive(true);
}

// Only marks the bullet as ended; the next Update hides it and stamps the time.
void Bullet::SetBulletOver() {
    _target = nullptr;
    _state = BulletState::Over;
    _explodeTime = 0;
}

bool Bullet::CanClear() const {
    return _state == BulletState::Over &&
           (Clock::Now() - _overDateTime).TotalSeconds() >= ClearSeconds;
}

void Bullet::Update(float dt) {
    switch (_state) {
        case BulletState::Over:
            _overDateTime = Clock::Now();
            SetActive(false);
            break;
        case BulletState::Explode:
            ExplodeStep(dt);
            break;
        case BulletState::Fly:
            FlyStep(dt);
            break;
        case BulletState::Init:
            break;
    }
}

void Bullet::FlyStep(float dt) {
    // The null test must come first. A target that died or was reset in flight ends the bullet
    // without a hit or flash.
    if (_target == nullptr || _target->EnemyCombat().Health() <= 0 ||
        _target->State() == EnemyState::Reset) {
        _state = BulletState::Over;
        return;
    }
    _flyTime += dt;
    if (_flyTime > TrailDelay && FXObj != nullptr && !FXObj->ActiveSelf()) {
        FXObj->SetActive(true);
    }
    const float step = _speed * dt;
    const Vec2 position = WorldPosition();
    const Vec2 goal = _target->WorldPosition();
    const float distance = Vec2::Distance(position, goal);
    // At speed 1200 and dt 0.05 the step is 60: from 100 away the bullet moves on, from 40 away it
    // lands on the goal instead of passing it. A step of 0 or more that is smaller than the
    // distance also means the distance is not 0, so the division below holds.
    if (step < distance) {
        const Vec2 direction = (goal - position) * (1 / distance);
        SetWorldPosition(position + direction * step);
        // The bullet's up axis points along its flight.
        rotation = std::atan2(direction.y, direction.x) * kRadToDeg - 90;
        return;
    }
    SetWorldPosition(goal);
    // The state leaves Fly in this same step, so a flight deals at most one hit.
    if (!_target->EnemyCombat().IsDead() && _hero != nullptr) {
        _target->EnemyCombat().Hit(_hero->HeroCombat());
    }
    if (BulletObj != nullptr) {
        BulletObj->SetActive(false);
    }
    if (Hit != nullptr) {
        Hit->SetActive(true);
        Hit->SetToSetupPose();
        Hit->ClearTracks();
        Hit->SetAnimation(0, HitAnimation, false);
    }
    _state = BulletState::Explode;
}

// Keeps the node active until the flash has had its time, then hides it and stamps the end itself,
// without waiting for the Over case in Update.
void Bullet::ExplodeStep(float dt) {
    _explodeTime += dt;
    if (_explodeTime >= ExplodeSeconds) {
        if (Hit != nullptr) {
            Hit->SetActive(false);
        }
        SetActive(false);
        _state = BulletState::Over;
        _explodeTime = 0;
        _overDateTime = Clock::Now();
    }
}

// Joins the digits of the type into a number and picks from the eight colours in turn: "3" takes
// index 2, and "12" takes 11 % 8 = 3.
Color Bullet::TypeColor(std::string_view type) {
    static constexpr std::array<Color, 8> kColors = {{{255, 214, 64, 255},
                                                      {120, 220, 255, 255},
                                                      {140, 255, 140, 255},
                                                      {255, 150, 60, 255},
                                                      {230, 120, 255, 255},
                                                      {255, 90, 90, 255},
                                                      {255, 255, 255, 255},
                                                      {255, 120, 200, 255}}};
    int n = 0;
    for (char c : type) {
        if (c >= '0' && c <= '9') {
            n = n * 10 + (c - '0');
        }
    }
    // A type without digits, or with the number 0, takes the first colour instead of a negative
    // index.
    return kColors[static_cast<size_t>(n > 0 ? n - 1 : 0) % kColors.size()];
}

}  // namespace quox
