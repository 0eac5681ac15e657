/*
 * Fills a unit's fighting values from its config and resolves hits, where the victim's record is
 * changed and the source is only read.
 */
#include "battle/Combat.h"

#include <algorithm>
#include <cmath>

#include "platform/Random.h"

namespace quox {

void Combat::Init(const UnitConfig& config) {
    Recover(config);
    _hitInfo = HitInfo{};
}

void Combat::Recover(const UnitConfig& config) {
    _attack = config.Attack;
    _maxHealth = config.Health;
    _health = config.Health;
    _critical = config.Critical;
}

const Combat::HitInfo& Combat::Hit(const Combat& source) {
    // A critical chance of 0 never doubles and one of 100 always does.
    const int roll = Random::Range(1, 100);
    const bool critical = roll <= source._critical;
    const float multiple = critical ? 2.0f : 1.0f;
    // Attack 7 deals 7, or 14 on a critical; attack 0 still deals 1.
    const int64_t damage = std::max<int64_t>(
        1, static_cast<int64_t>(std::ceil(multiple * static_cast<float>(source._attack))));
    _health -= damage;
    _hitInfo.Damage = static_cast<float>(damage);
    _hitInfo.IsCritical = critical;
    return _hitInfo;
}

float Combat::LifeFraction() const {
    if (_maxHealth <= 0) {
        return 0;
    }
    return static_cast<float>(_health) / static_cast<float>(_maxHealth);
}

}  // namespace quox
