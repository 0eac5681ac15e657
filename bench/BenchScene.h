#pragma once
// Helpers of the benchmarks that run a battle lane which never ends: counts of what is on the
// lane, and the walk-back that keeps its enemies from ever arriving.

#include "battle/BattleManager.h"
#include "battle/Bullet.h"
#include "battle/BulletPool.h"
#include "battle/Enemy.h"
#include "platform/Geometry.h"

namespace quox::bench {

// The number of enemies and bosses of lane that are walking.
inline int WalkingEnemies(const BattleManager& lane) {
    int n = 0;
    for (const auto* pool : {&lane.Enemies(), &lane.Bosses()}) {
        for (const Enemy* enemy : *pool) {
            n += enemy->State() == EnemyState::Move ? 1 : 0;
        }
    }
    return n;
}

// The number of bullets of the bullet pool in flight.
inline int FlyingBullets() {
    int n = 0;
    for (const Bullet* bullet : BulletPool::Instance()->Bullets()) {
        n += bullet->State() == BulletState::Fly ? 1 : 0;
    }
    return n;
}

// Walks every enemy of lane near the end back up the lane so that none ever arrives.
inline void RewindEnemies(const BattleManager& lane) {
    for (const auto* pool : {&lane.Enemies(), &lane.Bosses()}) {
        for (Enemy* enemy : *pool) {
            const Vec2 at = enemy->WorldPosition();
            if (at.y < lane.GetEndY() + 120) {
                enemy->SetWorldPosition({at.x, lane.GetStartY()});
            }
        }
    }
}

}  // namespace quox::bench
