/*
 * Hands out spent bullets before copying the template, and tracks the ones it made by raw pointer
 * until the timed clean-up drops and destroys them.
 */
#include "battle/BulletPool.h"

#include <algorithm>

#include "battle/Bullet.h"
#include "platform/Log.h"

namespace quox {

BulletPool::BulletPool() = default;

BulletPool::~BulletPool() = default;

Bullet* BulletPool::GenerateBullet() {
    for (auto it = _bullets.rbegin(); it != _bullets.rend(); ++it) {
        if ((*it)->IsOver()) {
            // Still Over at this point: until its state changes, another call returns the same
            // bullet.
            return *it;
        }
    }
    if (!BulletObj) {
        Log::Error("BulletPool: no bullet template");
        return nullptr;
    }
    Bullet& bullet = Node::Instantiate(*BulletObj, *this);
    _bullets.push_back(&bullet);
    return &bullet;
}

void BulletPool::StopAllBullet() {
    for (Bullet* bullet : _bullets) {
        bullet->SetBulletOver();
    }
}

void BulletPool::Update(float dt) {
    _updateTime += dt;
    if (_updateTime < _checkTime) {
        return;
    }
    std::vector<Bullet*> spent;
    // Pointers leave the list before Destroy, so no later search meets a destroyed bullet.
    std::erase_if(_bullets, [&spent](Bullet* bullet) {
        if (bullet->CanClear()) {
            spent.push_back(bullet);
            return true;
        }
        return false;
    });
    for (Bullet* bullet : spent) {
        bullet->Destroy();
    }
    _updateTime = 0;
}

}  // namespace quox
