#pragma once
// Attack, health and critical chance of a hero or an enemy, and the hit rule: a hit takes
// the attacker's attack, doubled on a critical roll, rounded up and at least 1.

#include <cstdint>

#include "battle/UnitConfig.h"

namespace quox {

class Combat {
public:
    // The outcome of the last hit taken (one record reused for every hit).
    struct HitInfo {
        float Damage = 0;
        bool IsCritical = false;
    };

    // Recover(config), then a fresh hit record.
    void Init(const UnitConfig& config);
    // Attack and critical chance from config; health and full health to config.Health.
    void Recover(const UnitConfig& config);
    // Takes one hit from source: a roll 1..100 at most source's critical chance doubles the
    // damage; health may go below 0. Returns the hit record.
    const HitInfo& Hit(const Combat& source);

    // Health is at or below 0.
    bool IsDead() const { return _health <= 0; }
    // Health is below full health.
    bool IsHurt() const { return _health < _maxHealth; }
    int64_t Attack() const { return _attack; }
    int64_t MaxHealth() const { return _maxHealth; }
    int64_t Health() const { return _health; }
    int Critical() const { return _critical; }
    // Health now, as a fraction of full health; 0 when full health is not above 0.
    float LifeFraction() const;
    // Overwrites the health (an enemy going back to its pool has none).
    void SetHealth(int64_t health) { _health = health; }

private:
    int64_t _attack = 0;
    int64_t _maxHealth = 0;
    int _critical = 0;
    int64_t _health = 0;
    HitInfo _hitInfo;
};

}  // namespace quox
